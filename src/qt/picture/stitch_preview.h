// The stitch preview picture: how a piece will be sewn, drawn while the routing writes its
// runs (run starts and ends, jumps, stitches in their colors), 32 pixels per cell.
#pragma once

#include <QImage>
#include <QPoint>
#include <functional>

#include "core/plan/preview_sink.h"
#include "qt/picture/preview_canvas.h"

namespace loomgate {

class StitchPreview : public PreviewSink {
  public:
    static constexpr int PreviewScale = PreviewCanvas::kDocumentedScale;    // pixels per sub-unit
    static constexpr int PreviewStitchWidth = PreviewCanvas::kStitchWidth;  // pixels
    static constexpr int PreviewJumpWidth = PreviewCanvas::kJumpWidth;
    static constexpr int PreviewDotRadius = PreviewCanvas::kDotRadius;
    static constexpr int PreviewRingRadius = PreviewCanvas::kRingRadius;
    static constexpr QRgb kPreviewJumpColor = PreviewCanvas::kJumpColor;

    // Clears, resizes to widthCells x heightCells cells (swapped when rotateLeft), clears.
    // The picture gets PreviewScale pixels per sub-unit while it stays within
    // PreviewCanvas::kMaxPixels, else the largest smaller whole scale that fits, pens and radii
    // in proportion; when not even one pixel per sub-unit fits it has no pixels (scale() 0).
    void ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                             TAlphaColor background) override;
    // Fills the whole picture with the background made opaque, then asks for a repaint.
    void ClearStitchPreview(TAlphaColor background) override;

    // Each drawing call starts from the last point drawn (in sub-units), which starts at
    // (0, 0) and is kept across clears, so a plan's first jump starts where the last one ended.
    void PreviewJump(int x, int y) override;
    void PreviewStitch(int x, int y, TAlphaColor color) override;
    void PreviewMarkStart(TAlphaColor color) override;
    void PreviewMarkEnd(TAlphaColor color) override;
    void requestRepaint() override;

    // Called whenever the picture should be shown again (the window repaints its image).
    void setRepaintHandler(std::function<void()> handler) { repaint_ = std::move(handler); }

    // The picture as drawn so far.
    const QImage& image() const { return canvas_.image(); }
    // Pixels per sub-unit of the picture; 0 when the piece was too large for any.
    int scale() const { return canvas_.isNull() ? 0 : canvas_.scale(); }
    QPoint lastPoint() const { return last_; }
    // Starts the next plan's first jump from `point` instead of the last point drawn.
    void setLastPoint(QPoint point) { last_ = point; }

  private:
    PreviewCanvas canvas_;
    QPoint last_{0, 0};
    std::function<void()> repaint_;
};

}  // namespace loomgate
