// The XXX writer (Singer): a header with the counts, extents and the last point, two bytes per
// stitch (a long form for longer stitches), 7F xx command groups for jumps, trims and colour
// changes, and the colour table with the design's own colours.
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// The longest stitch and jump components written (the bytes 7D to 7F start commands).
inline constexpr int kXxxMaxMove = 124;

// Builds the whole XXX file from a converted plan (relative moves in whole tenths of a
// millimetre) and its colour list (one entry per colour block, the design's own colour in
// Stitch_AColor). Throws WriteError for a stitch or jump component outside -124..124, a colour
// list whose length differs from the number of colour blocks, a Trim that moves, a move line
// not in whole tenths, or an extent beyond the header's 16-bit fields.
std::vector<std::uint8_t> WriteXxxFile(const StitchPlan& plan, const StitchColorList& colors);

}  // namespace loomgate
