// The legs of half and three-quarter stitches as straight lines on the half-cell lattice.
#pragma once

#include <cstddef>

#include "core/design/design.h"

namespace loomgate {

// One leg: a diagonal from corner to corner, or a quarter leg from a corner (From) to the
// cell's centre (To). Points on the half-cell lattice.
struct TPartLeg {
    TPoint From;
    TPoint To;
    friend bool operator==(const TPartLeg&, const TPartLeg&) = default;
};

// The legs of a part stitch, the diagonal first; count says how many of the two are used.
struct TPartLegs {
    TPartLeg legs[2];
    std::size_t count = 0;
    const TPartLeg* begin() const { return legs; }
    const TPartLeg* end() const { return legs + count; }
};

inline TPartLegs PartStitchLegs(const TPartStitch& stitch) {
    const std::int32_t x = 2 * stitch.Cell.X, y = 2 * stitch.Cell.Y;
    TPartLegs out;
    if (stitch.Diagonal == TPartDiagonal::Forward) {
        out.legs[out.count++] = {{x, y + 2}, {x + 2, y}};
    } else if (stitch.Diagonal == TPartDiagonal::Backward) {
        out.legs[out.count++] = {{x, y}, {x + 2, y + 2}};
    }
    const TPoint centre{x + 1, y + 1};
    switch (stitch.Leg) {
        case TPartCorner::None: break;
        case TPartCorner::TopLeft: out.legs[out.count++] = {{x, y}, centre}; break;
        case TPartCorner::TopRight: out.legs[out.count++] = {{x + 2, y}, centre}; break;
        case TPartCorner::BottomLeft: out.legs[out.count++] = {{x, y + 2}, centre}; break;
        case TPartCorner::BottomRight: out.legs[out.count++] = {{x + 2, y + 2}, centre}; break;
    }
    return out;
}

}  // namespace loomgate
