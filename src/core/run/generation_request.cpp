#include "core/run/generation_request.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/settings/recent_list.h"

namespace loomgate {

CrossSizeLimits GetCrossSizeLimits(const cscFile& design) {
    CrossSizeLimits limits;
    bool similar = false;
    for (std::int16_t v : design.QuarterStitchesPixels.values()) {
        if (v != -1 && design.Colors.count(v) != 0) {
            similar = true;
            break;
        }
    }
    // Knots carry alpha 0xFF and never match the background (alpha 0): every knot counts.
    if (!design.frenchKnots.empty()) similar = true;
    limits.quarterStitchesOrSimilar = similar;
    limits.min = similar ? 3.0 : 1.5;
    limits.max = 5.0;
    return limits;
}

double DefaultCrossSize(const cscFile& design, const CrossSizeLimits& limits) {
    const double grid = std::isnan(design.designGrid) ? 0.0 : design.designGrid;
    return std::clamp(grid, limits.min, limits.max);
}

std::string CrossSizeOutsideText(const std::string& what, double size,
                                 const CrossSizeLimits& limits) {
    const auto mm = [](double value) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", value);
        return std::string(buf);
    };
    return what + " " + mm(size) + " is outside " + mm(limits.min) + ".." + mm(limits.max) +
           " mm for this design" +
           (limits.quarterStitchesOrSimilar ? " (it has quarter stitches or French knots)" : "");
}

bool SameFileSettings(const TSettingsCore& a, const TSettingsCore& b) {
    // Copies with the look and the memory of the window made equal: what is left makes files.
    const auto files = [](TSettingsCore s) {
        s.FLanguageCode.clear();
        s.FStyleLook.clear();
        s.FSmallColorTable = false;
        SetRecentDesigns(s, {});
        s.FUpdateCheckerLastDateTimeChecked = 0;
        // The worksheet's options: the stitch files are the same whatever they say.
        s.FPaperSize = PaperSize::A4;
        s.FWriteWorksheet = false;
        s.FWorksheetPages = WorksheetPages::All;
        return s;
    };
    return files(a) == files(b);
}

}  // namespace loomgate
