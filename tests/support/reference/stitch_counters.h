// Reference code for the tests: how many elements of each kind a design has in one colour
// (onlyColor true) or in any colour other than the background (onlyColor false), one pass per
// question. Elements whose colour equals model.BackGroundColor are never counted; cells and
// quarter positions whose colour index is -1 or not a key of design.Colors are skipped. The
// planning counts every colour at once (ColorElementCounts); the tests compare the two.
#pragma once

#include <cstdint>
#include <vector>

#include "core/design/design.h"
#include "core/plan/color_filter.h"

namespace loomgate::testsupport {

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
    ColorIndexRange range_;
    std::vector<std::uint8_t> matching_;  // entry i: index range_.lowest + i
};

// The number of positions of a lattice map inside cols x rows that the filter matches.
std::int32_t CountMatchingPositions(const CellMap& map, std::int32_t cols, std::int32_t rows,
                                    const ColorIndexFilter& filter);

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

}  // namespace loomgate::testsupport
