// How many elements of each kind a design has in one colour (onlyColor true) or in any
// colour other than the background (onlyColor false). Elements whose colour equals
// model.BackGroundColor are never counted; cells and quarter positions whose colour index is
// -1 or not a key of design.Colors are skipped.
#pragma once

#include <cstdint>
#include <map>

#include "core/design/design.h"

namespace loomgate {

// Cells of Pixels within width x height.
std::int32_t CountCrosses(const cscFile& design, const TStitch& model, bool onlyColor,
                          TAlphaColor color);
// Positions of QuarterStitchesPixels within 2*width x 2*height.
std::int32_t CountQuarterStitches(const cscFile& design, const TStitch& model, bool onlyColor,
                                  TAlphaColor color);
// Entries of BackStitches.
std::int32_t CountBackStitches(const cscFile& design, const TStitch& model, bool onlyColor,
                               TAlphaColor color);
// Segments of every matching Rhodes stitch.
std::int32_t CountRhodeStitches(const cscFile& design, const TStitch& model, bool onlyColor,
                                TAlphaColor color);
// Entries of frenchKnots.
std::int32_t CountFrenchKnots(const cscFile& design, const TStitch& model, bool onlyColor,
                              TAlphaColor color);

}  // namespace loomgate

namespace loomgate {

// The one-colour counts above (onlyColor true) for every colour at once, from one pass over
// the cell and quarter maps and the element lists, instead of one pass per colour.
class ColorElementCounts {
  public:
    struct Counts {
        std::int32_t crosses = 0;
        std::int32_t quarters = 0;
        std::int32_t backStitches = 0;
        std::int32_t rhodeSegments = 0;
        std::int32_t frenchKnots = 0;
        std::int32_t total() const {
            return crosses + quarters + backStitches + frenchKnots + rhodeSegments;
        }
    };

    ColorElementCounts(const cscFile& design, const TStitch& model);

    // The counts of `color`; all zero for the background colour or a colour not in use.
    const Counts& of(TAlphaColor color) const;

  private:
    std::map<TAlphaColor, Counts> counts_;
};

}  // namespace loomgate
