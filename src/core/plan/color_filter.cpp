/*
 * Finds, in one pass, the span of a design's Colors keys that can be a signed 16-bit cell map
 * value.
 */
#include "core/plan/color_filter.h"

#include <algorithm>

namespace loomgate {

ColorIndexRange::ColorIndexRange(const cscFile& design) {
    std::int32_t highest = -32769;
    lowest = 32768;
    for (const auto& entry : design.Colors) {
        if (entry.first < -32768 || entry.first > 32767) continue;
        lowest = std::min(lowest, entry.first);
        highest = std::max(highest, entry.first);
    }
    // Reached when no key fits; size then stays 0.
    if (highest < lowest) {
        lowest = 0;  // no key can occur
        return;
    }
    size = highest - lowest + 1;
}

}  // namespace loomgate
