// Where a picture is drawn when it is scaled to fit a box with its proportions kept.
#pragma once

#include <QImage>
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

// `picture` made to fit `bound` with its proportions kept, quickly also for a picture of many
// megapixels: sampled down to twice the bound first, then scaled smoothly.
inline QImage ShrunkPicture(const QImage& picture, QSize bound) {
    if (picture.isNull() || bound.isEmpty()) return {};
    QImage sampled = picture;
    if (picture.width() > 2 * bound.width() || picture.height() > 2 * bound.height())
        sampled = picture.scaled(bound * 2, Qt::KeepAspectRatio, Qt::FastTransformation);
    return sampled.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace loomgate
