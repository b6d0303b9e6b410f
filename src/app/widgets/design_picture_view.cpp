/*
 * Keeps the design image and draws it into its fitted rectangle from a cached pixmap scaled to
 * physical pixels. A new picture or a resize drops the cache, and painting rebuilds it when its
 * size no longer matches.
 */
#include "app/widgets/design_picture_view.h"

#include <QPainter>

#include "app/widgets/fitted_rect.h"

namespace loomgate {

DesignPictureView::DesignPictureView(QWidget* parent) : QWidget(parent) {
    // Ignored: the layout decides the size, and the picture's size is never asked for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void DesignPictureView::setPicture(QImage picture) {
    picture_ = std::move(picture);
    scaled_ = QPixmap();
    update();
}

QRect DesignPictureView::pictureRect() const {
    if (picture_.isNull() || width() < 1 || height() < 1) return {};
    return FittedRect(picture_.size(), size());
}

void DesignPictureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scaled_ = QPixmap();
}

void DesignPictureView::paintEvent(QPaintEvent*) {
    const QRect target = pictureRect();
    if (target.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    // Physical pixels: at ratio 1.5 a 200x100 target is scaled to 300x150, so the cells stay sharp
    // blocks on high-DPI screens.
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (scaled_.isNull() || scaled_.size() != pixels) {
        scaled_ = QPixmap::fromImage(
            picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), scaled_);
}

}  // namespace loomgate
