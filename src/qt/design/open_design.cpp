#include "qt/design/open_design.h"

#include <string>

#include "core/design/color_usage.h"
#include "core/design/design_formats.h"
#include "core/design/oxs_reader.h"
#include "core/design/xml_design.h"
#include "qt/design/pixel_picture.h"

namespace loomgate {

OpenedDesign OpenDesign(const std::filesystem::path& path, const OpenDesignOptions& options) {
    OpenedDesign opened;
    const DesignFormat format = DesignFormatOf(path);
    if (format == DesignFormat::Oxs) {
        opened.path = path;
        OxsNotes notes;
        opened.design = ReadOxsFile(path, opened.model, notes);
        opened.notes = notes.lines();
    } else if (format == DesignFormat::PixelPicture) {
        opened.path = path;
        opened.design = ReadPixelPicture(path);
    } else if (format != DesignFormat::XmlWrapped) {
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
