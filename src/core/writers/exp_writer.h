// The EXP writer (Melco), read by Bernina machines among others: two bytes per stitch, 80 xx
// command groups for jumps, trims and colour changes, no header and no end marker; and the INF
// file that goes beside it with the thread colours in sewing order (Bernina machines show the
// colours from it).
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// Builds the whole EXP file from a converted plan (relative moves in whole tenths of a
// millimetre). Throws WriteError for a stitch or jump component outside -127..127, a Trim that
// moves, or a move line not in whole tenths.
std::vector<std::uint8_t> WriteExpFile(const StitchPlan& plan);

// Builds the INF file of the plan's colour list (one entry per colour block, with the design's
// own colour in Stitch_AColor and the texts Orig_PaletteName, Stitch_ThreadNo,
// Stitch_ColorName): one record per colour block in sewing order, with its needle number, its
// colour and its thread as text (printable ASCII, other bytes written as "?", at most 49 bytes).
// Throws WriteError for a colour list whose length differs from the number of colour blocks.
std::vector<std::uint8_t> WriteInfFile(const StitchPlan& plan, const StitchColorList& colors);

}  // namespace loomgate
