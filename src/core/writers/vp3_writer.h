// The VP3 writer: nested blocks (file, design, one colour block per colour with its thread and
// stitch block), each with a back-filled length, big-endian numbers, real thread colours.
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// Builds the whole VP3 file from a converted plan (relative moves in whole tenths of a
// millimetre) and its colour list (one entry per colour block, with the design's own colour
// in Stitch_AColor and the texts Stitch_ThreadNo, Stitch_ColorName, Orig_PaletteName). Throws
// WriteError for a stitch component outside -127..127, a jump component outside
// -32768..32767, more than 255 colour blocks, a colour list whose length differs from the
// number of colour blocks, a Trim that moves, a thread text longer than 65535 bytes, or a
// move line not in whole tenths.
std::vector<std::uint8_t> WriteVp3File(const StitchPlan& plan, const StitchColorList& colors);

}  // namespace loomgate
