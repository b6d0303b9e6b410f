/*
 * A plain-text label that emits clicked on a left-button release inside it, or on Return, Enter or
 * Space; other input goes on to QLabel.
 */
#include "app/widgets/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace loomgate {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label, after pressing and dragging away, gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: emit clicked(); return;
        default: QLabel::keyPressEvent(event);
    }
}

}  // namespace loomgate
