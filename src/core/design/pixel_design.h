// A pattern from a picture of one cross per pixel (pixel art): the picture's pixels become cells.
#pragma once

#include <cstdint>
#include <vector>

#include "core/design/design.h"
#include "core/design/design_error.h"

namespace loomgate {

// At most this many distinct colours; a picture with more is refused.
inline constexpr std::int32_t kMaxPixelPictureColors = 256;
// The edge of a cell of a pattern from a picture, in millimetres.
inline constexpr double kPixelPictureGrid = 2.5;
// "The picture has 400 colors, at most 256 can become thread colors" (the count first).
inline constexpr const char* kTooManyPictureColorsText = "colors, at most";

// The pattern of a picture of width x height ARGB pixels (row by row from the top): one cell per
// pixel, a fully transparent pixel an empty cell, each distinct colour (its red, green and blue)
// one thread named by its hex value ("#1A2B3C", number "1A2B3C") in the order of first use; the
// cloth white, the grid kPixelPictureGrid. Throws DesignReadError for more than
// kMaxPixelPictureColors colours (saying how many) or a picture beyond kMaxDesignSide or
// kMaxDesignCells.
cscFile DesignFromPixels(std::int32_t width, std::int32_t height,
                         const std::vector<TAlphaColor>& pixels);

// Throws the size error of DesignFromPixels when a picture of width x height pixels is too
// large; for checking a picture's size before it is decoded.
void CheckPixelPictureSize(std::int32_t width, std::int32_t height);

}  // namespace loomgate
