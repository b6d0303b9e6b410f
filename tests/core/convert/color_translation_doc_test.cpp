/*
 * Tests the colour translation document: BuildColorTranslationDoc turns a design path, a colour
 * list and a format into text, and WriteColorTranslationDoc saves that text to a file. The
 * byte-for-byte cases fix the layout: a UTF-8 byte order mark, CRLF line ends, the file name
 * without its folders, and one numbered line per colour entry. PES and PEC share lines that carry
 * a "(pesN)" prefix, JEF has no prefix, and DST and EXP list a start and numbered stops instead of
 * machine colours. The remaining tests cover the brand and thread texts on their own, and saving
 * into a temporary folder.
 */
#include "core/convert/color_translation_doc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "core/util/atomic_file.h"
#include "support/expect_throw.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

// On mismatch, names the first differing offset.
void ExpectSameBytes(const std::string& actual, const std::string& expected) {
    // i advances over the common prefix; the function returns silently only when both strings end
    // there, so a string that is a prefix of the other still fails, at the shorter one's size.
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    if (i == actual.size() && i == expected.size()) return;
    // The context starts up to 16 bytes before the difference and spans at most 48 bytes; substr
    // stops at the string's end.
    ADD_FAILURE() << "first difference at offset " << i << " (sizes " << actual.size() << " and "
                  << expected.size() << ")\nactual:   ..." << actual.substr(i > 16 ? i - 16 : 0, 48)
                  << "\nexpected: ..." << expected.substr(i > 16 ? i - 16 : 0, 48);
}

// Builds one colour entry from the fields that the document and the thread texts print.
TStitchColorInfo Entry(int id, const char* threadNo, const char* name, const char* palette,
                       const char* series, const char* orderNumber, const char* origName) {
    TStitchColorInfo c;
    c.Stitch_ID = id;
    c.Stitch_ThreadNo = threadNo;
    c.Stitch_ColorName = name;
    c.Orig_PaletteName = palette;
    c.Orig_PaletteSeries = series;
    c.Orig_OrderNumber = orderNumber;
    c.Orig_ColorName = origName;
    return c;
}

// Shared list: the third entry repeats id 5 and still gets its own line, with palette "B" and
// series "5" printed as "B-5"; the fourth has id -1 and empty machine texts, giving "(pes-1)" and,
// with an empty series, "Madeira-".
const StitchColorList kColors = {
    Entry(5, "015", "Red", "DMC", "Standard", "321", "Red"),
    Entry(20, "900", "Black", "Anchor", "STD", "403", "Black"),
    Entry(5, "015", "Red", "B", "5", "321", "Red"),  // the same colour again, as back stitches
    Entry(-1, "", "", "Madeira", "", "1002", "Snow White"),
};

// Only "Rose.pes" of the path appears; the series "Standard" and "STD" both print the brand alone.
TEST(ColorTranslationDoc, PesLinesByteForByte) {
    const std::string expected =
        "\xEF\xBB\xBF"
        "Embroidery Machine Color Translation Docu for\r\n"
        "Rose.pes\r\n"
        "\r\n"
        "Color shown on machine ---> Color to be used\r\n"
        "\r\n"
        "1. (pes5) Brother Embroidery, 015, Red ---> DMC, 321, Red\r\n"
        "2. (pes20) Brother Embroidery, 900, Black ---> Anchor, 403, Black\r\n"
        "3. (pes5) Brother Embroidery, 015, Red ---> B-5, 321, Red\r\n"
        "4. (pes-1) Brother Embroidery, ,  ---> Madeira-, 1002, Snow White\r\n";
    ExpectSameBytes(BuildColorTranslationDoc("/home/u/designs/Rose.pes", kColors, sffPES),
                    expected);
}

// JEF lines have no "(pesN)" prefix, the series "sTaNdArD" matches case-insensitively, and the
// name's Ü must come out as the UTF-8 bytes C3 9C.
TEST(ColorTranslationDoc, JefLinesByteForByte) {
    const StitchColorList colors = {
        Entry(10, "225", "Red", "DMC", "sTaNdArD", "321", "Red"),
        Entry(65, "267", "Wine", "Ariadna", "Mouline", "3024", "Wine Ü")};
    const std::string expected =
        "\xEF\xBB\xBF"
        "Embroidery Machine Color Translation Docu for\r\n"
        "Rose_02.jef\r\n"
        "\r\n"
        "Color shown on machine ---> Color to be used\r\n"
        "\r\n"
        "1. Janome Embroidery, 225, Red ---> DMC, 321, Red\r\n"
        "2. Janome Embroidery, 267, Wine ---> Ariadna-Mouline, 3024, Wine \xC3\x9C\r\n";
    ExpectSameBytes(BuildColorTranslationDoc("/home/u/Designs/Rose_02.jef", colors, sffJEF),
                    expected);
}

// PEC output equals PES output apart from the file name; 8 is the length of "Rose.pec", so the
// parts before and after the name are compared.
TEST(ColorTranslationDoc, PecTakesThePesLines) {
    const std::string pes = BuildColorTranslationDoc("Rose.pes", kColors, sffPES);
    const std::string pec = BuildColorTranslationDoc("Rose.pec", kColors, sffPEC);
    EXPECT_EQ(pec.substr(0, pec.find("Rose.pec")), pes.substr(0, pes.find("Rose.pes")));
    EXPECT_EQ(pec.substr(pec.find("Rose.pec") + 8), pes.substr(pes.find("Rose.pes") + 8));
}

// DST and EXP hold no colours: the design's thread to load at the start and at each stop.
TEST(ColorTranslationDoc, SewingOrderForFormatsWithoutColors) {
    // The tail shared by DST and EXP: the first entry is "Start" and each later one "Stop k",
    // counting from 1.
    const std::string lines =
        "\r\n"
        "Machine start or stop ---> Color to be used\r\n"
        "\r\n"
        "1. Start ---> DMC, 321, Red\r\n"
        "2. Stop 1 ---> Anchor, 403, Black\r\n"
        "3. Stop 2 ---> B-5, 321, Red\r\n"
        "4. Stop 3 ---> Madeira-, 1002, Snow White\r\n";
    ExpectSameBytes(BuildColorTranslationDoc("/d/Rose_3.dst", kColors, sffDST),
                    "\xEF\xBB\xBF"
                    "Embroidery Machine Thread List in Sewing Order for\r\n"
                    "Rose_3.dst\r\n" +
                        lines);
    ExpectSameBytes(BuildColorTranslationDoc("Rose.exp", kColors, sffEXP),
                    "\xEF\xBB\xBF"
                    "Embroidery Machine Thread List in Sewing Order for\r\n"
                    "Rose.exp\r\n" +
                        lines);
}

TEST(ColorTranslationDoc, StitchersOwnThreadFollowsTheDesignsThread) {
    StitchColorList colors = {Entry(5, "015", "Red", "DMC", "Standard", "321", "Red"),
                              Entry(20, "900", "Black", "Anchor", "STD", "403", "Black")};
    // Only the text fields of the stitcher's thread are printed; the colour and the number after
    // it do not appear.
    colors[0].ownThread = OwnThread{"Isacord", "1902", "Poinsettia", 0xFFC2002Au, 4.2};
    // The thread adds a third column to the heading and to its own line only; the second line
    // keeps two columns.
    const std::string expected =
        "\xEF\xBB\xBF"
        "Embroidery Machine Color Translation Docu for\r\n"
        "Rose.pes\r\n"
        "\r\n"
        "Color shown on machine ---> Color to be used ---> Your thread\r\n"
        "\r\n"
        "1. (pes5) Brother Embroidery, 015, Red ---> DMC, 321, Red ---> Isacord, 1902, "
        "Poinsettia\r\n"
        "2. (pes20) Brother Embroidery, 900, Black ---> Anchor, 403, Black\r\n";
    ExpectSameBytes(BuildColorTranslationDoc("Rose.pes", colors, sffPES), expected);
}

// Two heading lines, a blank line, the column line, another blank line and one entry make six
// CRLF-ended lines.
TEST(ColorTranslationDoc, OneColorBlockGivesSixLines) {
    const std::string doc = BuildColorTranslationDoc("a.pes", {kColors[0]}, sffPES);
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = doc.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 6u);
    EXPECT_EQ(doc.substr(doc.size() - 2), "\r\n");
    // The first line feed must sit right after the first carriage return, so no bare LF ends an
    // earlier line.
    EXPECT_EQ(doc.find('\n'), doc.find("\r\n") + 1);
}

TEST(ThreadBrandText, StandardSeriesPrintsTheBrandAlone) {
    // Only "standard" or "std", in any case, drop the series; a trailing blank or extra letters
    // keep it, and an empty series leaves a trailing hyphen.
    const std::pair<const char*, const char*> rows[] = {
        {"standard", "DMC"},  {"STANDARD", "DMC"},
        {"Std", "DMC"},       {"sTd", "DMC"},
        {"", "DMC-"},         {"5", "DMC-5"},
        {"std ", "DMC-std "}, {"Standards", "DMC-Standards"}};
    for (auto [series, brand] : rows) {
        EXPECT_EQ(ThreadBrandText(Entry(1, "", "", "DMC", series, "", "")), brand) << series;
    }
}

// The machine's thread "number name" and the design's "palette number name", as the window and
// the worksheet show them: empty parts leave no stray blank.
TEST(ThreadTexts, EmptyPartsAreLeftOut) {
    const struct {
        TStitchColorInfo color;
        const char* machine;
        const char* design;
    } rows[] = {
        {Entry(1, "2000", "Black", "DMC", "std", "310", "Black"), "2000 Black", "DMC 310 Black"},
        {Entry(1, "", "Black", "", "", "310", ""), "Black", "310"},
        {Entry(1, "2000", "", "DMC", "", "", "Light Coral"), "2000", "DMC Light Coral"},
        {Entry(1, "", "", "", "", "", ""), "", ""}};
    // MachineThreadText joins thread number and name, DesignThreadText joins palette, order number
    // and original name, with single blanks only between present parts; the series never appears
    // in either.
    for (const auto& row : rows) {
        EXPECT_EQ(MachineThreadText(row.color), row.machine);
        EXPECT_EQ(DesignThreadText(row.color), row.design);
    }
}

class ColorTranslationDocFile : public ::testing::Test {
  protected:
    // Reads in binary so the CRLF bytes compare unchanged.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    testsupport::TempFolder tempFolder_{"loomgate_doc"};
    // Initialised after tempFolder_ because it is declared after it; swapping the two members
    // would read an unbuilt folder.
    const std::filesystem::path dir_ = tempFolder_.path();
};

TEST_F(ColorTranslationDocFile, ReplacesAnExistingFileWithTheDocument) {
    const auto doc = dir_ / "Rose_pes.txt";
    // The old content is longer than the new document, so any leftover tail would show up in the
    // comparison.
    std::ofstream(doc) << "an older, longer document that must disappear entirely";
    WriteColorTranslationDoc(doc.string(), (dir_ / "Rose.pes").string(), kColors, sffPES);
    ExpectSameBytes(Read(doc), BuildColorTranslationDoc("Rose.pes", kColors, sffPES));
    // Nothing but the document is left in the folder.
    std::size_t files = 0;
    // Counts every folder entry, so a temporary or backup file left beside the document fails the
    // test.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(ColorTranslationDocFile, MissingFolderIsReported) {
    const auto doc = dir_ / "missing" / "Rose_jef.txt";
    // Saving into a folder that does not exist throws FileSaveError whose message quotes the path
    // and the system's text for ENOENT.
    EXPECT_THROW_MESSAGE(
        WriteColorTranslationDoc(doc.string(), "Rose.jef", kColors, sffJEF), FileSaveError,
        "Cannot save \"" + doc.string() + "\": " + std::generic_category().message(ENOENT));
    // A failed save leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(doc));
}

}  // namespace
}  // namespace loomgate
