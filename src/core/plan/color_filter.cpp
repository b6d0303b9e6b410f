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
    if (highest < lowest) {
        lowest = 0;  // no key can occur
        return;
    }
    size = highest - lowest + 1;
}

ColorIndexFilter::ColorIndexFilter(const cscFile& design, const TStitch& model, bool onlyColor,
                                   TAlphaColor color)
    : range_(design), matching_(static_cast<std::size_t>(range_.size), 0) {
    for (const auto& [index, info] : design.Colors) {
        const std::int32_t slot = range_.slot(index);
        if (slot < 0) continue;
        if (matchesElement(info.matchColor, model, onlyColor, color)) {
            matching_[static_cast<std::size_t>(slot)] = 1;
        }
    }
}

std::int32_t CountMatchingPositions(const CellMap& map, std::int32_t cols, std::int32_t rows,
                                    const ColorIndexFilter& filter) {
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < cols; ++x) {
            if (filter.matches(map.at(x, y))) ++count;
        }
    }
    return count;
}

}  // namespace loomgate
