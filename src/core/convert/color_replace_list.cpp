#include "core/convert/color_matching.h"
#include "core/plan/stitch_counters.h"

namespace loomgate {

namespace {

// Every stitch element of the design in colour c: crosses, quarter stitches, back stitches,
// French knots and Rhodes segments; background-coloured elements are left out.
std::int32_t CountStitchElements(const cscFile& design, const TStitch& model, TAlphaColor c) {
    return CountCrosses(design, model, true, c) + CountQuarterStitches(design, model, true, c) +
           CountBackStitches(design, model, true, c) + CountFrenchKnots(design, model, true, c) +
           CountRhodeStitches(design, model, true, c);
}

}  // namespace

void CreateColorReplaceList(const cscFile& design, const TStitch& model, TStitchFileFormat format,
                            ColorReplaceEntries& ColorReplaceList) {
    if (format == sffVP3) return;
    ColorReplaceList.clear();
    ColorReplaceEntries entries;
    for (const auto& [color, info] : model.Colors) {
        const std::int32_t amount = CountStitchElements(design, model, color);
        if (amount > 0) entries.push_back({color, amount, -1});
    }
    AssignMachineThreads(entries, format);
    ColorReplaceList = std::move(entries);
}

}  // namespace loomgate
