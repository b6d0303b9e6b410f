// The XML design import with Qt paths; the unpacking itself is the core's (xml_design.h).
#pragma once

#include <QString>

#include "core/design/xml_design.h"

namespace loomgate {

// UnpackXmlDesign with Qt paths (converted with QFile::encodeName / decodeName).
QString ImportXmlDesign(const QString& xmlPath, const QString& folder, const QString& suffix);

}  // namespace loomgate
