// Unpacking a design wrapped in an XML document: Info/FileName and BinaryData in Base64.
#pragma once

#include <QString>

#include <stdexcept>

namespace loomgate {

class XmlImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the XML document at `xmlPath` and writes the design it carries into `folder` (created
// when missing) as the file-name part of its FileName with `suffix` before the extension
// ("rose.csd" with "_FromXML" gives "rose_FromXML.csd"). Returns the written file's full path.
// Element names are matched exactly on the name as written, among direct children only; an
// element's text is all character data inside it. The file is replaced atomically. Throws
// XmlImportError with the text the user sees; nothing is written then.
QString ImportXmlDesign(const QString& xmlPath, const QString& folder, const QString& suffix);

}  // namespace loomgate
