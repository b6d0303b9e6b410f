// The JEF writer, for Janome machines: a header with the extent, hoop code and colour codes,
// then one byte pair per stitch and 80 xx command groups for jumps, colour changes and trims.
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"
#include "core/writers/byte_writer.h"
#include "core/writers/jef_date.h"
#include "core/writers/stitch_records.h"

namespace loomgate {

// Builds the whole JEF file from a converted plan (relative moves in whole tenths of a
// millimetre), its colour list (one entry per colour block; Stitch_ID is the colour code) and
// the date written into the header. Throws WriteError for a stitch or jump component outside
// -127..127, a colour list whose length differs from the number of colour blocks, a Trim that
// moves, or a move line not in whole tenths.
std::vector<std::uint8_t> WriteJefFile(const StitchPlan& plan, const StitchColorList& colors,
                                       const JefDateTime& written);

// The hoop code for a design extent in tenths of a millimetre: 1 (below 50 x 50 mm),
// 3 (126 x 110), 2 (140 x 200), 4 (200 x 200), else 0.
std::int32_t GetJefHoopCode(std::int32_t width, std::int32_t height);

// x, y, x, y when both are 0 or more, otherwise four times -1.
void WriteJefHoopEdges(ByteWriter& w, std::int32_t x, std::int32_t y);

}  // namespace loomgate
