#include "qt/design/xml_import.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

#include "core/util/base64.h"
#include "qt/util/file_io.h"

namespace loomgate {
namespace {

// What the import takes from the document; everything else is skipped.
struct WrappedDesign {
    bool hasRoot = false;
    bool hasInfo = false;
    QString fileName;  // empty when Info has no FileName
    std::optional<QString> binaryData;
};

[[noreturn]] void Fail(const QString& message) { throw XmlImportError(message.toStdString()); }

// Reads the children of the current element (already entered); `onChild` handles a child
// start element and must consume it (read its text or skip it).
template <typename OnChild>
void ForEachChild(QXmlStreamReader& xml, OnChild onChild) {
    while (xml.readNextStartElement()) onChild();
}

void ReadInfo(QXmlStreamReader& xml, WrappedDesign& design) {
    bool hasFileName = false;
    ForEachChild(xml, [&] {
        if (!hasFileName && xml.qualifiedName() == u"FileName") {
            hasFileName = true;
            design.fileName = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            xml.skipCurrentElement();  // DateTime and anything else
        }
    });
}

WrappedDesign ReadDocument(const QString& xmlPath) {
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly)) Fail(file.errorString());
    QXmlStreamReader xml(&file);
    WrappedDesign design;
    if (xml.readNextStartElement()) {
        design.hasRoot = true;
        ForEachChild(xml, [&] {
            const auto name = xml.qualifiedName();
            if (!design.hasInfo && name == u"Info") {
                design.hasInfo = true;
                ReadInfo(xml, design);
            } else if (!design.binaryData && name == u"BinaryData") {
                design.binaryData = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                xml.skipCurrentElement();
            }
        });
    }
    while (!xml.atEnd() && !xml.hasError()) xml.readNext();  // the rest must be well-formed too
    if (xml.hasError()) {
        if (!design.hasRoot && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            Fail(QStringLiteral("Invalid XML format: Missing root node."));
        Fail(xml.errorString());
    }
    return design;
}

bool IsDesignExtension(const QString& extension) {
    for (const char* allowed : {".csd", ".pad", ".csc", ".cscp"})
        if (extension.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The name the design is written under: only the last part of `fileName` (folders, "..",
// drive letters dropped), `suffix` inserted before the extension.
QString OutputName(const QString& fileName, const QString& suffix) {
    QString name = fileName;
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    name = name.mid(name.lastIndexOf(u':') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (!IsDesignExtension(extension))
        Fail(QStringLiteral("Invalid XML: The file name \"%1\" is not the name of a design file "
                            "(.csd, .pad, .csc or .cscp).")
                 .arg(fileName));
    return name.left(dot) + suffix + extension;
}

}  // namespace

QString ImportXmlDesign(const QString& xmlPath, const QString& folder, const QString& suffix) {
    const WrappedDesign design = ReadDocument(xmlPath);
    if (!design.hasRoot) Fail(QStringLiteral("Invalid XML format: Missing root node."));
    if (!design.hasInfo) Fail(QStringLiteral("Invalid XML format: Missing Info node."));
    if (design.fileName.isEmpty()) Fail(QStringLiteral("Invalid XML: Missing file name."));
    const QString name = OutputName(design.fileName, suffix);
    if (!design.binaryData) Fail(QStringLiteral("Invalid XML format: Missing BinaryData node."));

    const FolderResult made = CreateFolderWithParents(folder);
    if (!made.ok())
        Fail(QStringLiteral("Can not create folder \"%1\": %2").arg(folder, made.message));
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    const std::vector<std::uint8_t> bytes = DecodeBase64Lenient(design.binaryData->toStdString());
    const QString error =
        WriteFileAtomically(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size())));
    if (!error.isEmpty()) Fail(QStringLiteral("Can not write \"%1\": %2").arg(path, error));
    return path;
}

}  // namespace loomgate
