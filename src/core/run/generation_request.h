// What one generation run is asked to make: the design, its colour table, the settings and the
// options of the run; and the limits a front checks before it asks.
#pragma once

#include <string>

#include "core/convert/machine_colors.h"
#include "core/convert/thread_chart.h"
#include "core/design/design.h"
#include "core/settings/settings_core.h"
#include "core/writers/jef_date.h"

namespace loomgate {

inline constexpr const char* kTooManyColors =
    "The design must not have more than 64 colors, for Stitch File generation";
inline constexpr int kMaxStitchFileColors = 64;

struct GenerationRequest {
    const cscFile& design;  // the full design
    const TStitch& model;   // its colour table (counted)
    const TSettingsCore& settings;
    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    double usedCrossSize = 3.0;  // millimetres per cell edge
    // Files are named after this path: base = output folder + file name up to its last ".".
    // Both paths are text as core/util/file_names.h says (UTF-8 on Windows).
    std::string designPath;
    std::string outputDir{};  // empty: the design's own folder
    JefDateTime jefDate{};    // written into JEF headers
    bool dumpPlan = false;    // also write each piece's converted plan as text lines
    // The worksheet "NAME_Worksheet.pdf" is written after the pieces (by the runner around the
    // run); the run checks its name with the others before it writes anything.
    bool worksheet = false;
    // The stitcher's own thread chart (the caller keeps it for the run); null: none. Each colour
    // block then names the chart's thread for its design colour, matched as the settings'
    // FThreadMatching says.
    const ThreadChart* threadChart = nullptr;
};

// Whether a run with `a` makes the same files as one with `b`: every setting counts except
// those of the window's look and memory (language, colour style, table width, recent designs,
// the date of the last update check) and the worksheet's (its paper, its pages, whether every run
// writes it).
bool SameFileSettings(const TSettingsCore& a, const TSettingsCore& b);

// The cross-size limits of the generation page: 3.0 to 5.0 mm when the design has a quarter
// stitch or a French knot, else 1.5 to 5.0 mm.
struct CrossSizeLimits {
    double min = 1.5;
    double max = 5.0;
    bool quarterStitchesOrSimilar = false;
};
CrossSizeLimits GetCrossSizeLimits(const cscFile& design);
// The design's grid clamped to the limits (a grid that is not a number counts as 0).
double DefaultCrossSize(const cscFile& design, const CrossSizeLimits& limits);
// The refusal of a cross size outside the limits, with `what` naming the value as the front
// asks for it: "--cross-size 2.50 is outside 3.00..5.00 mm for this design (it has quarter
// stitches or French knots)".
std::string CrossSizeOutsideText(const std::string& what, double size,
                                 const CrossSizeLimits& limits);

}  // namespace loomgate
