// Fuzzes the XML design import on whole documents. The document is written into a temporary
// folder, imported into a folder below it, and everything is removed again after each input.
// An import that succeeds must have written exactly one file, directly inside the target folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qt/design/xml_import.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "fuzz_xml_import: %s %s\n", what, qPrintable(detail));
    std::abort();
}

QTemporaryDir& Workspace() {
    static QTemporaryDir dir;
    if (!dir.isValid()) Fail("no temporary folder");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QDir root(Workspace().path());
    const QString xmlPath = root.filePath(QStringLiteral("document.xml"));
    const QString outRoot = root.filePath(QStringLiteral("out"));
    const QString folder = outRoot + QStringLiteral("/designs");
    {
        QFile xml(xmlPath);
        if (!xml.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write", xmlPath);
        xml.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        const QString written =
            loomgate::ImportXmlDesign(xmlPath, folder, QStringLiteral("_FromXML"));
        const QFileInfo info(written);
        if (!info.isFile()) Fail("the reported file does not exist:", written);
        if (info.absolutePath() != QFileInfo(folder).absoluteFilePath())
            Fail("written outside the folder:", written);
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (files.size() != 1) Fail("not exactly one file in the folder:", files.join(u','));
    } catch (const loomgate::XmlImportError& e) {
        // Only a failed write may leave the (then empty) folder behind.
        if (!QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot save")) &&
            QFileInfo::exists(folder))
            Fail("a refused document created the folder:", QString::fromUtf8(e.what()));
    }
    QDir(outRoot).removeRecursively();
    QFile::remove(xmlPath);
    return 0;
}
