// The design picture: the cells, quarter stitches, Rhodes stitches, French knots and back
// stitches of a design drawn at a fixed number of pixels per cell edge.
#pragma once

#include <QImage>

#include <cstdint>

#include "core/design/design.h"

namespace loomgate {

// Pixels per cell edge of the design picture.
inline constexpr int kDesignPictureCellSize = 16;
// The picture of a larger design gets fewer pixels per cell (an even number, at least 2) so
// that it stays within this many pixels.
inline constexpr std::int64_t kMaxDesignPicturePixels = std::int64_t{1} << 26;

// The pixels per cell edge BuildDesignPicture uses for a design of width x height cells.
int DesignPictureCellSize(std::int32_t width, std::int32_t height);

// Draws the design: each cell filled with its colour's matchColor, the design's background
// (made opaque) for an empty cell (-1), transparent for an index that is not a colour of the
// design; then each quarter position with a colour over the quarter of its cell; then Rhodes
// segments and back stitches as lines 4 px wide (at 16 px per cell) between the half-cell
// points, and French knots as discs 8 px across around theirs. A design without cells gives a
// null image.
QImage BuildDesignPicture(const cscFile& design);
// The same at `cell` pixels per cell edge (an even number, at least 2).
QImage BuildDesignPicture(const cscFile& design, int cell);

}  // namespace loomgate
