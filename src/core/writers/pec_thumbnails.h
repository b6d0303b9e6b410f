// The PEC thumbnails: 48 x 38 one-bit pictures that the machine shows in its file list, one of
// the whole design and one per colour block.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/plan/stitch_plan.h"

namespace loomgate {

inline constexpr int kPecThumbnailWidth = 48;
inline constexpr int kPecThumbnailHeight = 38;
inline constexpr int kPecThumbnailRowBytes = kPecThumbnailWidth / 8;

// 38 rows of 6 bytes, one bit per pixel, the lowest bit of a byte being the leftmost of its
// eight pixels.
using PecThumbnail = std::array<std::uint8_t, kPecThumbnailRowBytes * kPecThumbnailHeight>;

// The empty frame with rounded corners.
const PecThumbnail& PecBlankThumbnail();

// The area inside the frame that pictures are drawn into: columns 4..43, rows 4..33.
inline constexpr int kPecPictureLeft = 4;
inline constexpr int kPecPictureTop = 4;
inline constexpr int kPecPictureWidth = 40;
inline constexpr int kPecPictureHeight = 30;

// The frame with the sewn stitches of a converted plan (whole tenths) drawn inside it: lines
// between consecutive needle points of every Stitch line (jumps and trims only move), scaled to
// fit the picture area with the proportions kept and centred. The first picture shows every
// colour block, then one per block (blocks + 1 in all, blocks = colour changes + 1), each at
// the same scale and place as the first. A plan that sews nothing gives empty frames.
std::vector<PecThumbnail> DrawPecThumbnails(const StitchPlan& plan);

}  // namespace loomgate
