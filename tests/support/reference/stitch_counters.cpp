/*
 * Counts a design's elements of one colour, or of every non-background colour, one element kind
 * per pass. ColorIndexFilter turns the design's colour table into a flat 0/1 array over the span
 * of colour indexes, so each cell lookup is a slot computation plus one array read. The cross and
 * quarter counts scan their lattice through that filter. Back stitches, Rhodes stitches and knots
 * carry their colour directly and go through matchesElement.
 */
#include "support/reference/stitch_counters.h"

namespace loomgate::testsupport {

ColorIndexFilter::ColorIndexFilter(const cscFile& design, const TStitch& model, bool onlyColor,
                                   TAlphaColor color)
    : range_(design), matching_(static_cast<std::size_t>(range_.size), 0) {
    for (const auto& [index, info] : design.Colors) {
        const std::int32_t slot = range_.slot(index);
        // A colour index that gets no slot in the range is skipped and stays unmatched.
        if (slot < 0) continue;
        if (matchesElement(info.matchColor, model, onlyColor, color)) {
            matching_[static_cast<std::size_t>(slot)] = 1;
        }
    }
}

std::int32_t CountMatchingPositions(const CellMap& map, std::int32_t cols, std::int32_t rows,
                                    const ColorIndexFilter& filter) {
    std::int32_t count = 0;
    // Positions are read as (x, y) with x below cols and y below rows; a zero or negative size
    // counts nothing.
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < cols; ++x) {
            if (filter.matches(map.at(x, y))) ++count;
        }
    }
    return count;
}

std::int32_t CountCrosses(const cscFile& design, const TStitch& model, bool onlyColor,
                          TAlphaColor color) {
    const ColorIndexFilter filter(design, model, onlyColor, color);
    return CountMatchingPositions(design.Pixels, design.width, design.height, filter);
}

std::int32_t CountQuarterStitches(const cscFile& design, const TStitch& model, bool onlyColor,
                                  TAlphaColor color) {
    const ColorIndexFilter filter(design, model, onlyColor, color);
    // The quarter lattice has two positions per cell along each axis, so a 10 x 8 design is
    // scanned as 20 x 16.
    return CountMatchingPositions(design.QuarterStitchesPixels, 2 * design.width, 2 * design.height,
                                  filter);
}

std::int32_t CountBackStitches(const cscFile& design, const TStitch& model, bool onlyColor,
                               TAlphaColor color) {
    std::int32_t count = 0;
    for (const auto& stitch : design.BackStitches) {
        if (ColorIndexFilter::matchesElement(stitch.Color, model, onlyColor, color)) ++count;
    }
    return count;
}

std::int32_t CountRhodeStitches(const cscFile& design, const TStitch& model, bool onlyColor,
                                TAlphaColor color) {
    std::int32_t count = 0;
    for (const auto& rhode : design.Rhodes) {
        // Each matching Rhodes stitch adds all its segments, so two matching ones with 4 and 6
        // segments give 10.
        if (ColorIndexFilter::matchesElement(rhode.color, model, onlyColor, color)) {
            count += static_cast<std::int32_t>(rhode.stitches.size());
        }
    }
    return count;
}

std::int32_t CountFrenchKnots(const cscFile& design, const TStitch& model, bool onlyColor,
                              TAlphaColor color) {
    std::int32_t count = 0;
    for (const auto& knot : design.frenchKnots) {
        if (ColorIndexFilter::matchesElement(knot.Color, model, onlyColor, color)) ++count;
    }
    return count;
}

}  // namespace loomgate::testsupport
