// Cutting a rectangle of cells out of a design, and copying a whole design.
#pragma once

#include <cstdint>
#include <optional>

#include "core/design/design.h"

namespace loomgate {

// A new W x H design holding what lies inside the rectangle of cells at column X, row Y,
// moved so that cell (X, Y) becomes (0, 0). Cells and quarter stitches are taken whole (-1
// where the rectangle leaves the source; the quarter map stays empty when the source has
// none); back stitches and Rhodes segments are cut at the border; a French knot belongs to
// the piece whose left or top side it lies on, and a knot on the design's own right or bottom
// edge to the piece that reaches that edge. Colours are all copied; no other header value.
// W and H must not be negative (std::invalid_argument).
cscFile CropCsc(const cscFile& source, std::int32_t X, std::int32_t Y, std::int32_t W,
                std::int32_t H);

// A copy with the same size, colours, cells, quarter stitches, back stitches, French knots
// and Rhodes stitches; no other header value.
cscFile CloneCsc(const cscFile& source);

// The rectangle of a piece on the half-cell lattice: corners (x1, y1) and (x2, y2).
struct CropRect {
    std::int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A segment cut to the rectangle and moved by (-x1, -y1), or nullopt when nothing of it is
// kept: kept whole when neither point is outside; from the inside point to the border
// crossing when the other point is outside; dropped otherwise.
std::optional<TBackStitch> CutSegment(const TBackStitch& segment, const CropRect& rect);

// Rounds to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);

}  // namespace loomgate
