// How many elements of each kind a design has in every colour other than the background.
#pragma once

#include <cstdint>
#include <map>

#include "core/design/design.h"

namespace loomgate {

// The counts of every colour at once, from one pass over the cell and quarter maps and the
// element lists. Elements whose colour equals model.BackGroundColor are never counted; cells
// and quarter positions whose colour index is -1 or not a key of design.Colors are skipped.
class ColorElementCounts {
  public:
    struct Counts {
        std::int32_t crosses = 0;
        std::int32_t quarters = 0;
        std::int32_t backStitches = 0;
        std::int32_t rhodeSegments = 0;
        std::int32_t frenchKnots = 0;
        std::int32_t partStitches = 0;  // half and three-quarter stitches, quarter legs
        std::int32_t total() const {
            return crosses + quarters + backStitches + frenchKnots + rhodeSegments + partStitches;
        }
    };

    ColorElementCounts(const cscFile& design, const TStitch& model);

    // The counts of `color`; all zero for the background colour or a colour not in use.
    const Counts& of(TAlphaColor color) const;

  private:
    std::map<TAlphaColor, Counts> counts_;
};

}  // namespace loomgate
