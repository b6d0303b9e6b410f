// A small filled circle: the network status dot of the footer.
#pragma once

#include <QColor>
#include <QWidget>

namespace loomgate {

class StatusDot : public QWidget {
    Q_OBJECT

  public:
    explicit StatusDot(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(QColor color);

    QSize sizeHint() const override { return {16, 16}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_{0x80, 0x80, 0x80};
};

}  // namespace loomgate
