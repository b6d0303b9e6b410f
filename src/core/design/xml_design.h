// Unpacking a design wrapped in an XML document: Info/FileName and BinaryData in Base64. Shared
// by the desktop program, loomgate-cli and the page's WebAssembly module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/util/atomic_file.h"
#include "core/util/loomgate_error.h"

namespace loomgate {

// An XML-wrapped design that cannot be read, decoded or unpacked. The text is the one the user
// sees.
class XmlImportError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

// The text put before the extension of a design unpacked from an .xml document.
inline constexpr char kXmlDesignSuffix[] = "_FromXML";

// Larger documents are refused before they are read, larger designs while they are decoded.
inline constexpr std::uintmax_t kMaxXmlDocumentBytes = 536870912;
inline constexpr std::size_t kMaxXmlDesignBytes = 268435456;
// A longer FileName text (in UTF-16 units) is refused.
inline constexpr std::size_t kMaxXmlFileNameChars = 4096;
// Elements nested deeper than this are refused.
inline constexpr int kMaxXmlDepth = 256;
// How many numbered names are tried for the unpacked design.
inline constexpr int kMaxXmlDesignNames = 1000;

// The fixed texts of the import's refusals (untranslated); where a text goes on, the value or
// path follows it.
inline constexpr char kXmlMissingRootText[] = "Invalid XML format: Missing root node.";
inline constexpr char kXmlMissingInfoText[] = "Invalid XML format: Missing Info node.";
inline constexpr char kXmlMissingFileNameText[] = "Invalid XML: Missing file name.";
inline constexpr char kXmlMissingBinaryDataText[] = "Invalid XML format: Missing BinaryData node.";
inline constexpr char kXmlNoDataText[] = "Invalid XML: The BinaryData node holds no data.";
inline constexpr char kXmlTooDeepText[] = "Invalid XML: Elements are nested more than 256 deep.";
inline constexpr char kXmlFileNameTooLongText[] =
    "Invalid XML: The file name is longer than 4096 characters.";
inline constexpr char kXmlDocumentTooLargeText[] = "The XML document is too large:";
inline constexpr char kXmlDesignTooLargeText[] =
    "The design in the XML document is too large: more than 268435456 bytes";
inline constexpr char kXmlCannotCreateFolderText[] = "Cannot create folder";
inline constexpr char kXmlNoFreeNameText[] = "Cannot find a free name for";

// The design carried by a document, decoded in memory.
struct XmlDesign {
    // The name it is unpacked under, split where the numbers of further names go:
    // "rose.csd" with "_FromXML" gives stem "rose_FromXML" and extension ".csd" (UTF-8).
    std::string stem;
    std::string extension;
    std::vector<std::uint8_t> bytes;
    std::string fileName() const { return stem + extension; }
};

// Whether `path` names an XML document (extension ".xml" in any letter case).
bool IsXmlDocument(const std::filesystem::path& path);

// The refusal of a document of `size` bytes: "The XML document is too large: N bytes, at most
// 536870912".
std::string XmlDocumentTooLargeMessage(std::uintmax_t size);

// Decodes the design carried by the document `document` (its bytes, in any encoding the XML
// declaration or byte order mark names); writes nothing. Element names are matched exactly on
// the name as written, among direct children only; an element's text is all character data
// inside it. Only the file-name part of FileName is used (folders of both kinds, "..", drive
// letters dropped) and `suffix` is inserted before its extension. Throws XmlImportError with
// the text the user sees: a document above kMaxXmlDocumentBytes, nested deeper than
// kMaxXmlDepth, a FileName longer than kMaxXmlFileNameChars, not well-formed or missing a
// part, a name that is not a design file's, a BinaryData without any data, or a design above
// kMaxXmlDesignBytes.
XmlDesign DecodeXmlDesign(std::span<const std::uint8_t> document, const std::string& suffix);

// Reads the XML document at `xmlPath` (a regular file; one above kMaxXmlDocumentBytes is refused
// before it is read) and decodes it with DecodeXmlDesign; writes nothing.
XmlDesign ReadXmlDesign(const std::filesystem::path& xmlPath, const std::string& suffix);

// Puts the design into `folder` (created when missing) without destroying any file: the names
// stem + extension, stem + "_2" + extension, stem + "_3" + extension, ... are tried in order;
// the first holding a regular file with exactly the design's bytes is used as it is (nothing
// written), the first with nothing at it is written (temporary file, then a rename that never
// replaces); a name holding anything else (another file, a link, a folder) is passed over.
// Returns the path used. Throws XmlImportError.
std::filesystem::path PlaceXmlDesign(const XmlDesign& design, const std::filesystem::path& folder,
                                     TemporaryFiles* temporaryFiles = nullptr);

// ReadXmlDesign, then PlaceXmlDesign.
std::filesystem::path UnpackXmlDesign(const std::filesystem::path& xmlPath,
                                      const std::filesystem::path& folder,
                                      const std::string& suffix,
                                      TemporaryFiles* temporaryFiles = nullptr);

}  // namespace loomgate
