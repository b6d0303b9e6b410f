// The stitch preview picture: how a piece will be sewn, drawn while the routing writes its
// runs (run starts and ends, jumps, stitches in their colours), 32 pixels per cell.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <functional>

#include "core/plan/preview_sink.h"

namespace loomgate {

class StitchPreview : public PreviewSink {
  public:
    static constexpr int PreviewScale = 8;         // pixels per sub-unit (32 per cell)
    static constexpr int PreviewStitchWidth = 10;  // pen of stitches and markers, pixels
    static constexpr int PreviewJumpWidth = 1;     // pen of jumps, pixels
    static constexpr int PreviewDotRadius = 4;     // ring at each stitch end, white marker dot
    static constexpr int PreviewRingRadius = 2;    // faint marker ring
    static constexpr QRgb PreviewJumpColor = 0x18000000u;

    // Clears, resizes to widthCells x heightCells cells (swapped when rotateLeft), clears.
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
    void RequestRepaint() override;

    // Called whenever the picture should be shown again (the window repaints its image).
    void setRepaintHandler(std::function<void()> handler) { repaint_ = std::move(handler); }

    // The picture as drawn so far (the painter kept open between drawing calls is ended first).
    const QImage& image() const;
    QPoint lastPoint() const { return {px_, py_}; }

    StitchPreview() = default;
    StitchPreview(const StitchPreview&) = delete;
    StitchPreview& operator=(const StitchPreview&) = delete;
    ~StitchPreview() override;

  private:
    void drawMark(TAlphaColor color);
    // One painter stays active across the drawing calls of a plan (beginning one per call
    // costs more than most of the drawing); null when the picture has no pixels.
    QPainter* scene();
    void endScene() const;
    const QPen& stitchPen(TAlphaColor color);
    QPointF pixel(int x, int y) const { return QPointF(x * PreviewScale, y * PreviewScale); }

    QImage image_;
    mutable QPainter painter_;
    QPen jumpPen_;
    QPen stitchPen_;  // of the last colour drawn: a run keeps its colour
    TAlphaColor stitchPenColor_ = 0;
    bool stitchPenSet_ = false;
    int px_ = 0;
    int py_ = 0;
    std::function<void()> repaint_;
};

}  // namespace loomgate
