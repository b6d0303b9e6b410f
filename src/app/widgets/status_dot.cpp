/*
 * Paints an antialiased filled circle in the set colour at a fixed 16x16; setColor repaints it.
 */
#include "app/widgets/status_dot.h"

#include <QPainter>

namespace loomgate {

StatusDot::StatusDot(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void StatusDot::setColor(QColor color) {
    color_ = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    // A 2-pixel inset on each side: at 16x16 the dot is 12 across and starts at 2,2.
    const qreal d = qMin(width(), height()) - 4.0;
    p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

}  // namespace loomgate
