// Which colour indexes of a design's cells and quarter positions belong to one colour.
#pragma once

#include <cstdint>
#include <vector>

#include "core/design/design.h"

namespace loomgate {

// Answers, for a colour index of Pixels or QuarterStitchesPixels, whether the position is
// sewn in the colour asked for. An index that is -1 or not a key of the design's Colors is
// never matched (such positions are skipped like empty cells); neither is a colour equal to
// the model's BackGroundColor. With onlyColour false every other colour matches.
class ColorIndexFilter {
public:
    ColorIndexFilter(const cscFile& design, const TStitch& model, bool onlyColour,
                     TAlphaColor colour);

    bool matches(std::int32_t index) const {
        const auto slot = static_cast<std::int64_t>(index) - lowest_;
        return slot >= 0 && slot < static_cast<std::int64_t>(matching_.size()) &&
               matching_[static_cast<std::size_t>(slot)] != 0;
    }

    // Whether an element carrying the colour value itself (back stitch, knot, Rhodes) counts.
    static bool ColourCounts(TAlphaColor elementColour, const TStitch& model, bool onlyColour,
                             TAlphaColor colour) {
        return elementColour != model.BackGroundColor && (!onlyColour || elementColour == colour);
    }

private:
    // matching_[i] tells about index lowest_ + i; it spans the design's colour indexes only
    // (cell maps hold signed 16-bit indexes), so building a filter costs little.
    std::int64_t lowest_ = 0;
    std::vector<std::uint8_t> matching_;
};

// The number of positions of a lattice map inside cols x rows that the filter matches.
std::int32_t CountMatchingPositions(const CellMap& map, std::int32_t cols, std::int32_t rows,
                                    const ColorIndexFilter& filter);

}  // namespace loomgate
