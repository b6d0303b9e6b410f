// Reading the moves of a converted stitch plan (whole tenths of a millimetre) and the checks
// every writer shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/plan/stitch_plan.h"

namespace loomgate {

struct IntMove {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
};

// The move of a Stitch, Jump or Trim line as whole numbers. Throws WriteError when the line is
// not in the converted stage (six-decimal form or a fraction). `index` is the 0-based position
// of the line in the plan, used in the message.
IntMove ReadConvertedMove(const PlanLine& line, std::size_t index);

// "Stitch;12;-3; (line 5)": the line as text and its 1-based number, for messages.
std::string DescribePlanLine(const PlanLine& line, std::size_t index);

// Throws WriteError unless lo <= v.dx, v.dy <= hi. `what` names the format and the move kind,
// e.g. "JEF files cannot hold a jump".
void CheckMoveRange(const IntMove& v, std::int64_t lo, std::int64_t hi, std::string_view what,
                    const PlanLine& line, std::size_t index);

// Throws WriteError unless the colour list has exactly one entry per colour block.
void CheckColorCount(std::size_t colorEntries, std::size_t colorBlocks);

}  // namespace loomgate
