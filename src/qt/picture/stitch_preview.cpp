#include "qt/picture/stitch_preview.h"

namespace loomgate {

namespace {

QPen RoundPen(QRgb color, int width) {
    QPen pen(QColor::fromRgba(color));
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

const QBrush& WhiteBrush() {
    static const QBrush brush(QColor::fromRgba(0xFFFFFFFFu));
    return brush;
}

}  // namespace

StitchPreview::~StitchPreview() { endScene(); }

const QImage& StitchPreview::image() const {
    endScene();
    return image_;
}

QPainter* StitchPreview::scene() {
    if (painter_.isActive()) return &painter_;
    if (image_.isNull()) return nullptr;
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    return &painter_;
}

void StitchPreview::endScene() const {
    if (painter_.isActive()) painter_.end();
}

const QPen& StitchPreview::stitchPen(TAlphaColor color) {
    if (!stitchPenSet_ || stitchPenColor_ != color) {
        stitchPen_ = RoundPen(color, PreviewStitchWidth);
        stitchPenColor_ = color;
        stitchPenSet_ = true;
    }
    return stitchPen_;
}

void StitchPreview::ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                                        TAlphaColor background) {
    ClearStitchPreview(background);
    const int cell = 4 * PreviewScale;
    const int w = (rotateLeft ? heightCells : widthCells) * cell;
    const int h = (rotateLeft ? widthCells : heightCells) * cell;
    const QSize size = w > 0 && h > 0 ? QSize(w, h) : QSize();
    // A picture of the same size is reused: the clear below fills every pixel anyway.
    if (image_.size() != size) {
        image_ = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    ClearStitchPreview(background);
}

void StitchPreview::ClearStitchPreview(TAlphaColor background) {
    endScene();
    if (!image_.isNull()) image_.fill(QColor::fromRgba(background | 0xFF000000u));
    RequestRepaint();
}

void StitchPreview::PreviewJump(int x, int y) {
    if (QPainter* p = scene()) {
        if (jumpPen_.width() != PreviewJumpWidth || jumpPen_.color().rgba() != PreviewJumpColor)
            jumpPen_ = RoundPen(PreviewJumpColor, PreviewJumpWidth);
        p->setPen(jumpPen_);
        p->setOpacity(1.0);
        p->drawLine(pixel(px_, py_), pixel(x, y));
    }
    px_ = x;
    py_ = y;
}

void StitchPreview::PreviewStitch(int x, int y, TAlphaColor color) {
    if (QPainter* p = scene()) {
        p->setPen(stitchPen(color));
        p->setBrush(Qt::NoBrush);
        p->setOpacity(0.3);
        p->drawLine(pixel(px_, py_), pixel(x, y));
        p->setOpacity(1.0);
        p->drawEllipse(pixel(x, y), PreviewDotRadius, PreviewDotRadius);
    }
    px_ = x;
    py_ = y;
}

void StitchPreview::PreviewMarkStart(TAlphaColor color) { drawMark(color); }

void StitchPreview::PreviewMarkEnd(TAlphaColor color) { drawMark(color); }

void StitchPreview::drawMark(TAlphaColor color) {
    QPainter* p = scene();
    if (p == nullptr) return;
    p->setPen(stitchPen(color));
    p->setBrush(Qt::NoBrush);
    p->setOpacity(0.1);
    p->drawEllipse(pixel(px_, py_), PreviewRingRadius, PreviewRingRadius);
    p->setOpacity(1.0);
    p->setPen(Qt::NoPen);
    p->setBrush(WhiteBrush());
    p->drawEllipse(pixel(px_, py_), PreviewDotRadius, PreviewDotRadius);
}

void StitchPreview::RequestRepaint() {
    if (repaint_) repaint_();
}

}  // namespace loomgate
