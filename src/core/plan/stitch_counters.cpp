#include "core/plan/stitch_counters.h"

#include "core/plan/color_filter.h"

namespace loomgate {

std::int32_t CountCrosses(const cscFile& design, const TStitch& model, bool onlyColour,
                          TAlphaColor colour) {
    const ColorIndexFilter filter(design, model, onlyColour, colour);
    return CountMatchingPositions(design.Pixels, design.width, design.height, filter);
}

std::int32_t CountQuarterStitches(const cscFile& design, const TStitch& model, bool onlyColour,
                                  TAlphaColor colour) {
    const ColorIndexFilter filter(design, model, onlyColour, colour);
    return CountMatchingPositions(design.QuarterStitchesPixels, 2 * design.width,
                                  2 * design.height, filter);
}

std::int32_t CountBackStitches(const cscFile& design, const TStitch& model, bool onlyColour,
                               TAlphaColor colour) {
    std::int32_t count = 0;
    for (const auto& stitch : design.BackStitches) {
        if (ColorIndexFilter::ColourCounts(stitch.Color, model, onlyColour, colour)) ++count;
    }
    return count;
}

std::int32_t CountRhodeStitches(const cscFile& design, const TStitch& model, bool onlyColour,
                                TAlphaColor colour) {
    std::int32_t count = 0;
    for (const auto& rhode : design.Rhodes) {
        if (ColorIndexFilter::ColourCounts(rhode.color, model, onlyColour, colour)) {
            count += static_cast<std::int32_t>(rhode.stitches.size());
        }
    }
    return count;
}

std::int32_t CountFrenchKnots(const cscFile& design, const TStitch& model, bool onlyColour,
                              TAlphaColor colour) {
    std::int32_t count = 0;
    for (const auto& knot : design.frenchKnots) {
        if (ColorIndexFilter::ColourCounts(knot.Color, model, onlyColour, colour)) ++count;
    }
    return count;
}

}  // namespace loomgate
