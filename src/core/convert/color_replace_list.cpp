#include "core/convert/color_matching.h"
#include "core/plan/stitch_counters.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

ColorReplaceEntries CountDesignColors(const cscFile& design, const TStitch& model) {
    ColorReplaceEntries entries;
    // Every stitch element of the design in each colour: crosses, quarter stitches, back
    // stitches, French knots and Rhodes segments; background-coloured elements are left out.
    const ColorElementCounts counts(design, model);
    for (const auto& [color, info] : model.Colors) {
        const std::int32_t amount = counts.of(color).total();
        if (amount > 0) entries.push_back({color, amount, -1});
    }
    return entries;
}

void CreateColorReplaceList(const cscFile& design, const TStitch& model, TStitchFileFormat format,
                            ColorReplaceEntries& ColorReplaceList, ThreadMatching matching) {
    if (GetStitchFormat(format).chart == ThreadTable::Design) return;
    ColorReplaceList.clear();
    ColorReplaceEntries entries = CountDesignColors(design, model);
    AssignMachineThreads(entries, format, matching);
    ColorReplaceList = std::move(entries);
}

}  // namespace loomgate
