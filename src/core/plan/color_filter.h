// The colour indexes a design's cell maps can hold, and which elements belong to one colour.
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

// Whether an element carrying the colour value itself (back stitch, knot, Rhodes) is sewn in
// `color`: it has that colour and the colour is not the model's BackGroundColor.
inline bool ElementSewnInColor(TAlphaColor elementColor, const TStitch& model, TAlphaColor color) {
    return elementColor != model.BackGroundColor && elementColor == color;
}

}  // namespace loomgate
