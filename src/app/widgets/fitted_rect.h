// Where a picture is drawn when it is scaled to fit a box with its proportions kept.
#pragma once

#include <QRect>
#include <QSize>

namespace loomgate {

// `picture` scaled to fit `box` with its proportions kept, in the middle of the box (an odd
// pixel left over goes below and to the right).
inline QRect FittedRect(QSize picture, QSize box) {
    const QSize size = picture.scaled(box, Qt::KeepAspectRatio);
    return QRect(QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2),
                 size);
}

}  // namespace loomgate
