// The one table of the stitch file formats: per format its name, file names, which threads it
// names, the colour document and thread file that go with it, the longest moves it holds and its
// writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"
#include "core/writers/jef_date.h"

namespace loomgate {

// What a writer needs besides the plan and its colours.
struct StitchFileOptions {
    JefDateTime jefDate;         // JEF: written into the header
    bool pecThumbnails = false;  // PES, PEC: pictures of the stitches instead of empty frames
    std::string label;           // DST: the design's name in the header ("" gives "Untitled")
};

// The largest move component any format holds (tenths of a millimetre); moves other than
// stitches and jumps (trims) are cut to it.
inline constexpr int kLargestMove = 2047;

// The text document written beside a stitch file.
enum class ColorDoc {
    None,            // none; a document of that name from an earlier run is removed
    MachineThreads,  // the machine's thread of each colour block ---> the design's thread
    SewingOrder,     // a format without colours: the thread to load at the start and each stop
};

using StitchFileWriter = std::vector<std::uint8_t> (*)(const StitchPlan& plan,
                                                       const StitchColorList& colors,
                                                       const StitchFileOptions& options);

struct StitchFormat {
    TStitchFileFormat format;
    const char* name;            // "PES": the create button's and the command line's name
    const char* extension;       // of the stitch file: ".pes"
    bool primary;                // one of the generation page's own create buttons
    ThreadTable chart;           // which threads the colour list names
    ColorDoc colorDoc;           // the document written beside the stitch file
    const char* colorDocSuffix;  // its name: "_pes.txt"
    // The longest stitch and jump components the file holds, in tenths of a millimetre. Longer
    // moves are cut (the user's stitch lengths may be shorter still).
    int maxStitch;
    int maxJump;
    // The stitch file's bytes for a converted plan.
    StitchFileWriter write;
    // A second file the machine reads beside the stitch file (EXP: the ".inf" thread colours),
    // or nullptr.
    const char* threadFileExtension;
    StitchFileWriter writeThreadFile;
};

// The row of a format (any value outside the table gets PES's row).
const StitchFormat& GetStitchFormat(TStitchFileFormat format);

// Every row, the generation page's own three first.
std::span<const StitchFormat> StitchFormats();

}  // namespace loomgate
