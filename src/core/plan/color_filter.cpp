#include "core/plan/color_filter.h"

namespace loomgate {

ColorIndexFilter::ColorIndexFilter(const cscFile& design, const TStitch& model, bool onlyColour,
                                   TAlphaColor colour)
    : matching_(65536, 0) {
    for (const auto& [index, info] : design.Colors) {
        const auto slot = static_cast<std::int64_t>(index) - kLowestIndex;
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
