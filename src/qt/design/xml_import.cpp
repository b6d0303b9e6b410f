#include "qt/design/xml_import.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/util/base64.h"
#include "core/util/regular_file.h"
#include "qt/util/file_io.h"

namespace loomgate {
namespace {

// What the import takes from the document; everything else is skipped.
struct WrappedDesign {
    bool hasRoot = false;
    bool hasInfo = false;
    QString fileName;                   // empty when Info has no FileName
    std::optional<std::string> base64;  // the Base64 characters of BinaryData, nothing else
};

[[noreturn]] void Fail(const QString& message) { throw XmlImportError(message.toStdString()); }
[[noreturn]] void Fail(const std::string& message) { throw XmlImportError(message); }

std::string SystemMessage(int error) { return std::generic_category().message(error); }

bool IsBase64Character(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'+' || c == u'/';
}

void AppendBase64(QStringView text, std::string& base64) {
    for (const QChar c : text) {
        if (IsBase64Character(c.unicode())) base64 += static_cast<char>(c.unicode());
    }
    // Every 4 characters give 3 bytes; the design's limit bounds the characters kept.
    if (base64.size() / 4 * 3 > kMaxXmlDesignBytes) {
        Fail(std::string(kXmlDesignTooLargeText));
    }
}

static_assert(kMaxXmlDepth == 256 && kMaxXmlFileNameChars == 4096 &&
              kMaxXmlDesignBytes == 268435456);  // as the texts say

// One pass over the whole document, without recursion: the depth is counted and bounded, and
// the text of FileName and BinaryData is gathered from every character token inside them.
WrappedDesign ReadDocument(QIODevice& device) {
    QXmlStreamReader xml(&device);
    WrappedDesign design;
    enum class Capture { None, FileName, BinaryData };
    Capture capture = Capture::None;
    int depth = 0;
    int captureDepth = 0;
    bool inInfo = false;
    bool seenFileName = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (++depth > kMaxXmlDepth) {
                    Fail(std::string(kXmlTooDeepText));
                }
                if (depth == 1) {
                    design.hasRoot = true;
                    break;
                }
                if (capture != Capture::None) break;
                const auto name = xml.qualifiedName();
                if (depth == 2 && !design.hasInfo && name == u"Info") {
                    design.hasInfo = true;
                    inInfo = true;
                } else if (depth == 2 && !design.base64 && name == u"BinaryData") {
                    design.base64.emplace();
                    capture = Capture::BinaryData;
                    captureDepth = depth;
                } else if (depth == 3 && inInfo && !seenFileName && name == u"FileName") {
                    seenFileName = true;
                    capture = Capture::FileName;
                    captureDepth = depth;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (capture != Capture::None && depth == captureDepth) capture = Capture::None;
                if (depth == 2) inInfo = false;
                --depth;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                if (capture == Capture::FileName) {
                    design.fileName += xml.text();
                    if (design.fileName.size() > kMaxXmlFileNameChars) {
                        Fail(std::string(kXmlFileNameTooLongText));
                    }
                } else if (capture == Capture::BinaryData) {
                    AppendBase64(xml.text(), *design.base64);
                }
                break;
            default: break;
        }
    }
    if (xml.hasError()) {
        if (!design.hasRoot && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            Fail(std::string(kXmlMissingRootText));
        Fail(xml.errorString());
    }
    design.fileName = design.fileName.trimmed();
    return design;
}

bool IsDesignExtension(const QString& extension) {
    for (const char* allowed : {".csd", ".pad", ".csc", ".cscp"})
        if (extension.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The name the design is written under: only the last part of `fileName` (folders of both
// kinds, "..", drive letters dropped), `suffix` inserted before the extension.
void NameOf(const QString& fileName, const std::string& suffix, XmlDesign& design) {
    QString name = fileName;
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    name = name.mid(name.lastIndexOf(u':') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (!IsDesignExtension(extension))
        Fail(QStringLiteral("Invalid XML: The file name \"%1\" is not the name of a design file "
                            "(.csd, .pad, .csc or .cscp).")
                 .arg(fileName));
    design.stem = name.left(dot).toStdString() + suffix;
    design.extension = extension.toStdString();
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

XmlDesign ReadXmlDesign(const std::filesystem::path& xmlPath, const std::string& suffix) {
    // Only a regular file is opened: a pipe or a device would never give a document's end.
    std::error_code openError;
    std::FILE* handle = OpenRegularFile(xmlPath, openError).release();
    if (openError == std::errc::invalid_argument) Fail(std::string(kNotRegularFileText));
    if (!handle) Fail(SystemMessage(openError.value()));
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        std::fclose(handle);
        Fail(file.errorString());
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(xmlPath, ec);
    if (!ec && size > kMaxXmlDocumentBytes) {
        Fail(std::string(kXmlDocumentTooLargeText) + " " + std::to_string(size) +
             " bytes, at most " + std::to_string(kMaxXmlDocumentBytes));
    }

    const WrappedDesign wrapped = ReadDocument(file);
    if (!wrapped.hasRoot) Fail(std::string(kXmlMissingRootText));
    if (!wrapped.hasInfo) Fail(std::string(kXmlMissingInfoText));
    if (wrapped.fileName.isEmpty()) Fail(std::string(kXmlMissingFileNameText));
    XmlDesign design;
    NameOf(wrapped.fileName, suffix, design);
    if (!wrapped.base64) Fail(std::string(kXmlMissingBinaryDataText));
    design.bytes = DecodeBase64Lenient(*wrapped.base64);
    if (design.bytes.empty()) Fail(std::string(kXmlNoDataText));
    return design;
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
                staged.Write(design.bytes.data(), design.bytes.size());
                if (staged.CommitNew()) return candidate;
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

QString ImportXmlDesign(const QString& xmlPath, const QString& folder, const QString& suffix) {
    const std::filesystem::path placed =
        UnpackXmlDesign(ToFsPath(xmlPath), ToFsPath(folder), suffix.toStdString());
    return FromFsPath(placed.lexically_normal());
}

}  // namespace loomgate
