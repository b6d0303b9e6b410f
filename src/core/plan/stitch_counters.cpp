/*
 * Counts a design's elements per colour in one pass. The cell and quarter maps are first turned
 * into histograms over colour-index slots. Then every palette entry adds its slot's counts to its
 * matchColor, and each element list adds to its own colour. Several palette entries with one
 * matchColor add up in a single Counts.
 */
#include "core/plan/stitch_counters.h"

#include "core/plan/color_filter.h"

#include <algorithm>
#include <vector>

namespace loomgate {

namespace {

// How often each index of the range occurs in map within cols x rows.
std::vector<std::int32_t> IndexHistogram(const CellMap& map, std::int32_t cols, std::int32_t rows,
                                         const ColorIndexRange& range) {
    std::vector<std::int32_t> histogram(static_cast<std::size_t>(range.size), 0);
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < cols; ++x) {
            const std::int32_t slot = range.slot(map.at(x, y));
            // A negative slot means range does not count that index.
            if (slot >= 0) ++histogram[static_cast<std::size_t>(slot)];
        }
    }
    return histogram;
}

}  // namespace

ColorElementCounts::ColorElementCounts(const cscFile& design, const TStitch& model) {
    const ColorIndexRange range(design);
    const std::vector<std::int32_t> cells =
        IndexHistogram(design.Pixels, design.width, design.height, range);
    // The quarter map is twice as wide and twice as tall as the cell map.
    const std::vector<std::int32_t> quarters =
        IndexHistogram(design.QuarterStitchesPixels, 2 * design.width, 2 * design.height, range);
    // Colour indexes are 16-bit: a key outside that range never occurs in a map.
    for (const auto& [index, info] : design.Colors) {
        const std::int32_t slot = range.slot(index);
        if (slot < 0 || info.matchColor == model.BackGroundColor) continue;
        // operator[] creates a zeroed Counts the first time a colour is met.
        Counts& c = counts_[info.matchColor];
        c.crosses += cells[static_cast<std::size_t>(slot)];
        c.quarters += quarters[static_cast<std::size_t>(slot)];
    }
    for (const auto& stitch : design.BackStitches) {
        if (stitch.Color != model.BackGroundColor) ++counts_[stitch.Color].backStitches;
    }
    for (const auto& rhode : design.Rhodes) {
        if (rhode.color != model.BackGroundColor) {
            // A Rhodes stitch adds one for each entry of its stitches list, not one for the
            // stitch.
            counts_[rhode.color].rhodeSegments += static_cast<std::int32_t>(rhode.stitches.size());
        }
    }
    for (const auto& knot : design.frenchKnots) {
        if (knot.Color != model.BackGroundColor) ++counts_[knot.Color].frenchKnots;
    }
    for (const auto& part : design.PartStitches) {
        if (part.Color != model.BackGroundColor) ++counts_[part.Color].partStitches;
    }
}

const ColorElementCounts::Counts& ColorElementCounts::of(TAlphaColor color) const {
    // A colour without an entry gets this shared all-zero Counts, which lives as long as the
    // program, so the returned reference stays valid; of never adds an entry.
    static const Counts none;
    const auto found = counts_.find(color);
    return found == counts_.end() ? none : found->second;
}

}  // namespace loomgate
