// Reading patterns of other pattern programs: OXS ("Open Cross Stitch") documents, an XML format
// several programs write and read, into the same design model the design file reader fills.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/design/design_error.h"

namespace loomgate {

// A larger OXS file is refused before it is read.
inline constexpr std::uintmax_t kMaxOxsFileBytes = 67108864;
// At most this many palette colours (besides the cloth): cells hold 16-bit colour indexes.
inline constexpr std::int32_t kMaxOxsColors = 32767;

// The messages of a document that cannot be read as a pattern.
inline constexpr const char* kNoChartText =
    "Not a cross-stitch pattern: the OXS document has no \"chart\" element";
inline constexpr const char* kDamagedOxsText = "Damaged OXS file: ";
inline constexpr const char* kOxsTooLargeText = "The pattern is too large:";

// What the reader left out or changed, for the user to know.
struct OxsNotes {
    std::int32_t invalidStitches = 0;     // stitches the format calls invalid (no coordinates, no
                                          // or an unknown colour, the cloth's colour, no kind)
    std::int32_t outsideStitches = 0;     // stitches outside the pattern's cells
    std::int32_t movedPoints = 0;         // line ends and knots moved to the nearest half cell
    std::int32_t beads = 0;               // beads (and bugle beads): added by hand
    std::int32_t unsupportedObjects = 0;  // ornaments of kinds no machine stitch stands for
    std::int32_t defaultColors = 0;       // colours without a colour value (shown magenta)
    // The notes as sentences ("12 beads are added by hand"), in this order, only those not 0.
    std::vector<std::string> lines() const;
};

// Reads an OXS document held in memory. Title, author, copyright and instructions go to the
// model's Title and comment. Throws DesignReadError when the document is not well-formed XML,
// has no "chart", is larger than kMaxOxsFileBytes, or its size or palette is beyond the limits
// (checked before the cells are allocated); model and notes are then unchanged.
cscFile ReadOxsBytes(std::span<const std::uint8_t> bytes, TStitch& model, OxsNotes& notes);

// The same from the file at path (ReadDesignFileBytes with kMaxOxsFileBytes).
cscFile ReadOxsFile(const std::filesystem::path& path, TStitch& model, OxsNotes& notes);

}  // namespace loomgate
