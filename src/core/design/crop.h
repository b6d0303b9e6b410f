// Cutting a rectangle of cells out of a design, and copying a whole design.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/design/design.h"

namespace loomgate {

// A new W x H design holding what lies inside the rectangle of cells at column X, row Y,
// moved so that cell (X, Y) becomes (0, 0). Cells and quarter stitches are taken whole (-1
// where the rectangle leaves the source; the quarter map stays empty when the source has
// none), and so are half and three-quarter stitches; back stitches and Rhodes segments are cut at
// the border; a French knot belongs to the piece whose left or top side it lies on, and a knot on
// the design's own right or bottom edge to the piece that reaches that edge. Colours are all
// copied; no other header value. W and H must not be negative (std::invalid_argument).
cscFile CropCsc(const cscFile& source, std::int32_t X, std::int32_t Y, std::int32_t W,
                std::int32_t H);

// Where the back stitches, Rhodes stitches and French knots of a design lie, sorted into a grid
// of squares once, so that cutting many pieces out of a large design looks at each element only
// for the pieces it can touch. Refers to `source`, which must outlive it and stay unchanged.
class CropIndex {
  public:
    explicit CropIndex(const cscFile& source);

    // The same design as CropCsc(source, X, Y, W, H), lists in the same order.
    cscFile crop(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H) const;

    // Positions in the source's lists of the elements with a point (a segment end, a knot's
    // centre) in the closed rectangle of the half-cell lattice, ascending; others may be among
    // them.
    struct Candidates {
        std::vector<std::uint32_t> knots, backStitches, rhodes;
    };
    Candidates candidatesNear(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                              std::int64_t y2) const;

  private:
    // One kind of element: for each square the positions of the elements with a point in it.
    struct Buckets {
        std::vector<std::uint32_t> start;  // square s holds entries[start[s] .. start[s + 1])
        std::vector<std::uint32_t> entries;
    };
    std::int64_t square(std::int64_t v, std::int64_t squares) const;
    template <class PointsOf>
    Buckets sortIntoSquares(std::size_t count, PointsOf pointsOf) const;
    void collect(const Buckets& buckets, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                 std::int64_t y2, std::vector<std::uint32_t>& out) const;

    const cscFile& source_;
    std::int64_t columns_ = 1, rows_ = 1;  // squares of kSquare half-cells
    Buckets knots_, backStitches_, rhodes_;
};

// A copy with the same size, colours, cells, quarter stitches, back stitches, half and
// three-quarter stitches, French knots and Rhodes stitches; no other header value.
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
