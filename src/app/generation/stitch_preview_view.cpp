/*
 * Shows a picture, a blank of one colour or a sketch, in a widget whose size rules follow the
 * fitted mode. Each setter drops the cached scaled pixmap and calls updateSize only when the shown
 * size changes. paintEvent draws the picture at its own size, or, when fitted, a pixmap scaled to
 * pictureRect in device pixels, cached until the size, picture or mode changes.
 */
#include "app/generation/stitch_preview_view.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/widgets/fitted_rect.h"

namespace loomgate {

namespace {
// Above this many source pixels the fitted picture is scaled without smoothing: a 5000 × 4000
// picture (20,000,000) is scaled fast, a 4000 × 4000 one (16,000,000) smoothly.
constexpr qint64 kSmoothPixelsMax = 16'000'000;
}  // namespace

StitchPreviewView::StitchPreviewView(QWidget* parent) : QWidget(parent) { updateSize(); }

void StitchPreviewView::setPicture(const QImage& picture) {
    const bool resized = picture.size() != size_;
    picture_ = picture;
    size_ = picture.size();
    scaled_ = QPixmap();
    if (resized) updateSize();
    update();
}

void StitchPreviewView::setBlank(QSize size, QColor color) {
    const bool resized = size != size_;
    picture_ = QImage();
    size_ = size;
    blank_ = color;
    scaled_ = QPixmap();
    if (resized) updateSize();
    update();
}

void StitchPreviewView::setSketch(const QImage& picture, QSize size) {
    const bool resized = size != size_;
    picture_ = picture;
    size_ = size;
    scaled_ = QPixmap();
    if (resized) updateSize();
    update();
}

void StitchPreviewView::setFitted(bool fitted) {
    if (fitted == fitted_) return;
    fitted_ = fitted;
    scaled_ = QPixmap();
    updateSize();
    update();
}

void StitchPreviewView::updateSize() {
    // Fitted, or with no size, the layout decides the control's size; not fitted, the control is
    // fixed at the shown size so the scroll box scrolls over it.
    if (fitted_ || size_.isEmpty()) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    } else {
        // The control takes the picture's width and height.
        setFixedSize(size_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    updateGeometry();
}

QRect StitchPreviewView::pictureRect() const {
    if (size_.isEmpty()) return {};
    if (!fitted_) return QRect(QPoint(0, 0), size_);
    // A control not yet laid out has no room to fit the picture into.
    if (width() < 1 || height() < 1) return {};
    return FittedRect(size_, size());
}

void StitchPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scaled_ = QPixmap();
}

void StitchPreviewView::paintEvent(QPaintEvent* event) {
    const QRect target = pictureRect();
    if (target.isEmpty()) return;
    QPainter painter(this);
    // Only the exposed part of the picture area is drawn; the rest of the control is not painted
    // here.
    const QRect exposed = event->rect() & target;
    if (picture_.isNull()) {
        painter.fillRect(exposed, blank_);
        return;
    }
    if (!fitted_) {
        if (picture_.size() == size_) {
            painter.drawImage(exposed.topLeft(), picture_, exposed);
        } else {
            // A sketch, stretched over the size it stands in for (only the exposed part).
            painter.setClipRect(exposed);
            painter.drawImage(QRect(QPoint(0, 0), size_), picture_);
        }
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    // The pixmap is rebuilt when the target's device-pixel size differs from it; for example, a
    // 400 × 300 target at ratio 1.5 needs a 600 × 450 pixmap.
    if (scaled_.isNull() || scaled_.size() != pixels) {
        // Smooth scaling of a very large picture would hold up the window for long.
        const bool large = qint64(picture_.width()) * picture_.height() > kSmoothPixelsMax;
        scaled_ = QPixmap::fromImage(
            picture_.scaled(pixels, Qt::IgnoreAspectRatio,
                            large ? Qt::FastTransformation : Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(target.topLeft(), scaled_);
}

}  // namespace loomgate
