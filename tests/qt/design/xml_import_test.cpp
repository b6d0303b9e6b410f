/*
 * Tests the import of a design wrapped in an XML document: an Info/FileName element gives the name
 * and a BinaryData element holds the bytes in base64. ImportXmlDesign reads and checks the
 * document, decodes the bytes and writes them into the given folder under the file's stem plus a
 * suffix plus its extension, returning the path written. ReadXmlDesign does the same checks but
 * writes nothing. The fixture's output folder is not created in SetUp, so FailureOf can prove that
 * a refused document leaves no folder behind. Other tests cover naming, never replacing existing
 * entries, nesting and size limits, namespaces, base64 leniency and the exact error texts.
 */
#include "qt/design/xml_import.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <system_error>

#include "qt/util/file_io.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

// Appended to the stem, before the extension: "rose.csd" becomes "rose_FromXML.csd".
const QString kSuffix = QStringLiteral("_FromXML");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // The marker differs from any empty file, so a missing file fails the comparison instead of
    // matching empty contents.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Bytes that look nothing like text, so a decoding slip shows.
QByteArray DesignBytes(int count, int seed) {
    // A xorshift generator (shifts 13, 17, 5) started from a fixed value plus the seed. Equal
    // seeds give equal bytes, and different seeds give different designs.
    QByteArray bytes;
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int i = 0; i < count; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        bytes.append(static_cast<char>(x & 0xFF));
    }
    return bytes;
}

// Base64 with a line break every 76 characters, as wrappers usually write it.
QByteArray WrappedBase64(const QByteArray& bytes) {
    const QByteArray flat = bytes.toBase64();
    QByteArray out;
    // The CR LF after each 76-character line must be skipped by the decoder.
    for (qsizetype i = 0; i < flat.size(); i += 76) out += flat.mid(i, 76) + "\r\n";
    return out;
}

// The file name and base64 go in raw, unescaped, so callers can inject markup, control characters
// or bytes that are not UTF-8.
QByteArray Document(const QByteArray& fileName, const QByteArray& base64) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DesignExport>\n  <Info>\n    <FileName>" +
           fileName +
           "</FileName>\n    <DateTime>2025-01-31 14:05:09</DateTime>\n  </Info>\n  <BinaryData>" +
           base64 + "</BinaryData>\n</DesignExport>\n";
}

class XmlImportTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        // Two levels below the temporary folder, so the import has to create both.
        folder_ = temp_.filePath("designs/out");
    }
    QString WriteXml(const QByteArray& xml, const QString& name = "wrapped.xml") {
        const QString path = temp_.filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. Truncate lets the same name be rewritten for each case.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        return path;
    }
    QString Import(const QByteArray& xml) {
        return ImportXmlDesign(WriteXml(xml), folder_, kSuffix);
    }
    // The message of a failing import; also checks that nothing was written.
    std::string FailureOf(const QByteArray& xml) {
        try {
            const QString path = Import(xml);
            return "no error, wrote " + path.toStdString();
        } catch (const XmlImportError& e) {
            EXPECT_FALSE(QFileInfo::exists(folder_))
                << "the output folder was created for a refused document";
            // what() is returned so callers can compare the message word for word.
            return e.what();
        }
    }
    QStringList FilesIn(const QString& dir) const {
        // Hidden is included so that a leftover hidden temporary file from a write would also be
        // seen.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir temp_;
    QString folder_;
};

TEST_F(XmlImportTest, WritesTheDecodedDesignBesideTheDocument) {
    const QByteArray design = DesignBytes(1000, 1);
    const QString path = Import(Document("rose.csd", WrappedBase64(design)));
    EXPECT_EQ(path, folder_ + "/rose_FromXML.csd");
    EXPECT_EQ(ReadAll(path), design);
    EXPECT_EQ(FilesIn(folder_), QStringList{"rose_FromXML.csd"});

    // A name that is not UTF-8 is written under the name the import reports.
    const QString odd = Import(Document("rando\xE9m.csd", WrappedBase64(design)));
    EXPECT_EQ(odd, folder_ + QString::fromUtf8("/rando\uFFFDm_FromXML.csd"));
    EXPECT_EQ(ReadAll(odd), design);
}

// Unpacking never destroys a file: the same design reuses its file, anything else at a name is
// passed over for the next number.
TEST_F(XmlImportTest, NamesAreTriedInOrderAndNothingIsReplaced) {
    // Candidates are "rose_FromXML.csd", then "_2", "_3" and so on, before the extension.
    const QByteArray design = DesignBytes(5000, 1);
    const QByteArray xml = Document("rose.csd", WrappedBase64(design));
    const QString first = Import(xml);
    EXPECT_EQ(first, folder_ + "/rose_FromXML.csd");
    const QDateTime written = QFileInfo(first).lastModified();
    // The same design again: the file is used as it is, nothing is written.
    EXPECT_EQ(Import(xml), first);
    // An unchanged modification time shows that the file was only compared, not rewritten.
    EXPECT_EQ(QFileInfo(first).lastModified(), written);
    EXPECT_EQ(FilesIn(folder_), QStringList{"rose_FromXML.csd"});

    // A different design goes to the next free name; a link, a folder and another file at the
    // following names are passed over and left as they are.
    const QByteArray second = DesignBytes(10, 2);
    const QString outside = temp_.filePath("outside.csd");
    QFile victim(outside);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // _2 is a link to a file outside the folder; following it would overwrite "keep".
    ASSERT_TRUE(QFile::link(outside, folder_ + "/rose_FromXML_2.csd"));
    ASSERT_TRUE(QDir().mkpath(folder_ + "/rose_FromXML_3.csd"));
    QFile other(folder_ + "/rose_FromXML_4.csd");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // _4 holds bytes that start like the new design but are one longer, so a prefix match must not
    // count as the same design.
    other.write(second + "x");
    other.close();
    const QString path = Import(Document("rose.csd", WrappedBase64(second)));
    EXPECT_EQ(path, folder_ + "/rose_FromXML_5.csd");
    EXPECT_EQ(ReadAll(path), second);
    EXPECT_EQ(ReadAll(first), design);
    EXPECT_EQ(ReadAll(outside), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(folder_ + "/rose_FromXML_2.csd").isSymLink());
    EXPECT_EQ(ReadAll(folder_ + "/rose_FromXML_4.csd"), second + "x");
    // And again: the fifth name now holds exactly these bytes.
    EXPECT_EQ(Import(Document("rose.csd", WrappedBase64(second))), path);
    // The full listing, including hidden and system entries, shows that no temporary file is left
    // over.
    EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                      QDir::System),
              (QStringList{"rose_FromXML.csd", "rose_FromXML_2.csd", "rose_FromXML_3.csd",
                           "rose_FromXML_4.csd", "rose_FromXML_5.csd"}));
}

TEST_F(XmlImportTest, ADocumentWithoutDataIsRefused) {
    const struct {
        const char* name;
        QByteArray binaryData;
    } cases[] = {
        {"EmptyElement", "<BinaryData/>"},
        {"OnlySpace", "<BinaryData>\r\n  </BinaryData>"},
        {"NoBase64", "<BinaryData>!!!! ****</BinaryData>"},
        {"OneCharacter", "<BinaryData>Q===</BinaryData>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf("<r><Info><FileName>a.pad</FileName></Info>" + c.binaryData + "</r>"),
                  "Invalid XML: The BinaryData node holds no data.")
            << c.name;
    }
}

TEST_F(XmlImportTest, DeepNestingIsRefusedWithAMessage) {
    auto nested = [](int depth) {
        QByteArray open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<b>";
            close += "</b>";
        }
        return open + "x" + close;
    };
    // Root, Info and FileName are three levels: 253 more reach the limit.
    const QString path = Import("<r><Info><FileName>a" + nested(253) +
                                ".csd</FileName></Info>"
                                "<BinaryData>QUJD</BinaryData></r>");
    EXPECT_EQ(path, folder_ + "/ax_FromXML.csd");
    // Cleared so that FailureOf's check that the folder does not exist can hold.
    QDir(folder_).removeRecursively();
    // 257 levels and 60,000 levels, inside FileName, inside BinaryData and elsewhere.
    for (int depth : {257, 60000}) {
        // depth - 3 inside FileName, depth - 2 inside BinaryData under the root, and depth - 1
        // directly under the root: each totals depth levels. 60000 checks that very deep input
        // gets the same message.
        EXPECT_EQ(FailureOf("<r><Info><FileName>a" + nested(depth - 3) +
                            ".csd</FileName></Info><BinaryData>QUJD</BinaryData></r>"),
                  "Invalid XML: Elements are nested more than 256 deep.")
            << depth;
        EXPECT_EQ(FailureOf("<r><Info><FileName>a.csd</FileName></Info><BinaryData>" +
                            nested(depth - 2) + "</BinaryData></r>"),
                  "Invalid XML: Elements are nested more than 256 deep.")
            << depth;
        EXPECT_EQ(
            FailureOf("<r>" + nested(depth - 1) +
                      "<Info><FileName>a.csd</FileName></Info><BinaryData>QUJD</BinaryData></r>"),
            "Invalid XML: Elements are nested more than 256 deep.")
            << depth;
    }
}

TEST_F(XmlImportTest, ADocumentAboveTheLimitIsRefusedBeforeItIsRead) {
    const QString xml = WriteXml("<r/>");
    // 536870912 is 512 MiB; the file is one byte over. The size alone decides, before any byte is
    // read.
    ASSERT_TRUE(QFile::resize(xml, 536870913));  // sparse: nothing of it is read
    EXPECT_THROW_MESSAGE(ImportXmlDesign(xml, folder_, kSuffix), XmlImportError,
                         "The XML document is too large: 536870913 bytes, at most 536870912");
    EXPECT_FALSE(QFileInfo::exists(folder_));
}

TEST_F(XmlImportTest, AVeryLongFileNameIsRefused) {
    // Read without writing: no file system holds such a name.
    const XmlDesign longest = ReadXmlDesign(
        ToFsPath(WriteXml(Document(QByteArray(4092, 'n') + ".csd", "QUJD"))), "_FromXML");
    EXPECT_EQ(longest.fileName(), std::string(4092, 'n') + "_FromXML.csd");
    EXPECT_EQ(FailureOf(Document(QByteArray(4093, 'n') + ".csd", "QUJD")),
              "Invalid XML: The file name is longer than 4096 characters.");
}

TEST_F(XmlImportTest, ReadingAloneWritesNothing) {
    const XmlDesign design = ReadXmlDesign(ToFsPath(WriteXml(Document("../x/rose.cscp", "QUJD"))),
                                           kSuffix.toStdString());
    EXPECT_EQ(design.fileName(), "rose_FromXML.cscp");
    EXPECT_EQ(design.bytes, (std::vector<std::uint8_t>{'A', 'B', 'C'}));
    EXPECT_EQ(FilesIn(temp_.path()), QStringList{"wrapped.xml"});
    EXPECT_FALSE(QFileInfo::exists(folder_));
}

TEST_F(XmlImportTest, FailuresGiveTheirMessagesWordForWord) {
    const struct {
        const char* name;
        QByteArray xml;
        const char* message;
    } cases[] = {
        {"EmptyFile", "", "Invalid XML format: Missing root node."},
        {"OnlyProlog", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n",
         "Invalid XML format: Missing root node."},
        {"NoInfo", "<r><BinaryData>QQ==</BinaryData></r>",
         "Invalid XML format: Missing Info node."},
        {"InfoNotUnderRoot", "<r><x><Info><FileName>a.csd</FileName></Info></x><BinaryData/></r>",
         "Invalid XML format: Missing Info node."},
        {"InfoIsCaseSensitive", "<r><info><FileName>a.csd</FileName></info><BinaryData/></r>",
         "Invalid XML format: Missing Info node."},
        {"NoFileName", "<r><Info><DateTime>x</DateTime></Info><BinaryData/></r>",
         "Invalid XML: Missing file name."},
        {"EmptyInfo", "<r><Info/><BinaryData/></r>", "Invalid XML: Missing file name."},
        {"BlankFileName", "<r><Info><FileName> \n\t </FileName></Info><BinaryData/></r>",
         "Invalid XML: Missing file name."},
        {"FileNameNotUnderInfo", "<r><Info/><FileName>a.csd</FileName><BinaryData/></r>",
         "Invalid XML: Missing file name."},
        {"BinaryDataInsideInfo",
         "<r><Info><FileName>a.csd</FileName><BinaryData>QQ==</BinaryData></Info></r>",
         "Invalid XML format: Missing BinaryData node."},
        {"NoBinaryData", "<r><Info><FileName>a.csd</FileName></Info></r>",
         "Invalid XML format: Missing BinaryData node."},
        {"Truncated", "<r><Info><FileName>a.csd</FileName></Info><BinaryData>QQ==",
         "Premature end of document."},
        {"TwoRoots", "<r><Info><FileName>a.csd</FileName></Info><BinaryData/></r><r/>",
         "Extra content at end of document."},
        {"Mismatched", "<r><Info></r>", "Opening and ending tag mismatch."},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.xml), c.message) << c.name;
}

TEST_F(XmlImportTest, MissingDocumentFailsWithTheFileSystemMessage) {
    // The text is the operating system's message for the failed open, passed on unchanged.
    EXPECT_THROW_MESSAGE(ImportXmlDesign(temp_.filePath("absent.xml"), folder_, kSuffix),
                         XmlImportError, "No such file or directory");
}

TEST_F(XmlImportTest, OnlyTheFileNamePartIsUsedInsideTheGivenFolder) {
    const struct {
        const char* fileName;
        const char* written;
    } cases[] = {
        {"rose.csd", "rose_FromXML.csd"},
        {"  rose.csd \r\n", "rose_FromXML.csd"},
        {"../../evil.csd", "evil_FromXML.csd"},
        {"..\\..\\evil.csc", "evil_FromXML.csc"},
        {"C:\\Designs\\rose.PAD", "rose_FromXML.PAD"},
        {"/etc/rose.cscp", "rose_FromXML.cscp"},
        {"C:rose.CsCp", "rose_FromXML.CsCp"},
        {"my.rose.csd", "my.rose_FromXML.csd"},
        {".csd", "_FromXML.csd"},
    };
    for (const auto& c : cases) {
        QDir(folder_).removeRecursively();
        const QString xml = WriteXml(Document(c.fileName, "QUJD"));
        const QStringList around = FilesIn(temp_.path());
        const QString path = ImportXmlDesign(xml, folder_, kSuffix);
        EXPECT_EQ(path, folder_ + "/" + c.written) << c.fileName;
        EXPECT_EQ(FilesIn(folder_), QStringList{c.written}) << c.fileName;
        EXPECT_EQ(ReadAll(path), QByteArray("ABC")) << c.fileName;
        // Nothing is written beside the document, and "designs" holds only "out", so no name can
        // escape the folder.
        EXPECT_EQ(FilesIn(temp_.path()), around) << c.fileName;
        EXPECT_EQ(
            QDir(temp_.filePath("designs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"out"});
    }
}

TEST_F(XmlImportTest, NamesThatAreNotDesignFilesAreRefused) {
    for (const char* fileName :
         {"rose", "rose.txt", "..", "designs/", "rose.csd.exe", "rose.csd.", "C:", "rose.csdx"}) {
        EXPECT_EQ(FailureOf(Document(fileName, "QUJD")),
                  std::string("Invalid XML: The file name \"") + fileName +
                      "\" is not the name of a design file (.csd, .pad, .csc or .cscp).");
    }
}

TEST_F(XmlImportTest, NamesAreMatchedAsWrittenWithNamespaces) {
    const QByteArray body = "<Info><FileName>a.csd</FileName></Info><BinaryData>QUJD</BinaryData>";
    // A default namespace does not hide the names; the root's own name does not matter.
    EXPECT_EQ(ReadAll(Import("<r xmlns=\"urn:x\">" + body + "</r>")), QByteArray("ABC"));
    EXPECT_EQ(ReadAll(Import("<q:Export xmlns:q=\"urn:q\">" + body + "</q:Export>")),
              QByteArray("ABC"));
    // Cleared because the failing imports below require that the folder does not exist.
    QDir(folder_).removeRecursively();
    EXPECT_EQ(
        FailureOf(
            "<r "
            "xmlns:p=\"urn:p\"><p:Info><p:FileName>a.csd</p:FileName></p:Info><BinaryData/></r>"),
        "Invalid XML format: Missing Info node.");
    EXPECT_EQ(
        FailureOf(
            "<r xmlns:p=\"urn:p\"><Info><p:FileName>a.csd</p:FileName></Info><BinaryData/></r>"),
        "Invalid XML: Missing file name.");
    EXPECT_EQ(
        FailureOf(
            "<r xmlns:p=\"urn:p\"><Info><FileName>a.csd</FileName></Info><p:BinaryData/></r>"),
        "Invalid XML format: Missing BinaryData node.");
}

TEST_F(XmlImportTest, TextIsAllCharacterDataInsideTheElement) {
    // The text of an element joins all character data below it, including child elements,
    // character references and CDATA, while comments and processing instructions add nothing.
    // "&#x5A;m9v", "YmFy" and "YmF6" decode to "foobarbaz".
    const QString path = Import(
        "<r><Info><FileName>ro<b>se</b><!-- note -->.csd</FileName></Info>"
        "<BinaryData>&#x5A;m9v<!-- x --><part>YmFy</part><?pi "
        "skipped?><![CDATA[YmF6]]></BinaryData></r>");
    EXPECT_EQ(path, folder_ + "/rose_FromXML.csd");
    EXPECT_EQ(ReadAll(path), QByteArray("foobarbaz"));
}

TEST_F(XmlImportTest, Base64SkipsEverythingOutsideTheAlphabet) {
    const struct {
        const char* base64;
        QByteArray bytes;
    } cases[] = {
        {"Zm9v\nYmFy", "foobar"},
        {"Zm9vYg", "foob"},      // last group of 2: one byte, no padding needed
        {"Zm9vYmE", "fooba"},    // last group of 3: two bytes
        {"Zg==Zg==", "f\x06`"},  // "=" is skipped like any other outside character
        {" Z m 9 v * Y - g = ", "foob"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(Import(Document("a.csd", c.base64))), c.bytes) << c.base64;
}

TEST_F(XmlImportTest, TheFirstMatchingElementCounts) {
    // Later Info, FileName and BinaryData elements are ignored; "WFla" would give other bytes.
    const QString path = Import(
        "<r><Info><FileName>first.csd</FileName><FileName>second.csd</FileName></Info>"
        "<Info><FileName>third.csd</FileName></Info><BinaryData>QUJD</BinaryData><BinaryData>WFla</"
        "BinaryData></r>");
    EXPECT_EQ(path, folder_ + "/first_FromXML.csd");
    EXPECT_EQ(ReadAll(path), QByteArray("ABC"));
}

TEST_F(XmlImportTest, FailedWriteLeavesNoFileBehind) {
    // 250 + 8 + 4 = 262 characters, beyond the usual 255 that a file system allows for a name, so
    // creating the file fails with ENAMETOOLONG.
    const QByteArray stem(250, 'r');  // with "_FromXML" too long for the folder
    EXPECT_THROW_MESSAGE(Import(Document(stem + ".csd", "QUJD")), XmlImportError,
                         "Cannot save \"" + (folder_ + "/" + stem + "_FromXML.csd").toStdString() +
                             "\": " + std::make_error_code(std::errc::filename_too_long).message());
    // The failed write must not leave a partial or temporary file.
    EXPECT_EQ(FilesIn(folder_), QStringList{});
}

TEST_F(XmlImportTest, FolderThatCannotBeCreatedIsReported) {
    // A file named "designs" stops "designs/out" from being created.
    QFile blocker(temp_.filePath("designs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        Import(Document("rose.csd", "QUJD"));
        FAIL() << "no error";
    } catch (const XmlImportError& e) {
        // rfind with position 0 tests only for a prefix, because the reason after the colon
        // depends on the system.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Cannot create folder \"" + folder_.toStdString() + "\": ", 0),
                  0u)
            << e.what();
    }
}

}  // namespace
}  // namespace loomgate
