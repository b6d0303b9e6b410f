// The colour document written beside the stitch files of the formats that have one. For PES,
// PEC and JEF, the translation: for each colour block, the thread the machine will ask for and
// the design's thread to load instead. For DST and EXP, which hold no colours, the thread list
// in sewing order: the design's thread to load when the machine starts and at each stop.
#pragma once

#include <string>

#include "core/convert/machine_colors.h"

namespace loomgate {

// The document's bytes: UTF-8 with a byte order mark, every line ended by CR LF. Only the
// last path component of `stitchFileName` is printed. The formats of the Brother chart get the
// PES lines, the formats of a thread list in sewing order that list, any other the JEF lines.
// Colours with the stitcher's own thread (ownThread) name it after the design's thread:
// "---> brand, number, name", and the heading says "---> Your thread".
std::string BuildColorTranslationDoc(const std::string& stitchFileName,
                                     const StitchColorList& colors, TStitchFileFormat format);

// The brand of a design thread: the palette name alone for the series "standard" or "std"
// (any letter case), else palette name, "-" and series.
std::string ThreadBrandText(const TStitchColorInfo& color);

// The thread the machine shows for a colour, "number name", and the design's thread to load,
// "palette number name" (the parts that are empty left out), as the window and the worksheet
// show them.
std::string MachineThreadText(const TStitchColorInfo& color);
std::string DesignThreadText(const TStitchColorInfo& color);

// Builds the document and saves it as `docFileName` in one step, replacing an existing file.
// File-system failures reach the caller as FileSaveError.
void WriteColorTranslationDoc(const std::string& docFileName, const std::string& stitchFileName,
                              const StitchColorList& colors, TStitchFileFormat format);

}  // namespace loomgate
