#include "qt/picture/stitch_preview.h"

#include <QPainter>
#include <QPen>

namespace loomgate {

namespace {

// A painter on the picture with antialiasing; null when the picture has no pixels.
class Scene {
public:
    explicit Scene(QImage& image) {
        if (image.isNull()) return;
        painter_.begin(&image);
        painter_.setRenderHint(QPainter::Antialiasing, true);
    }
    bool active() const { return painter_.isActive(); }
    QPainter& painter() { return painter_; }

private:
    QPainter painter_;
};

QPen RoundPen(QRgb colour, int width) {
    QPen pen(QColor::fromRgba(colour));
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

void StitchPreview::ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                                        TAlphaColor background) {
    ClearStitchPreview(background);
    const int cell = 4 * PreviewScale;
    const int w = (rotateLeft ? heightCells : widthCells) * cell;
    const int h = (rotateLeft ? widthCells : heightCells) * cell;
    image_ = w > 0 && h > 0 ? QImage(w, h, QImage::Format_ARGB32_Premultiplied) : QImage();
    ClearStitchPreview(background);
}

void StitchPreview::ClearStitchPreview(TAlphaColor background) {
    if (!image_.isNull()) image_.fill(QColor::fromRgba(background | 0xFF000000u));
    RequestRepaint();
}

void StitchPreview::PreviewJump(int x, int y) {
    Scene scene(image_);
    if (scene.active()) {
        scene.painter().setPen(RoundPen(PreviewJumpColor, PreviewJumpWidth));
        scene.painter().drawLine(Pixel(px_, py_), Pixel(x, y));
    }
    px_ = x;
    py_ = y;
}

void StitchPreview::PreviewStitch(int x, int y, TAlphaColor colour) {
    Scene scene(image_);
    if (scene.active()) {
        QPainter& p = scene.painter();
        p.setPen(RoundPen(colour, PreviewStitchWidth));
        p.setBrush(Qt::NoBrush);
        p.setOpacity(0.3);
        p.drawLine(Pixel(px_, py_), Pixel(x, y));
        p.setOpacity(1.0);
        p.drawEllipse(Pixel(x, y), PreviewDotRadius, PreviewDotRadius);
    }
    px_ = x;
    py_ = y;
}

void StitchPreview::PreviewMarkStart(TAlphaColor colour) { DrawMark(colour); }

void StitchPreview::PreviewMarkEnd(TAlphaColor colour) { DrawMark(colour); }

void StitchPreview::DrawMark(TAlphaColor colour) {
    Scene scene(image_);
    if (!scene.active()) return;
    QPainter& p = scene.painter();
    p.setPen(RoundPen(colour, PreviewStitchWidth));
    p.setBrush(Qt::NoBrush);
    p.setOpacity(0.1);
    p.drawEllipse(Pixel(px_, py_), PreviewRingRadius, PreviewRingRadius);
    p.setOpacity(1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFFFFFFFFu));
    p.drawEllipse(Pixel(px_, py_), PreviewDotRadius, PreviewDotRadius);
}

void StitchPreview::RequestRepaint() {
    if (repaint_) repaint_();
}

}  // namespace loomgate
