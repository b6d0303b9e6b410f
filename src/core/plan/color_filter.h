// Which colour indexes of a design's cells and quarter positions belong to one colour.
#pragma once

#include <cstdint>
#include <vector>

#include "core/design/design.h"

namespace loomgate {

// The colour indexes of a design's Colors that can occur in a cell map (maps hold signed
// 16-bit indexes): lowest .. lowest + size - 1, size 0 when no key can occur.
struct ColorIndexRange {
    std::int32_t lowest = 0;
    std::int32_t size = 0;

    explicit ColorIndexRange(const cscFile& design);
    // The place of a colour index (a cell map value or a key of Colors) in the range, or -1
    // outside it; a key outside the 16-bit range is always outside.
    std::int32_t slot(std::int32_t index) const {
        const std::int64_t offset = std::int64_t{index} - lowest;
        return offset >= 0 && offset < size ? static_cast<std::int32_t>(offset) : -1;
    }
};

// Answers, for a colour index of Pixels or QuarterStitchesPixels, whether the position is
// sewn in the colour asked for. An index that is -1 or not a key of the design's Colors is
// never matched (such positions are skipped like empty cells); neither is a colour equal to
// the model's BackGroundColor. With onlyColor false every other colour matches.
class ColorIndexFilter {
  public:
    ColorIndexFilter(const cscFile& design, const TStitch& model, bool onlyColor,
                     TAlphaColor color);

    bool matches(std::int32_t index) const {
        const std::int32_t slot = range_.slot(index);
        return slot >= 0 && matching_[static_cast<std::size_t>(slot)] != 0;
    }

    // Whether an element carrying the colour value itself (back stitch, knot, Rhodes) counts.
    static bool matchesElement(TAlphaColor elementColor, const TStitch& model, bool onlyColor,
                               TAlphaColor color) {
        return elementColor != model.BackGroundColor && (!onlyColor || elementColor == color);
    }

  private:
    // matching_[i] tells about index range_.lowest + i; it spans the design's colour indexes
    // only, so building a filter costs little.
    ColorIndexRange range_;
    std::vector<std::uint8_t> matching_;
};

// The number of positions of a lattice map inside cols x rows that the filter matches.
std::int32_t CountMatchingPositions(const CellMap& map, std::int32_t cols, std::int32_t rows,
                                    const ColorIndexFilter& filter);

}  // namespace loomgate
