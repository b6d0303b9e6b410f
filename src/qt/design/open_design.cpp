#include "qt/design/open_design.h"

#include <string>

#include "core/design/color_usage.h"
#include "core/design/xml_design.h"

namespace loomgate {

OpenedDesign OpenDesign(const std::filesystem::path& path, const OpenDesignOptions& options) {
    OpenedDesign opened;
    if (!IsXmlDocument(path)) {
        opened.path = path;
        opened.design = ReadDesignFile(path, opened.model, opened.pictures);
    } else {
        const XmlDesign unpacked = ReadXmlDesign(path, kXmlDesignSuffix);
        const std::filesystem::path folder = !options.xmlFolder.empty() ? options.xmlFolder
                                             : path.has_parent_path()   ? path.parent_path()
                                                                      : std::filesystem::path(".");
        opened.path = options.xmlInMemory
                          ? folder / unpacked.fileName()
                          : PlaceXmlDesign(unpacked, folder, options.temporaryFiles);
        // A document named without a folder: its design is named without one too, as a design
        // file named so is ("rose_FromXML.csd", not "./rose_FromXML.csd").
        if (options.xmlFolder.empty() && !path.has_parent_path())
            opened.path = opened.path.filename();
        // The file placed holds these bytes; they are not read back from it.
        opened.design = ReadDesignBytes(unpacked.bytes, opened.model, opened.pictures);
    }
    opened.model.ffilename = opened.path.string();
    BuildColorTable(opened.design, opened.model);
    CountColorUsage(opened.design, opened.model, opened.colors);
    return opened;
}

}  // namespace loomgate
