#include "core/design/xml_design.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/expect_throw.h"

// The XML design import from a document's bytes, as the page's module uses it; the import from
// and into files is tested with the Qt layer's paths (tests/qt/design/xml_import_test.cpp).
namespace loomgate {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Wrapped(const std::string& fileName) {
    return "<r><Info><FileName>" + fileName + "</FileName></Info><BinaryData>QUJD</BinaryData></r>";
}

std::string FailureOf(const std::vector<std::uint8_t>& document) {
    try {
        const XmlDesign design = DecodeXmlDesign(document, kXmlDesignSuffix);
        return "no error, named " + design.fileName();
    } catch (const XmlImportError& e) {
        return e.what();
    }
}

// UTF-16 with a byte order mark, and Latin-1 by the declaration: the name comes out in UTF-8.
TEST(XmlDesignTest, DocumentsInOtherEncodingsGiveUtf8Names) {
    std::vector<std::uint8_t> utf16 = {0xFF, 0xFE};
    for (const char c : Wrapped("rose.csd")) {
        utf16.push_back(static_cast<std::uint8_t>(c));
        utf16.push_back(0);
    }
    const XmlDesign fromUtf16 = DecodeXmlDesign(utf16, kXmlDesignSuffix);
    EXPECT_EQ(fromUtf16.fileName(), "rose_FromXML.csd");
    EXPECT_EQ(fromUtf16.bytes, Bytes("ABC"));

    const XmlDesign fromLatin1 = DecodeXmlDesign(
        Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Wrapped("ros\xE9.csd")),
        kXmlDesignSuffix);
    EXPECT_EQ(fromLatin1.fileName(), "ros\xC3\xA9_FromXML.csd");
}

TEST(XmlDesignTest, TheNameIsTrimmedOfUnicodeSpacesAndCountedInUtf16Units) {
    EXPECT_EQ(DecodeXmlDesign(Bytes(Wrapped("\xC2\xA0 rose.csd\xE3\x80\x80\n")), "_x").fileName(),
              "rose_x.csd");
    // "é" is one unit, "𝄞" (four bytes in UTF-8) two: 4092 + 4 and 2046 * 2 + 4 units fit.
    std::string e, clef;
    for (int i = 0; i < 4092; ++i) e += "\xC3\xA9";
    for (int i = 0; i < 2046; ++i) clef += "\xF0\x9D\x84\x9E";
    EXPECT_EQ(DecodeXmlDesign(Bytes(Wrapped(e + ".csd")), "").fileName(), e + ".csd");
    EXPECT_EQ(DecodeXmlDesign(Bytes(Wrapped(clef + ".csd")), "").fileName(), clef + ".csd");
    EXPECT_EQ(FailureOf(Bytes(Wrapped(clef + "x.csd"))),
              "Invalid XML: The file name is longer than 4096 characters.");
}

// A name whose bytes are not UTF-8 (the document claims UTF-8 but is not, or refers to a
// surrogate) is imported under a name every text can spell: each stray byte becomes U+FFFD.
TEST(XmlDesignTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"rando\xE9m.csd", "rando" + r + "m_FromXML.csd"},
        {"a\xC0\xAF.csd", "a" + r + r + "_FromXML.csd"},      // overlong "/"
        {"b&#xD800;.csd", "b" + r + r + r + "_FromXML.csd"},  // a surrogate's three bytes
        {"c\xF4\x90\x80\x80.csd", "c" + r + r + r + r + "_FromXML.csd"},           // above U+10FFFF
        {"d\xE2\x82.csd", "d" + r + r + "_FromXML.csd"},                           // cut short
        {"\xC3\xA9\xF0\x9D\x84\x9E.csd", "\xC3\xA9\xF0\x9D\x84\x9E_FromXML.csd"},  // kept
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DecodeXmlDesign(Bytes(Wrapped(name)), kXmlDesignSuffix).fileName(), expected);
    }
}

TEST(XmlDesignTest, ContentBesideTheRootIsRefused) {
    const struct {
        const char* name;
        std::string xml;
        const char* message;
    } cases[] = {
        {"TextBefore", "abc" + Wrapped("a.csd"), "Start tag expected."},
        {"TextAfter", Wrapped("a.csd") + "abc", "Extra content at end of document."},
        {"CdataAfter", Wrapped("a.csd") + "<![CDATA[x]]>", "Extra content at end of document."},
        {"SecondElement", Wrapped("a.csd") + "<r/>", "Extra content at end of document."},
        {"OnlyText", "abc", "Start tag expected."},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf(Bytes(c.xml)), c.message) << c.name;
    // Comments, processing instructions and white space around the root are no content.
    EXPECT_EQ(FailureOf(Bytes("<?xml version=\"1.0\"?>\r\n<!-- a -->\n" + Wrapped("a.csd") +
                              "\n<!-- b --><?pi x?>\n")),
              "no error, named a_FromXML.csd");
}

TEST(XmlDesignTest, ADocumentAboveTheLimitIsRefusedBySize) {
    EXPECT_EQ(XmlDocumentTooLargeMessage(kMaxXmlDocumentBytes + 1),
              "The XML document is too large: 536870913 bytes, at most 536870912");
}

TEST(XmlDesignTest, XmlDocumentsAreKnownByTheirExtension) {
    EXPECT_TRUE(IsXmlDocument("designs/rose.xml"));
    EXPECT_TRUE(IsXmlDocument("ROSE.XmL"));
    EXPECT_FALSE(IsXmlDocument("rose.csd"));
    EXPECT_FALSE(IsXmlDocument("xml"));
    EXPECT_FALSE(IsXmlDocument("rose.xml.csd"));
}

}  // namespace
}  // namespace loomgate
