/*
 * Checks ImportXmlDesign, which reads an XML wrapper holding a design file name under Info and
 * base64 data under BinaryData. It decodes the data and writes it into a given output folder,
 * under the file name with a suffix inserted before its extension. Each test writes its XML into a
 * temporary folder and imports into a folder two levels below, which does not yet exist. It then
 * inspects the written bytes, the folder's contents, or the exact XmlImportError message. The
 * failure tests also check that the output folder was never created, so every check must pass
 * before anything is written.
 */
#include "qt/design/xml_import.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace loomgate {
namespace {

// This suffix goes between the base name and the extension, so rose.csd is written as
// rose_FromXML.csd.
const QString kSuffix = QStringLiteral("_FromXML");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A marker text stands in for an unreadable path, so a missing file fails the byte comparison
    // instead of ending the test.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Bytes that look nothing like text, so a decoding slip shows.
QByteArray DesignBytes(int count, int seed) {
    QByteArray bytes;
    // A shift-and-xor generator seeded per call: the same count and seed always give the same
    // bytes, and most of them are not printable text.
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
    // Every line ends with CR LF, the last one included, so the importer has to skip these
    // characters. For example, 1000 bytes give 1336 base64 characters, which is 17 full lines and
    // one of 44.
    for (qsizetype i = 0; i < flat.size(); i += 76) out += flat.mid(i, 76) + "\r\n";
    return out;
}

// Builds a complete wrapper: an XML declaration, an Info block with FileName and DateTime, and the
// BinaryData text inserted without escaping.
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
        // The output folder is designs/out below the temporary folder. It is not created here, so
        // tests can check whether the import made it.
        folder_ = temp_.filePath("designs/out");
    }
    QString WriteXml(const QByteArray& xml, const QString& name = "wrapped.xml") {
        const QString path = temp_.filePath(name);
        QFile f(path);
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        return path;
    }
    QString Import(const QByteArray& xml) {
        return ImportXmlDesign(WriteXml(xml), folder_, kSuffix);
    }
    // The message of a failing import; also checks that nothing was written.
    std::string FailureOf(const QByteArray& xml) {
        // A successful import returns a text that cannot match any expected message, so the
        // caller's comparison fails and shows the written path.
        try {
            const QString path = Import(xml);
            return "no error, wrote " + path.toStdString();
        } catch (const XmlImportError& e) {
            EXPECT_FALSE(QFileInfo::exists(folder_))
                << "the output folder was created for a refused document";
            return e.what();
        }
    }
    QStringList FilesIn(const QString& dir) const {
        // Hidden files are listed too, so a leftover dot file would also appear in the
        // comparisons.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir temp_;
    QString folder_;
};

TEST_F(XmlImportTest, WritesTheDecodedDesignBesideTheDocument) {
    // The 1000 random bytes must come out of the line-wrapped base64 unchanged, and the output
    // folder must hold just this one file.
    const QByteArray design = DesignBytes(1000, 1);
    const QString path = Import(Document("rose.csd", WrappedBase64(design)));
    EXPECT_EQ(path, folder_ + "/rose_FromXML.csd");
    EXPECT_EQ(ReadAll(path), design);
    EXPECT_EQ(FilesIn(folder_), QStringList{"rose_FromXML.csd"});
}

TEST_F(XmlImportTest, ImportingAgainReplacesTheFile) {
    Import(Document("rose.csd", WrappedBase64(DesignBytes(5000, 1))));
    // The second design is much shorter, so a file written without truncation would keep trailing
    // bytes of the first one and fail the comparison.
    const QByteArray second = DesignBytes(10, 2);
    const QString path = Import(Document("rose.csd", WrappedBase64(second)));
    EXPECT_EQ(ReadAll(path), second);
    EXPECT_EQ(FilesIn(folder_), QStringList{"rose_FromXML.csd"});
}

TEST_F(XmlImportTest, EmptyBinaryDataWritesAnEmptyFile) {
    // An empty BinaryData element still produces a file, of zero bytes, and .pad is accepted as a
    // design extension.
    EXPECT_EQ(ReadAll(Import("<r><Info><FileName>a.pad</FileName></Info><BinaryData/></r>")),
              QByteArray(""));
}

TEST_F(XmlImportTest, FailuresGiveTheirMessagesWordForWord) {
    // Errors in the XML itself come with the parser's own message. The other cases need a root
    // element, an Info element directly under the root, a non-blank FileName directly under Info,
    // and a BinaryData element directly under the root. All names are case sensitive.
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
    // FailureOf also expects that no output folder exists after each case.
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.xml), c.message) << c.name;
}

TEST_F(XmlImportTest, MissingDocumentFailsWithTheFileSystemMessage) {
    try {
        // A missing input file fails with the system's text for a missing file, and the path is
        // not part of the message.
        ImportXmlDesign(temp_.filePath("absent.xml"), folder_, kSuffix);
        FAIL() << "no error";
    } catch (const XmlImportError& e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
    }
}

// Only the last part of FileName is used, after any slash, backslash or drive colon, with
// surrounding white space trimmed. The file therefore always lands in the given folder. Extensions
// keep their written case, and only the last dot splits the name from the extension.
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
        // The folder is removed before each case, so its listing shows only that case's file.
        QDir(folder_).removeRecursively();
        const QString xml = WriteXml(Document(c.fileName, "QUJD"));
        // The temporary folder is listed before the import, to show that nothing gets written next
        // to the XML.
        const QStringList around = FilesIn(temp_.path());
        const QString path = ImportXmlDesign(xml, folder_, kSuffix);
        EXPECT_EQ(path, folder_ + "/" + c.written) << c.fileName;
        EXPECT_EQ(FilesIn(folder_), QStringList{c.written}) << c.fileName;
        EXPECT_EQ(ReadAll(path), QByteArray("ABC")) << c.fileName;
        EXPECT_EQ(FilesIn(temp_.path()), around) << c.fileName;
        // designs must hold nothing but out, which shows that a name such as ../../evil.csd did
        // not lead out of the output folder.
        EXPECT_EQ(
            QDir(temp_.filePath("designs")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"out"});
    }
}

TEST_F(XmlImportTest, NamesThatAreNotDesignFilesAreRefused) {
    // The refused names have no extension, another extension, an extension with more after it, or
    // a trailing dot, or their last part is empty or a dot pair. The message quotes each name as
    // given.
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
    // The imports above created the folder; removing it lets FailureOf check that the refused
    // documents do not create it.
    QDir(folder_).removeRecursively();
    // A prefix on Info, FileName or BinaryData changes the written name, so that element counts as
    // missing.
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
    // The text of FileName and BinaryData gathers character data from child elements, character
    // references and CDATA, while comments and processing instructions add nothing. This is how
    // the pieces become rose.csd and foobarbaz.
    const QString path = Import(
        "<r><Info><FileName>ro<b>se</b><!-- note -->.csd</FileName></Info>"
        "<BinaryData>&#x5A;m9v<!-- x --><part>YmFy</part><?pi "
        "skipped?><![CDATA[YmF6]]></BinaryData></r>");
    EXPECT_EQ(path, folder_ + "/rose_FromXML.csd");
    EXPECT_EQ(ReadAll(path), QByteArray("foobarbaz"));
}

TEST_F(XmlImportTest, Base64SkipsEverythingOutsideTheAlphabet) {
    // Characters outside the base64 alphabet are dropped before decoding, the "=" included, so
    // padding in the middle does not end the data. A final group of two or three characters yields
    // one or two bytes.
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
    // When an element occurs more than once, the first Info, its first FileName and the first
    // BinaryData are used, and the others are ignored.
    const QString path = Import(
        "<r><Info><FileName>first.csd</FileName><FileName>second.csd</FileName></Info>"
        "<Info><FileName>third.csd</FileName></Info><BinaryData>QUJD</BinaryData><BinaryData>WFla</"
        "BinaryData></r>");
    EXPECT_EQ(path, folder_ + "/first_FromXML.csd");
    EXPECT_EQ(ReadAll(path), QByteArray("ABC"));
}

TEST_F(XmlImportTest, FailedWriteLeavesNoFileBehind) {
    // A folder standing where the output file should go makes the write fail. The folder must be
    // left without files afterwards.
    ASSERT_TRUE(QDir().mkpath(folder_ + "/rose_FromXML.csd"));  // a folder in the way
    try {
        Import(Document("rose.csd", "QUJD"));
        FAIL() << "no error";
    } catch (const XmlImportError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind(
                "Can not write \"" + (folder_ + "/rose_FromXML.csd").toStdString() + "\": ", 0),
            0u)
            << e.what();
    }
    EXPECT_EQ(FilesIn(folder_), QStringList{});
}

TEST_F(XmlImportTest, FolderThatCannotBeCreatedIsReported) {
    // A plain file named designs blocks the creation of designs/out, and the error names the
    // folder that could not be made.
    QFile blocker(temp_.filePath("designs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        Import(Document("rose.csd", "QUJD"));
        FAIL() << "no error";
    } catch (const XmlImportError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Can not create folder \"" + folder_.toStdString() + "\": ", 0),
                  0u)
            << e.what();
    }
}

}  // namespace
}  // namespace loomgate
