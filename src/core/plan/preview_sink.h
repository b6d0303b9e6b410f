// What the stitch routing tells the stitch preview picture while it writes runs. The core
// only calls this interface; the Qt layer draws (qt/picture/stitch_preview.h).
#pragma once

#include "core/design/design.h"

namespace loomgate {

// A point of a plan, in sub-units.
struct PreviewPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PreviewPoint&, const PreviewPoint&) = default;
};

class PreviewSink {
  public:
    virtual ~PreviewSink() = default;

    // Sizes the picture for a piece of widthCells x heightCells (swapped when rotateLeft)
    // and clears it to `background`.
    virtual void ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                                     TAlphaColor background) = 0;
    // Fills the picture with `background` (its alpha byte forced to 0xFF).
    virtual void ClearStitchPreview(TAlphaColor background) = 0;

    // Per run, in this order: PreviewJump to the first point, PreviewMarkStart, one
    // PreviewStitch per further point, PreviewMarkEnd. Points are in sub-units of the plan.
    virtual void PreviewJump(int x, int y) = 0;
    virtual void PreviewStitch(int x, int y, TAlphaColor color) = 0;
    virtual void PreviewMarkStart(TAlphaColor color) = 0;
    virtual void PreviewMarkEnd(TAlphaColor color) = 0;

    // Asks the window to show the picture as drawn so far (RouteCrossRegions asks before it
    // starts).
    virtual void requestRepaint() {}
};

}  // namespace loomgate
