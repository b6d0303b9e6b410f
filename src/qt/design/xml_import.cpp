/*
 * Converts the Qt paths to filesystem paths, unpacks the XML design through UnpackXmlDesign, and
 * returns its resulting path, lexically normalised, as a QString.
 */
#include "qt/design/xml_import.h"

#include "qt/util/file_io.h"

namespace loomgate {

QString ImportXmlDesign(const QString& xmlPath, const QString& folder, const QString& suffix) {
    const std::filesystem::path placed =
        UnpackXmlDesign(ToFsPath(xmlPath), ToFsPath(folder), suffix.toStdString());
    return FromFsPath(placed.lexically_normal());
}

}  // namespace loomgate
