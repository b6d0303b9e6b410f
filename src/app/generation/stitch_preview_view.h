// The stitch preview on the generation page (ImageStitchPreview). Fitted, it fills its scroll
// box and shows the picture scaled to fit with its proportions kept; not fitted, it takes the
// picture's own size and the scroll box scrolls over it. A cleared picture is kept as its size
// and colour only, so that a large design's empty preview costs no memory; a sketch is a small
// picture standing in for a large one, drawn at the large one's size.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace loomgate {

class StitchPreviewView : public QWidget {
    Q_OBJECT

  public:
    explicit StitchPreviewView(QWidget* parent = nullptr);

    // The picture shown from now on (shared, not copied: the caller does not draw on it).
    void setPicture(const QImage& picture);
    // A picture of `size` pixels, every one `color`.
    void setBlank(QSize size, QColor color);
    // `picture` shown as if it were `size` pixels large (a sketch of what a run will draw at
    // that size): scaled to it when not fitted, with the proportions of `picture` when fitted.
    void setSketch(const QImage& picture, QSize size);

    // The size the picture is shown at (not fitted); a sketch's is the size it stands in for.
    QSize pictureSize() const { return size_; }
    // Null while the picture is blank.
    const QImage& picture() const { return picture_; }
    bool isBlank() const { return picture_.isNull(); }
    QColor blankColor() const { return blank_; }

    void setFitted(bool fitted);

    // Where the picture is drawn inside the control.
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateSize();

    QImage picture_;
    QSize size_;
    QColor blank_;
    QPixmap scaled_;  // the fitted picture at its drawn size, made when first needed
    bool fitted_ = true;
};

}  // namespace loomgate
