// Our own design-file writer: the exact inverse of ReadDesignFile for format versions 0 to 10.
// Used by tests, benchmarks and the sample generator; no design file from elsewhere is used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/design/design_reader.h"

namespace loomgate::testsupport {

// What a design file holds besides the cscFile: the title block (version 5 and later) and
// the two pictures (version 8 and later, written when the design says they are available).
struct DesignFileExtras {
    std::string title;
    std::vector<std::string> comments;
    DesignPictures pictures;
};

// A design the chosen format version cannot hold exactly (for instance French knots in a
// version 5 file, a text outside Windows-1252, an odd back stitch point in versions 3 to 5).
class DesignWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The bytes of a design file for design, in the format version of design.MainBlockHeader.
// Header values the version does not store are left out; the colour block header's version
// decides whether thread numbers are written as text (above 0) or as Int32 (0).
std::vector<std::uint8_t> WriteDesignBytes(const cscFile& design,
                                           const DesignFileExtras& extras = {});

void WriteDesignFile(const std::filesystem::path& path, const cscFile& design,
                     const DesignFileExtras& extras = {});

}  // namespace loomgate::testsupport
