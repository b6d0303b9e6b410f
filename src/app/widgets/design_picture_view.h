// The design picture on the design page, scaled to fit the control with its proportions kept
// and without interpolation, so that every cell stays a sharp block.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace loomgate {

class DesignPictureView : public QWidget {
    Q_OBJECT

  public:
    explicit DesignPictureView(QWidget* parent = nullptr);

    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }
    // Where the picture is drawn inside the control.
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage picture_;
    QPixmap scaled_;  // the picture at its drawn size, made when first needed
};

}  // namespace loomgate
