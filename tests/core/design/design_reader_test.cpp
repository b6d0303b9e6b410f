/*
 * Checks the design-file reader against two independent sources of truth. A parameterised test
 * writes a random design for each format version from 0 to 10 through the test-support writer. It
 * reads each one back field by field and checks which blocks that version carries. Hand-built byte
 * sequences for versions 0, 5 and 10 pin the layout without the writer, and two of them are also
 * compared byte for byte with the writer's output. FirstDifference turns a byte mismatch into a
 * readable message, and Picture makes filled pictures whose contents depend on a seed.
 */
#include "core/design/design_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "hand_bytes.h"
#include "support/design_compare.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"

namespace loomgate {
namespace {

using handbytes::Bytes;
using handbytes::Prologue;
using testsupport::DescribeDesignDifference;
using testsupport::DesignFileExtras;
using testsupport::MakeRandomDesign;
using testsupport::WriteDesignBytes;

// Compares the common prefix first and sizes only after it, so {1,2,3} against {1,5} gives "first
// difference at offset 1: 2 != 5", {1,2} against {1,2,3} gives "sizes differ: 2 != 3", and equal
// buffers give the empty string that the tests compare with "".
std::string FirstDifference(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return "first difference at offset " + std::to_string(i) + ": " + std::to_string(a[i]) +
                   " != " + std::to_string(b[i]);
        }
    }
    if (a.size() != b.size()) {
        return "sizes differ: " + std::to_string(a.size()) + " != " + std::to_string(b.size());
    }
    return "";
}

// Builds a w by h picture with w*h pixels in row order, each the seed times a fixed factor plus
// the pixel's index with unsigned wrap-around, so different seeds and neighbouring pixels get
// different values.
DesignPicture Picture(std::int32_t w, std::int32_t h, std::uint32_t seed) {
    DesignPicture p{w, h, {}};
    for (std::int32_t i = 0; i < w * h; ++i) p.pixels.push_back(seed * 2654435761u + i);
    return p;
}

// ---- Every format version's layout: our writer's file reads back field by field.

class DesignFileVersion : public ::testing::TestWithParam<int> {};

TEST_P(DesignFileVersion, RoundTripsEveryField) {
    const int v = GetParam();
    testsupport::RandomDesignOptions options;
    options.version = v;
    cscFile design = MakeRandomDesign(100 + v, 7, 5, 6, options);
    DesignFileExtras extras;
    // Title and comments exist only from version 5 on, so earlier versions keep the extras empty
    // and expect an empty model title and comment list.
    if (v >= 5) {
        extras.title = "Ros\xC3\xA9 \xE2\x82\xAC";  // "Rosé €"
        extras.comments = {"first line", "", "third \xC5\x93"};
    }
    // Picture blocks exist from version 8 on; the original picture is 7 by 5 while its header says
    // 70 by 50, so a reader that sized it from the header would fail the picture comparison below.
    if (v >= 8) {
        design.origPictureAvailable = 1;
        design.origPictureWidth =
            70;  // not the size used: the source picture has the design's size
        design.origPictureHeight = 50;
        design.ghostPictureAvailable = 2;
        design.ghostPictureWidth = 3;
        design.ghostPictureHeight = 2;
        extras.pictures.OriginalDownsizedBitmap = Picture(7, 5, 1);
        extras.pictures.GhostBitmap = Picture(3, 2, 2);
    }
    const auto bytes = WriteDesignBytes(design, extras);

    TStitch model;
    // The pictures start with small 1 by 1 and 1 by 2 contents so that versions without picture
    // blocks can be shown to leave them untouched, while versions 8 and up must replace them.
    const DesignPictures before{Picture(1, 1, 9), Picture(1, 2, 8)};
    DesignPictures pictures = before;
    const cscFile read = ReadDesignBytes(bytes, model, pictures);

    EXPECT_EQ(DescribeDesignDifference(read, design), "");
    EXPECT_EQ(model.Title, extras.title);
    EXPECT_EQ(model.comment, extras.comments);
    if (v >= 8) {
        EXPECT_EQ(pictures.OriginalDownsizedBitmap, extras.pictures.OriginalDownsizedBitmap);
        EXPECT_EQ(pictures.GhostBitmap, extras.pictures.GhostBitmap);
    } else {
        EXPECT_EQ(pictures, before);  // a file without pictures leaves them as they were
    }
    // What each version holds (independent of the fixture's choices).
    EXPECT_EQ(read.SaveDateTime == "30.12.1899 00:00:00", v < 10);
    // Each check ties a field's presence to the version that adds its block: quarter stitches from
    // 4, grid from 7, background from 2, back stitches from 3, French knots from 6 and the colour
    // palette text from 9.
    EXPECT_EQ(read.QuarterStitchesPixels.empty(), v < 4);
    EXPECT_EQ(read.designGrid != 0, v >= 7);
    EXPECT_EQ(read.bg != 0, v >= 2);
    EXPECT_EQ(read.BackStitches.empty(), v < 3);
    EXPECT_EQ(read.frenchKnots.empty(), v < 6);
    EXPECT_EQ(read.Colors.at(0).colorPalette.empty(), v < 9);
    EXPECT_FALSE(read.Rhodes.empty());
}

// Range(0, 11) excludes its upper bound, so versions 0 to 10 run, named V0 to V10.
INSTANTIATE_TEST_SUITE_P(AllVersions, DesignFileVersion, ::testing::Range(0, 11),
                         [](const auto& info) { return "V" + std::to_string(info.param); });

// Reads the support sample bytes and compares the result with the support flower design, so both
// fixtures must describe the same design; only the number of comment lines is checked, not their
// text.
TEST(DesignFileFlower, RoundTrips) {
    const cscFile flower = testsupport::MakeFlowerDesign();
    TStitch model;
    DesignPictures pictures;
    const cscFile read = ReadDesignBytes(testsupport::MakeFlowerSampleBytes(), model, pictures);
    EXPECT_EQ(DescribeDesignDifference(read, flower), "");
    EXPECT_EQ(model.Title, "Flower");
    ASSERT_EQ(model.comment.size(), 2u);
}

// ---- Hand-built bytes: reader and writer each checked against the layout on their own.

// A version 0 file: no lengths, background, back stitches, quarter stitches, title, knots or
// Rhodes; the colour block of version 0 holds the thread number as Int32. With canonical, the
// bytes are those our writer makes (0 in a colour's unused byte, cells sign-extended).
Bytes Version0Bytes(bool canonical) {
    // With canonical false, the leading word, a colour's unused byte and the upper half of each
    // cell word hold non-zero values that the reader must ignore.
    Bytes b;
    // The FILE header's trailing numbers 11 and 22 land in the last two fields of FileHeader, and
    // the three bytes after each version read as zeros.
    b.u32(canonical ? 0 : 0x21474953).header("FILE", 3, 11, 22).header("MAIN", 0);
    b.str("Pal").str("Chars").str("F").u16(3).u16(4).i32(99).u32(0x01020304).u32(5);
    b.i32(3).i32(1);  // width, height
    b.str("T\x80\x9C").str("D").str("TF").i32(12).u16(1).u16(2).str("CF").i32(9).u16(5).u16(6);
    b.header("CHRS", 1).str("AB");  // B1
    b.header("COLS", 0).i32(2);     // B2 with version 0
    // Version 0 stores the thread number as Int32, read back as the text "310"; matchColor always
    // gets alpha 0xFF, whatever the fourth byte holds.
    b.str("Black").i32(310).rgb(0x10, 0x20, 0x30, canonical ? 0 : 0x99).i32(4);
    // A negative thread number becomes the text "-7", and charID -1 passes through unchanged.
    b.str("Minus").i32(-7).rgb(1, 2, 3).i32(-1);
    b.header("PIXS", 1);  // B3
    // The low 16 bits of each cell word are sign-extended: 0xFFFFFFFF and 0x0001FFFF both read as
    // -1, 0x00010002 as 2, and 0xFFFF8000 as -32768.
    b.u32(canonical ? 0xFFFFFFFF : 0x0001FFFF).u32(canonical ? 2 : 0x00010002).u32(0xFFFF8000);
    return b;
}

// The design the version 0 bytes must read as: colours keyed and ordered by position, the
// Windows-1252 title converted to UTF-8, and the default save time because version 0 stores none.
cscFile Version0Design() {
    cscFile d;
    d.FileHeader = {{'F', 'I', 'L', 'E'}, 3, 0, 0, 0, 11, 22};
    d.MainBlockHeader = {{'M', 'A', 'I', 'N'}, 0, 0, 0, 0, 0, 0};
    d.colorsname = "Pal";
    d.CharsName = "Chars";
    d.fontname = "F";
    d.fontstyle = 3;
    d.fontCharset = 4;
    d.usedColors = 99;
    d.fWhite = 0x01020304;
    d.fBlack = 5;
    d.width = 3;
    d.height = 1;
    d.Title = "T\xE2\x82\xAC\xC5\x93";  // "T€œ"
    d.Description = "D";
    d.tfontname = "TF";
    d.tfontSize = 12;
    d.TFontStyle = 1;
    d.TFontCharset = 2;
    d.cfontname = "CF";
    d.cfontSize = 9;
    d.cfontStyle = 5;
    d.cfontCharset = 6;
    d.SaveDateTime = "30.12.1899 00:00:00";
    d.CharactersBlockHeader = {{'C', 'H', 'R', 'S'}, 1, 0, 0, 0, 0, 0};
    d.characters = "AB";
    d.ColorsBlockHeader = {{'C', 'O', 'L', 'S'}, 0, 0, 0, 0, 0, 0};
    TColorInfo black;
    black.colorName = "Black";
    black.colorID = "310";
    black.matchColor = 0xFF102030;
    black.charID = 4;
    black.orderID = 0;
    TColorInfo minus;
    minus.colorName = "Minus";
    minus.colorID = "-7";
    minus.matchColor = 0xFF010203;
    minus.charID = -1;
    minus.orderID = 1;
    d.Colors = {{0, black}, {1, minus}};
    d.PixelsBlockHeader = {{'P', 'I', 'X', 'S'}, 1, 0, 0, 0, 0, 0};
    d.Pixels = CellMap(3, 1);
    d.Pixels.set(0, 0, -1);
    d.Pixels.set(1, 0, 2);
    d.Pixels.set(2, 0, -32768);
    return d;
}

TEST(DesignFileBytes, Version0ReadsAsLaidOut) {
    for (bool canonical : {false, true}) {
        TStitch model;
        DesignPictures pictures;
        // Streaming canonical into the failure message shows which of the two variants differed.
        const cscFile read = ReadDesignBytes(Version0Bytes(canonical).data, model, pictures);
        EXPECT_EQ(DescribeDesignDifference(read, Version0Design()), "") << canonical;
        EXPECT_EQ(read.Pixels.at(0, 0), -1);  // 0x0001FFFF: the upper 16 bits are ignored
        EXPECT_EQ(read.Pixels.at(1, 0), 2);   // 0x00010002
        EXPECT_EQ(read.Colors.at(0).colorID, "310");
        EXPECT_TRUE(read.Rhodes.empty());
        // The MAIN block's title goes into the design, not the model, so without a title block the
        // model's title stays empty.
        EXPECT_TRUE(model.Title.empty());
    }
}

TEST(DesignFileBytes, WriterProducesVersion0Layout) {
    // The writer must produce exactly the canonical bytes; FirstDifference names the first offset
    // that differs.
    EXPECT_EQ(FirstDifference(WriteDesignBytes(Version0Design()), Version0Bytes(true).data), "");
}

// A version 5 file: back stitch points on cell corners (doubled when read), quarter stitches,
// the title block replacing the header of the characters block, no French knots, no Rhodes.
// With asWritten, the first characters block header equals the title block's (the reader keeps
// only the last one, so our writer repeats it).
Bytes Version5Bytes(bool asWritten = false) {
    // A 1 by 1 design, so one pixel word and four quarter-stitch words follow.
    Bytes b = Prologue(5, 1, 1);
    // The asWritten variant places an empty TITL version 2 header where the characters block
    // starts, as the writer emits it; the reading test uses the CHRS form.
    if (asWritten) {
        b.header("TITL", 2).str("");
    } else {
        b.header("CHRS", 1).str("");
    }
    b.header("COLS", 1).i32(1).str("Red").str("321").rgb(200, 0, 0).i32(0);
    b.header("PIXS", 1).u32(0);
    // Two back stitches on cell corners, (1,1)-(3,1) and (0,0)-(0,2), which the reader doubles to
    // (2,2)-(6,2) and (0,0)-(0,4).
    b.header("BACK", 1).i32(2);
    b.i32(1).i32(1).i32(3).i32(1).rgb(200, 0, 0);
    b.i32(0).i32(0).i32(0).i32(2).rgb(0, 0, 200);
    // The quarter grid of a 1 by 1 design is 2 by 2 and stored row by row, so the words fill
    // (0,0), (1,0), (0,1) and (1,1) in that order.
    b.header("QUAR", 1).u32(0xFFFFFFFF).u32(0).u32(0xFFFFFFFF).u32(0);
    // Title block version 2: the title, a count of comment lines, then each line, converted to
    // UTF-8 on reading like the title.
    b.header("TITL", 2).str("Rose").i32(2).str("one").str("\xE9t\xE9");
    return b;
}

TEST(DesignFileBytes, Version5DoublesBackStitchesAndReadsTitleBlock) {
    TStitch model;
    DesignPictures pictures;
    const cscFile read = ReadDesignBytes(Version5Bytes().data, model, pictures);
    ASSERT_EQ(read.BackStitches.size(), 2u);
    EXPECT_EQ(read.BackStitches[0], (TBackStitch{{2, 2}, {6, 2}, 0xFFC80000, 0}));
    EXPECT_EQ(read.BackStitches[1], (TBackStitch{{0, 0}, {0, 4}, 0xFF0000C8, 0}));
    ASSERT_EQ(read.QuarterStitchesPixels.size(), 4u);
    EXPECT_EQ(read.QuarterStitchesPixels.at(0, 0), -1);
    EXPECT_EQ(read.QuarterStitchesPixels.at(1, 0), 0);
    EXPECT_EQ(read.QuarterStitchesPixels.at(0, 1), -1);
    EXPECT_EQ(read.QuarterStitchesPixels.at(1, 1), 0);
    EXPECT_EQ(read.CharactersBlockHeader.ID, (std::array<std::uint8_t, 4>{'T', 'I', 'T', 'L'}));
    EXPECT_EQ(read.CharactersBlockHeader.version, 2);
    EXPECT_EQ(model.Title, "Rose");
    EXPECT_EQ(model.comment, (std::vector<std::string>{"one", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_TRUE(read.frenchKnots.empty());
    EXPECT_TRUE(read.Rhodes.empty());
    // rgb(200, 0, 0) reads as 0xFFC80000; version 5 has no symbol data, so the symbol font stays
    // empty.
    EXPECT_EQ(read.Colors.at(0).matchColor, 0xFFC80000u);
    EXPECT_EQ(read.Colors.at(0).symbolFont, "");
    // Our writer halves the points again and leaves out the Rhodes block of such old files.
    EXPECT_EQ(FirstDifference(WriteDesignBytes(read, {"Rose", {"one", "\xC3\xA9t\xC3\xA9"}, {}}),
                              Version5Bytes(true).data),
              "");
}

// A version 10 file with every block: the save date before the eleven picture numbers, the
// symbol data of version 9 and both pictures (pixels stored blue, green, red, alpha).
Bytes Version10Bytes() {
    Bytes b;
    b.u32(0).header("FILE", 1).header("MAIN", 10);
    b.str("").str("").str("").u16(0).u16(0).i32(0).u32(0).u32(0).i32(1).i32(1);
    b.str("").str("").str("").i32(0).u16(0).u16(0).str("").i32(0).u16(0).u16(0);
    // Version 10 adds, after the common header: stitch length, base length, the background (read
    // without alpha as 0x00112233), back-stitch length, grid and the save time text.
    b.f64(1.5).f64(2.5).rgb(0x11, 0x22, 0x33).f64(3.5).f64(25.4 / 14).str("11.12.2026 09:30:00");
    // Eleven numbers in order: the first is colorCompareMethod, the fifth ditherBrightDarkSoft,
    // the eighth origPictureWidth, and the last two are the ghost picture's width and height,
    // which size the GHST block to 2 by 1.
    for (std::int32_t x : {1, 2, 3, 4, 5, 1, 1, 9, 9, 2, 1}) b.i32(x);
    b.header("COLS", 1).i32(1).str("Red").str("321").rgb(200, 0, 0).i32(0);
    // Version 9 symbol data per colour: palette, series, colour type, symbol code, symbol font,
    // charset, weight and symbol colour; the font given here is replaced on reading by the
    // fallback the test expects.
    b.str("DMC").str("Std").u16(7).u16(0x263A).str("Wingdings").u16(2).u16(700).rgb(1, 2, 3);
    b.header("PIXS", 1).u32(0);
    // One back stitch from (1,1) to (3,1), read back at the same coordinates.
    b.header("BACK", 1).i32(1).i32(1).i32(1).i32(3).i32(1).rgb(200, 0, 0);
    b.header("QUAR", 1).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(0);
    b.header("TITL", 1).str("").i32(0);
    b.header("KNOT", 1).i32(1).i32(1).i32(2).rgb(200, 0, 0);
    // Rhodes block: a count of one, two further values this test does not check, the colour, then
    // a count of two stitches whose eight coordinates follow.
    b.header("RHOD", 1).i32(1).i32(1).i32(1).rgb(200, 0, 0).i32(2);
    b.i32(0).i32(0).i32(2).i32(2).i32(2).i32(0).i32(0).i32(2);
    // The original picture takes the design's 1 by 1 size, not the header's width of 9, so it
    // holds one pixel; its bytes 0x10, 0x20, 0x30, 0x40 read as 0x40302010.
    b.header("ORIG", 1).u8(0x10).u8(0x20).u8(0x30).u8(0x40);
    // The ghost picture's words are kept as stored, alpha included.
    b.header("GHST", 1).u32(0xFF000001).u32(0x80FFFFFF);
    return b;
}

TEST(DesignFileBytes, Version10ReadsAsLaidOut) {
    TStitch model;
    DesignPictures pictures;
    const cscFile read = ReadDesignBytes(Version10Bytes().data, model, pictures);
    EXPECT_EQ(read.stitchLen, 1.5);
    EXPECT_EQ(read.stitchBaseLen, 2.5);
    EXPECT_EQ(read.bg, 0x00112233);
    EXPECT_EQ(read.stitchBackLen, 3.5);
    EXPECT_EQ(read.designGrid, 25.4 / 14);
    EXPECT_EQ(read.SaveDateTime, "11.12.2026 09:30:00");
    EXPECT_EQ(read.colorCompareMethod, 1);
    EXPECT_EQ(read.ditherBrightDarkSoft, 5);
    EXPECT_EQ(read.origPictureWidth, 9);
    EXPECT_EQ(read.ghostPictureWidth, 2);
    EXPECT_EQ(read.ghostPictureHeight, 1);
    const TColorInfo& c = read.Colors.at(0);
    EXPECT_EQ(c.colorPalette, "DMC");
    EXPECT_EQ(c.colorSeries, "Std");
    EXPECT_EQ(c.colorType, 7);
    EXPECT_EQ(c.symbolCode, 0x263A);
    EXPECT_EQ(c.symbolFont, "Verdana");
    EXPECT_EQ(c.symbolFontCharSet, 2);
    EXPECT_EQ(c.symbolWeight, 700);
    EXPECT_EQ(c.symbolColor, 0xFF010203u);
    ASSERT_EQ(read.BackStitches.size(), 1u);
    EXPECT_EQ(read.BackStitches[0], (TBackStitch{{1, 1}, {3, 1}, 0xFFC80000, 0}));  // not doubled
    EXPECT_EQ(read.QuarterStitchesPixels.at(1, 1), 0);
    ASSERT_EQ(read.frenchKnots.size(), 1u);
    EXPECT_EQ(read.frenchKnots[0], (TFrenchKnot{{1, 2}, 0xFFC80000, 0}));
    ASSERT_EQ(read.Rhodes.size(), 1u);
    EXPECT_EQ(read.Rhodes[0].color, 0xFFC80000u);
    ASSERT_EQ(read.Rhodes[0].stitches.size(), 2u);
    EXPECT_EQ(read.Rhodes[0].stitches[1].FromPoint, (TPoint{2, 0}));
    EXPECT_EQ(read.Rhodes[0].stitches[1].ToPoint, (TPoint{0, 2}));
    EXPECT_EQ(read.Rhodes[0].name, "");
    EXPECT_EQ(pictures.OriginalDownsizedBitmap, (DesignPicture{1, 1, {0x40302010}}));
    EXPECT_EQ(pictures.GhostBitmap, (DesignPicture{2, 1, {0xFF000001, 0x80FFFFFF}}));
}

// A name in the kept set survives unchanged, while anything else becomes the fallback font,
// including a lower-case spelling of a kept name and the empty name, so the match is
// case-sensitive.
TEST(DesignFileBytes, SymbolFontIsNormalised) {
    const struct {
        const char* font;
        const char* expected;
    } cases[] = {{"KestrunArtSymbols200", "KestrunArtSymbols200"},
                 {"Arial", "Arial"},
                 {"Wingdings", "Verdana"},
                 {"arial", "Verdana"},
                 {"", "Verdana"},
                 {"Verdana", "Verdana"}};
    for (const auto& c : cases) {
        // Each case writes a one-colour design and reads it back, so only the reader's normalising
        // step can change the font.
        cscFile design = testsupport::MakeEmptyDesign(1, 1, 9);
        testsupport::AddColor(design, "1", "One", 0x123456, 0).symbolFont = c.font;
        TStitch model;
        DesignPictures pictures;
        const cscFile read = ReadDesignBytes(WriteDesignBytes(design), model, pictures);
        EXPECT_EQ(read.Colors.at(0).symbolFont, c.expected) << c.font;
    }
}

}  // namespace
}  // namespace loomgate
