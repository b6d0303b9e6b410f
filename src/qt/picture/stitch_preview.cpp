/*
 * Implements the preview sink on a PreviewCanvas: sizing turns cells into a canvas of four
 * sub-units per cell at the largest fitting scale, and each drawing call hands the canvas last_
 * and the new point, then keeps the new point as last_.
 */
#include "qt/picture/stitch_preview.h"

namespace loomgate {

namespace {

// Colours can arrive with any alpha, but the canvas is always filled opaque.
QRgb Opaque(TAlphaColor background) { return background | 0xFF000000u; }

}  // namespace

void StitchPreview::ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                                        TAlphaColor background) {
    ClearStitchPreview(background);
    const int w = rotateLeft ? heightCells : widthCells;
    const int h = rotateLeft ? widthCells : heightCells;
    const int scale = w > 0 && h > 0 ? PreviewCanvas::scaleFor(w, h) : PreviewScale;
    // Each cell is 4 sub-units, so 10 x 5 cells at scale 8 give 320 x 160 pixels; no cells or no
    // fitting scale give an empty size.
    const QSize size = w > 0 && h > 0 && scale > 0 ? QSize(w * 4 * scale, h * 4 * scale) : QSize();
    canvas_.reset(size, scale > 0 ? scale : PreviewScale, Opaque(background));
    ClearStitchPreview(background);
}

void StitchPreview::ClearStitchPreview(TAlphaColor background) {
    canvas_.clear(Opaque(background));
    requestRepaint();
}

void StitchPreview::PreviewJump(int x, int y) {
    canvas_.jump(last_, QPoint(x, y));
    last_ = QPoint(x, y);
}

void StitchPreview::PreviewStitch(int x, int y, TAlphaColor color) {
    canvas_.stitch(last_, QPoint(x, y), color);
    last_ = QPoint(x, y);
}

void StitchPreview::PreviewMarkStart(TAlphaColor color) { canvas_.mark(last_, color); }

void StitchPreview::PreviewMarkEnd(TAlphaColor color) { canvas_.mark(last_, color); }

void StitchPreview::requestRepaint() {
    if (repaint_) repaint_();
}

}  // namespace loomgate
