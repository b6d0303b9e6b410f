#include "core/plan/color_filter.h"

#include <algorithm>

namespace loomgate {

ColorIndexFilter::ColorIndexFilter(const cscFile& design, const TStitch& model, bool onlyColour,
                                   TAlphaColor colour) {
    constexpr std::int64_t kLowestIndex = -32768;
    constexpr std::int64_t kHighestIndex = 32767;
    std::int64_t highest = kLowestIndex - 1;
    lowest_ = kHighestIndex + 1;
    for (const auto& entry : design.Colors) {
        const std::int64_t index = entry.first;
        if (index < kLowestIndex || index > kHighestIndex) continue;
        lowest_ = std::min(lowest_, index);
        highest = std::max(highest, index);
    }
    if (highest < lowest_) return;  // no index can match
    matching_.assign(static_cast<std::size_t>(highest - lowest_ + 1), 0);
    for (const auto& [index, info] : design.Colors) {
        const auto slot = static_cast<std::int64_t>(index) - lowest_;
        if (slot < 0 || slot >= static_cast<std::int64_t>(matching_.size())) continue;
        if (ColourCounts(info.matchColor, model, onlyColour, colour)) {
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
