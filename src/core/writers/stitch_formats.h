// The one table of the stitch file formats: per format its file names, whether a colour
// translation document goes with it, the longest moves it holds and its writer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"
#include "core/writers/jef_date.h"

namespace loomgate {

// What a writer needs besides the plan and its colours.
struct StitchFileOptions {
    JefDateTime jefDate;         // JEF: written into the header
    bool pecThumbnails = false;  // PES: pictures of the stitches instead of empty frames
};

// The largest move component any format holds (tenths of a millimetre); moves other than
// stitches and jumps (trims) are cut to it.
inline constexpr int kLargestMove = 2047;

struct StitchFormat {
    TStitchFileFormat format;
    const char* extension;       // of the stitch file: ".pes"
    const char* colorDocSuffix;  // of the colour translation document: "_pes.txt"
    bool writesColorDoc;         // false: a document of that name from an earlier run is removed
    // The longest stitch and jump components the file holds, in tenths of a millimetre. Longer
    // moves are cut (the user's stitch lengths may be shorter still).
    int maxStitch;
    int maxJump;
    // The stitch file's bytes for a converted plan.
    std::vector<std::uint8_t> (*write)(const StitchPlan& plan, const StitchColorList& colors,
                                       const StitchFileOptions& options);
};

// The row of a format (any value outside the table gets PES's row).
const StitchFormat& GetStitchFormat(TStitchFileFormat format);

}  // namespace loomgate
