#include "core/design/xml_design.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/design/design_formats.h"
#include "core/design/windows1252.h"
#include "core/util/base64.h"
#include "core/util/file_names.h"
#include "core/util/file_save_error.h"
#include "core/util/regular_file.h"

namespace loomgate {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw XmlImportError(message); }

static_assert(kMaxXmlDepth == 256 && kMaxXmlFileNameChars == 4096 &&
              kMaxXmlDesignBytes == 268435456);  // as the texts say

// What the import takes from the document; everything else is skipped.
struct WrappedDesign {
    bool hasInfo = false;
    std::string fileName;               // UTF-8; empty when Info has no FileName
    std::optional<std::string> base64;  // the Base64 characters of BinaryData, nothing else
};

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// The length of UTF-8 text in UTF-16 units, the measure of the file name's limit.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;  // outside the Basic Multilingual Plane: a surrogate pair
    }
    return units;
}

// The message of a document pugixml cannot parse, in the words of the usual XML readers.
std::string ParseErrorMessage(const pugi::xml_parse_result& result, std::size_t size) {
    if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
    // The parser ran into the document's end inside an element or a tag.
    if (result.offset + 1 >= static_cast<std::ptrdiff_t>(size)) return "Premature end of document.";
    if (result.status == pugi::status_end_element_mismatch)
        return "Opening and ending tag mismatch.";
    return std::string(result.description()) + ".";
}

// All character data inside `element` in document order, handed to `take` piece by piece;
// walked without recursion.
template <typename Take>
void ForEachText(const pugi::xml_node& element, Take take) {
    pugi::xml_node node = element.first_child();
    while (node && node != element) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            take(std::string_view(node.value()));
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling()) node = node.parent();
        if (node != element) node = node.next_sibling();
    }
}

// Refuses elements nested deeper than the limit; walked without recursion.
void CheckDepth(const pugi::xml_node& document) {
    pugi::xml_node node = document.first_child();
    int depth = 1;  // the level of `node`: the root element is at 1
    while (node) {
        if (node.type() == pugi::node_element && depth > kMaxXmlDepth) Fail(kXmlTooDeepText);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != document && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == document) break;
        node = node.next_sibling();
    }
}

pugi::xml_node ChildNamed(const pugi::xml_node& parent, const char* name) {
    for (const pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    }
    return {};
}

// Whitespace as the file name is trimmed of: ASCII's and Unicode's spaces and line separators.
std::size_t SpaceAt(std::string_view text, std::size_t at, bool backwards) {
    static constexpr std::string_view kSpaces[] = {"\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
                                                   "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                                   "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
                                                   "\u2029", "\u202F", "\u205F", "\u3000"};
    const std::string_view rest = backwards ? text.substr(0, at) : text.substr(at);
    if (!rest.empty()) {
        const char c = backwards ? rest.back() : rest.front();
        if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    }
    for (const std::string_view space : kSpaces) {
        if (backwards ? rest.ends_with(space) : rest.starts_with(space)) return space.size();
    }
    return 0;
}

std::string Trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end) {
        const std::size_t n = SpaceAt(text, begin, false);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        const std::size_t n = SpaceAt(text, end, true);
        if (n == 0) break;
        end -= n;
    }
    return std::string(text.substr(begin, end - begin));
}

WrappedDesign ReadDocument(std::span<const std::uint8_t> bytes) {
    pugi::xml_document document;
    // As a fragment, so that text and elements beside the root stay visible and are refused.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), options);
    if (!parsed) Fail(ParseErrorMessage(parsed, bytes.size()));

    pugi::xml_node root;
    for (const pugi::xml_node node : document.children()) {
        const bool text = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        if (text && Trimmed(node.value()).empty() && node.type() == pugi::node_pcdata) continue;
        if (node.type() == pugi::node_element && !root) {
            root = node;
        } else if (node.type() == pugi::node_element || text) {
            Fail(root ? "Extra content at end of document." : "Start tag expected.");
        }
    }
    if (!root) Fail(kXmlMissingRootText);
    CheckDepth(document);

    WrappedDesign design;
    const pugi::xml_node info = ChildNamed(root, "Info");
    design.hasInfo = bool(info);
    if (const pugi::xml_node fileName = info ? ChildNamed(info, "FileName") : pugi::xml_node()) {
        std::size_t length = 0;
        ForEachText(fileName, [&](std::string_view text) {
            length += Utf16Length(text);
            if (length > kMaxXmlFileNameChars) Fail(kXmlFileNameTooLongText);
            design.fileName += text;
        });
    }
    if (const pugi::xml_node binaryData = ChildNamed(root, "BinaryData")) {
        std::string& base64 = design.base64.emplace();
        ForEachText(binaryData, [&](std::string_view text) {
            for (const char c : text) {
                if (IsBase64Character(c)) base64 += c;
            }
            // Every 4 characters give 3 bytes; the design's limit bounds the characters kept.
            if (base64.size() / 4 * 3 > kMaxXmlDesignBytes) Fail(kXmlDesignTooLargeText);
        });
    }
    // The name becomes a file's name, shown and reported as text: bytes that are not UTF-8 (a
    // document that says UTF-8 but is not, a character reference to a surrogate) must not
    // reach the disk as a name no text can spell.
    design.fileName = Trimmed(ReplaceInvalidUtf8(design.fileName));
    return design;
}

// The name the design is written under: only the last part of `fileName` (folders of both
// kinds, "..", drive letters dropped), `suffix` inserted before the extension.
void NameOf(const std::string& fileName, const std::string& suffix, XmlDesign& design) {
    std::string name = fileName;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (const auto colon = name.rfind(':'); colon != std::string::npos)
        name = name.substr(colon + 1);
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (DesignFormatOfExtension(extension) != DesignFormat::DesignFile)
        Fail("Invalid XML: The file name \"" + fileName + "\" is not the name of a design file (" +
             DesignExtensionsText(DesignFormat::DesignFile) + ").");
    design.stem = name.substr(0, dot) + suffix;
    design.extension = extension;
}

bool HoldsExactly(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
    std::ifstream file(path, std::ios::binary);
    std::vector<char> chunk(65536);
    std::size_t at = 0;
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        if (at + got > bytes.size() ||
            (got > 0 && std::memcmp(chunk.data(), bytes.data() + at, got) != 0)) {
            return false;
        }
        at += got;
    }
    return !file.bad() && at == bytes.size();
}

}  // namespace

bool IsXmlDocument(const std::filesystem::path& path) {
    return DesignFormatOf(path) == DesignFormat::XmlWrapped;
}

std::string XmlDocumentTooLargeMessage(std::uintmax_t size) {
    return std::string(kXmlDocumentTooLargeText) + " " + std::to_string(size) + " bytes, at most " +
           std::to_string(kMaxXmlDocumentBytes);
}

XmlDesign DecodeXmlDesign(std::span<const std::uint8_t> document, const std::string& suffix) {
    if (document.size() > kMaxXmlDocumentBytes) Fail(XmlDocumentTooLargeMessage(document.size()));
    const WrappedDesign wrapped = ReadDocument(document);
    if (!wrapped.hasInfo) Fail(kXmlMissingInfoText);
    if (wrapped.fileName.empty()) Fail(kXmlMissingFileNameText);
    XmlDesign design;
    NameOf(wrapped.fileName, suffix, design);
    if (!wrapped.base64) Fail(kXmlMissingBinaryDataText);
    design.bytes = DecodeBase64Lenient(*wrapped.base64);
    if (design.bytes.empty()) Fail(kXmlNoDataText);
    return design;
}

XmlDesign ReadXmlDesign(const std::filesystem::path& xmlPath, const std::string& suffix) {
    // A document above the limit is refused before anything of it is read.
    std::error_code ec;
    if (std::filesystem::is_regular_file(xmlPath, ec)) {
        const std::uintmax_t size = std::filesystem::file_size(xmlPath, ec);
        if (!ec && size > kMaxXmlDocumentBytes) Fail(XmlDocumentTooLargeMessage(size));
    }
    const ReadFileResult read = ReadRegularFile(xmlPath, kMaxXmlDocumentBytes);
    if (read.tooLarge) Fail(XmlDocumentTooLargeMessage(read.size));
    if (read.error) Fail(read.reason());
    return DecodeXmlDesign(read.bytes, suffix);
}

std::filesystem::path PlaceXmlDesign(const XmlDesign& design, const std::filesystem::path& folder,
                                     TemporaryFiles* temporaryFiles) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && !std::filesystem::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        Fail(std::string(kXmlCannotCreateFolderText) + " \"" + PathText(folder) +
             "\": " + ec.message());
    }

    try {
        for (int n = 1; n <= kMaxXmlDesignNames; ++n) {
            const std::string name =
                design.stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + design.extension;
            const std::filesystem::path candidate = folder / name;
            const auto status = std::filesystem::symlink_status(candidate, ec);
            if (ec && status.type() != std::filesystem::file_type::not_found)
                throw FileSaveError(CannotSaveMessage(candidate, ec));
            if (status.type() == std::filesystem::file_type::not_found) {
                StagedFile staged(candidate, temporaryFiles);
                staged.write(design.bytes.data(), design.bytes.size());
                if (staged.commitNew()) return candidate;
                // Something appeared at the name meanwhile: look at it like any other.
            }
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(candidate, ec)) &&
                HoldsExactly(candidate, design.bytes)) {
                return candidate;
            }
        }
    } catch (const FileSaveError& e) {
        Fail(std::string(e.what()));
    }
    Fail(std::string(kXmlNoFreeNameText) + " \"" + design.fileName() + "\" in \"" +
         PathText(folder) + "\": the first " + std::to_string(kMaxXmlDesignNames) + " are taken");
}

std::filesystem::path UnpackXmlDesign(const std::filesystem::path& xmlPath,
                                      const std::filesystem::path& folder,
                                      const std::string& suffix, TemporaryFiles* temporaryFiles) {
    return PlaceXmlDesign(ReadXmlDesign(xmlPath, suffix), folder, temporaryFiles);
}

}  // namespace loomgate
