// Opening a design as the window opens it: an .xml document is first unpacked by the XML
// import, then the design file is read (or an OXS pattern or a pixel picture, by the extension
// table of core/design/design_formats.h), its colour table built and counted.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/design/design_reader.h"
#include "core/design/xml_design.h"
#include "core/util/atomic_file.h"

namespace loomgate {

struct OpenedDesign {
    // The design file read; for an .xml document the file unpacked from it (or, decoded in
    // memory, the name it would have in the unpack folder).
    std::filesystem::path path;
    cscFile design;
    TStitch model;
    ColorSymbolList colors;
    DesignPictures pictures;
    // What the reading of another program's pattern left out or changed, as sentences for the
    // user ("12 beads are added by hand"); empty for the design program's own files.
    std::vector<std::string> notes;
};

struct OpenDesignOptions {
    // Where an .xml document's design is unpacked; empty: beside the document.
    std::filesystem::path xmlFolder;
    // Decode an .xml document's design in memory and write nothing.
    bool xmlInMemory = false;
    TemporaryFiles* temporaryFiles = nullptr;  // for the unpacked design's temporary file
};

// Reads the design at `path` (unpacking an .xml document first, see PlaceXmlDesign; an .oxs
// document with ReadOxsFile, a .png, .gif or .bmp picture with ReadPixelPicture; any other
// name as a design file), builds its colour table and counts it. Throws the reader's, the
// import's or the colour table's error.
OpenedDesign OpenDesign(const std::filesystem::path& path, const OpenDesignOptions& options = {});

}  // namespace loomgate
