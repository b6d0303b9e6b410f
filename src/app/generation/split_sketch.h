// The picture the generation page shows before a run: the design as the run will turn it, with
// the outline of every piece the run will make drawn over it.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

#include "core/run/piece_split.h"

namespace loomgate {

// A small design's sketch is enlarged by whole pixels per pixel of its picture until its
// smaller side has this many pixels, so that the outlines stay thin beside the cells; but no
// further than kSketchMaxSide along its longer side.
inline constexpr int kSketchMinSide = 480;
inline constexpr int kSketchMaxSide = 2048;

// `design` (the design picture, any size with the design's proportions; null: `background`
// only) with the pieces' rectangles (in cells of a design `cells` large) outlined, a dark line
// under a white one so that they show on every picture, then turned left with `rotateLeft`.
// The result has the design's proportions (turned), whatever the pieces.
QImage SplitSketch(const QImage& design, QSize cells, const std::vector<PieceRect>& pieces,
                   bool rotateLeft, QColor background);

}  // namespace loomgate
