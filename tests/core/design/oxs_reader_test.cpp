// The OXS reader: the format description's own examples, each quirk of the programs that write
// it, every kind of invalid stitch, refused documents and the size bounds.
#include "core/design/oxs_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "support/expect_throw.h"

namespace loomgate {
namespace {

// Views the string's bytes without copying, so the string must outlive the reader call; each
// caller passes one that lives until the call returns.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A 6 x 5 chart with the cloth, a black (1), a red (2) and a blue (3) thread, then `body`.
std::string Chart(const std::string& body, const std::string& palette = {}) {
    // The cloth item at index 0 is always present and sets the background; a non-empty palette
    // argument replaces only the three thread items.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>"
           "<properties oxsversion=\"1.0\" chartwidth=\"6\" chartheight=\"5\"/>"
           "<palette><palette_item index=\"0\" number=\"cloth\" color=\"F0F0E0\"/>" +
           (palette.empty() ? "<palette_item index=\"1\" number=\"DMC 310\" color=\"000000\"/>"
                              "<palette_item index=\"2\" number=\"DMC 321\" color=\"CC0000\"/>"
                              "<palette_item index=\"3\" number=\"DMC 797\" color=\"0000CC\"/>"
                            : palette) +
           "</palette>" + body + "</chart>";
}

// Groups the three outputs of one read so that Summary can take them together.
struct Read {
    cscFile design;
    TStitch model;
    OxsNotes notes;
};

// Each call starts with a fresh model and fresh notes, so cases cannot carry notes into one
// another.
Read ReadText(const std::string& text) {
    Read r;
    r.design = ReadOxsBytes(Bytes(text), r.model, r.notes);
    return r;
}

// The design's stitches in words: cells and quarters as "c(x,y)=key", "q(x,y)=key", lines
// "(x,y)-(x,y)=key" and knots "k(x,y)=key" on the half-cell lattice, half and three-quarter
// stitches as "p(x,y)" with their cell, diagonal ("/" or "\") and leg's corner ("tl", "tr",
// "bl", "br") "=key", then the notes.
std::string Summary(const Read& r) {
    const cscFile& d = r.design;
    // Finds a colour's key by scanning for an equal matchColor; the first match in key order wins,
    // and -9 marks a colour that is not in the table.
    const auto key = [&](TAlphaColor color) {
        for (const auto& [k, info] : d.Colors) {
            if (info.matchColor == color) return k;
        }
        return -9;
    };
    // Parts are written kind by kind: cells and quarters row by row, then lines, part stitches and
    // knots in the design's order, so expected strings must keep that order.
    std::ostringstream s;
    // Cells holding -1 are empty and left out.
    for (std::int32_t y = 0; y < d.height; ++y) {
        for (std::int32_t x = 0; x < d.width; ++x) {
            if (d.Pixels.at(x, y) != -1)
                s << "c(" << x << ',' << y << ")=" << d.Pixels.at(x, y) << ' ';
        }
    }
    const CellMap& q = d.QuarterStitchesPixels;
    // The quarter grid has its own dimensions, twice the design's on each side, so a quarter at
    // chart point (1,2) appears as q(2,4).
    for (std::int32_t y = 0; y < q.height(); ++y) {
        for (std::int32_t x = 0; x < q.width(); ++x) {
            if (q.at(x, y) != -1) s << "q(" << x << ',' << y << ")=" << q.at(x, y) << ' ';
        }
    }
    // Line ends lie on the half-cell lattice, so a chart x of 1.5 appears as 3.
    for (const TBackStitch& b : d.BackStitches) {
        s << '(' << b.FromPoint.X << ',' << b.FromPoint.Y << ")-(" << b.ToPoint.X << ','
          << b.ToPoint.Y << ")=" << key(b.Color) << ' ';
    }
    for (const TPartStitch& p : d.PartStitches) {
        // Index 0 is the empty name for a part stitch without a leg, as in plain half stitches;
        // the others follow the leg's numeric value that the cast relies on.
        static const char* const kCorners[] = {"", "tl", "tr", "bl", "br"};
        s << "p(" << p.Cell.X << ',' << p.Cell.Y << ')'
          << (p.Diagonal == TPartDiagonal::Forward    ? "/"
              : p.Diagonal == TPartDiagonal::Backward ? "\\"
                                                      : "")
          << kCorners[static_cast<int>(p.Leg)] << '=' << key(p.Color) << ' ';
    }
    for (const TFrenchKnot& k : d.frenchKnots) {
        s << "k(" << k.Center.X << ',' << k.Center.Y << ")=" << key(k.Color) << ' ';
    }
    // Notes follow the stitches, each in brackets, with no space between them.
    for (const std::string& line : r.notes.lines()) s << '[' << line << ']';
    std::string text = s.str();
    // Drops the separator after the last stitch; when notes are present the text ends in a bracket
    // and nothing is removed.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The name becomes the test's name, so it must be a valid identifier.
struct StitchCase {
    const char* name;
    std::string body;
    std::string expected;
};

class OxsStitches : public ::testing::TestWithParam<StitchCase> {};

// Every case builds a 6 by 5 chart around its body and compares the whole summary, so any extra
// stitch or note fails the case.
TEST_P(OxsStitches, BecomeTheDesignsElements) {
    EXPECT_EQ(Summary(ReadText(Chart(GetParam().body))), GetParam().expected);
}

// The note expected when exactly one stitch is skipped as invalid.
const std::string kInvalid1 = "[1 invalid stitch was skipped]";

// Worked outcomes: palindex 1 is key 0, and the later red stitch at (5,4) wins; "1,5" reads as
// 1.5, or lattice 3; 1.3 moves to 1.5 and 0.74 to 0.5, noted as two moved points; three curve
// points give two segments; "knot" matches in any case while beads, the bugle among the back
// stitches included, are only counted; direction 3 and tent direction 2 give "/", direction 4 a
// backslash; x 6, x -1 and the line end at x 7 fall outside the 6-wide chart.
INSTANTIATE_TEST_SUITE_P(
    Table, OxsStitches,
    ::testing::Values(
        // Full stitches: palette index n is colour key n - 1; the last stitch of a cell wins.
        StitchCase{"FullStitches",
                   "<fullstitches><stitch x=\"0\" y=\"0\" palindex=\"1\"/>"
                   "<stitch x=\"5\" y=\"4\" palindex=\"3\" marked=\"TRUE\"/>"
                   "<stitch x=\"5\" y=\"4\" palindex=\"2\"/></fullstitches>",
                   "c(0,0)=0 c(5,4)=1"},
        StitchCase{"CommaDecimals",
                   "<backstitches><backstitch x1=\"1,5\" y1=\"0\" x2=\"2,5\" y2=\"1,0\" "
                   "palindex=\"2\" objecttype=\"backstitch\"/></backstitches>",
                   "(3,0)-(5,2)=1"},
        StitchCase{"ExponentAndSign",
                   "<fullstitches><stitch x=\"2e0\" y=\"+1.0\" palindex=\"1\"/></fullstitches>",
                   "c(2,1)=0"},
        StitchCase{"OtherFractionsGoToTheNearestHalfCell",
                   "<backstitches><backstitch x1=\"1.3\" y1=\"0\" x2=\"2\" y2=\"0.74\" "
                   "palindex=\"1\" objecttype=\"straightstitch\"/></backstitches>",
                   "(3,0)-(4,1)=0 [2 points were moved to the nearest half cell]"},
        StitchCase{"CurveThroughAllItsPoints",
                   "<backstitches><backstitch x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\" x3=\"1\" "
                   "y3=\"1\" palindex=\"3\" objecttype=\"curvedstitch\"/></backstitches>",
                   "(0,0)-(2,0)=2 (2,0)-(2,2)=2"},
        StitchCase{"PetiteAndUpperCaseBooleans",
                   "<ornaments_inc_knots_and_beads>"
                   "<object x1=\"1\" y1=\"2\" palindex=\"1\" objecttype=\"quarter\"/>"
                   "<object x1=\"1.5\" y1=\"2.5\" palindex=\"2\" objecttype=\"quarter\" "
                   "petit=\"TRUE\"/>"
                   "<object x1=\"3.5\" y1=\"0\" palindex=\"3\" objecttype=\"quarter\" "
                   "petit=\"FALSE\"/></ornaments_inc_knots_and_beads>",
                   "q(2,4)=0 q(3,5)=1 p(3,0)tr=2"},
        StitchCase{"KnotsBeadsAndUnknownOrnaments",
                   "<ornaments_inc_knots_and_beads>"
                   "<object x1=\"1\" y1=\"1\" palindex=\"2\" objecttype=\"knot\"/>"
                   "<object x1=\"2.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"Knot\"/>"
                   "<object x1=\"1.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"bead1mm\"/>"
                   "<object x1=\"3.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"bead\"/>"
                   "<object x1=\"2\" y1=\"2\" palindex=\"3\" objecttype=\"3x2\"/>"
                   "</ornaments_inc_knots_and_beads><backstitches><backstitch x1=\"6\" "
                   "x2=\"6\" y1=\"2\" y2=\"5\" palindex=\"1\" objecttype=\"bugle\"/>"
                   "</backstitches>",
                   "k(2,2)=1 k(5,3)=0 [3 beads are added by hand]"
                   "[1 ornament of an unknown kind was skipped]"},
        StitchCase{"HalfStitches",
                   "<partstitches><partstitch x=\"1\" y=\"1\" palindex1=\"1\" palindex2=\"0\" "
                   "direction=\"3\"/><partstitch x=\"1\" y=\"3\" palindex1=\"2\" "
                   "direction=\"4\"/></partstitches><ornaments_inc_knots_and_beads>"
                   "<object x1=\"5\" y1=\"0\" palindex=\"3\" objecttype=\"tent\" "
                   "direction=\"2\"/></ornaments_inc_knots_and_beads>",
                   "p(1,1)/=0 p(1,3)\\=1 p(5,0)/=2"},
        // The description's four three-quarter stitches, and one of two colours.
        StitchCase{"ThreeQuarterStitches",
                   "<partstitches>"
                   "<partstitch x=\"0\" y=\"0\" palindex1=\"2\" palindex2=\"0\" direction=\"2\"/>"
                   "<partstitch x=\"1\" y=\"0\" palindex1=\"0\" palindex2=\"2\" direction=\"1\"/>"
                   "<partstitch x=\"0\" y=\"1\" palindex1=\"2\" palindex2=\"0\" direction=\"1\"/>"
                   "<partstitch x=\"1\" y=\"1\" palindex1=\"0\" palindex2=\"2\" direction=\"2\"/>"
                   "<partstitch x=\"3\" y=\"3\" palindex1=\"1\" palindex2=\"3\" direction=\"2\"/>"
                   "</partstitches>",
                   "p(0,0)/tl=1 p(1,0)\\tr=1 p(0,1)\\bl=1 p(1,1)/br=1 p(3,3)/tl=0 p(3,3)br=2"},
        StitchCase{"OutsideThePattern",
                   "<fullstitches><stitch x=\"6\" y=\"0\" palindex=\"1\"/>"
                   "<stitch x=\"-1\" y=\"0\" palindex=\"1\"/></fullstitches>"
                   "<backstitches><backstitch x1=\"5\" y1=\"5\" x2=\"7\" y2=\"5\" palindex=\"1\" "
                   "objecttype=\"backstitch\"/></backstitches>",
                   "[3 stitches outside the pattern were skipped]"},
        // Each kind of stitch the description calls invalid.
        StitchCase{"MissingCoordinate",
                   "<fullstitches><stitch x=\"1\" palindex=\"1\"/></fullstitches>", kInvalid1},
        StitchCase{"CoordinateNotANumber",
                   "<fullstitches><stitch x=\"one\" y=\"1\" palindex=\"1\"/></fullstitches>",
                   kInvalid1},
        StitchCase{"ClothColor",
                   "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"0\"/></fullstitches>",
                   kInvalid1},
        StitchCase{"MissingPaletteItem",
                   "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"9\"/></fullstitches>",
                   kInvalid1},
        StitchCase{"BackStitchWithoutKind",
                   "<backstitches><backstitch x1=\"1\" y1=\"1\" x2=\"2\" y2=\"1\" "
                   "palindex=\"1\"/></backstitches>",
                   kInvalid1},
        StitchCase{"ObjectWithEmptyKind",
                   "<ornaments_inc_knots_and_beads><object x1=\"1\" y1=\"1\" palindex=\"1\" "
                   "objecttype=\"\"/></ornaments_inc_knots_and_beads>",
                   kInvalid1},
        StitchCase{"PartStitchWithoutDirection",
                   "<partstitches><partstitch x=\"1\" y=\"1\" palindex1=\"1\"/></partstitches>",
                   kInvalid1},
        StitchCase{"ThreeQuarterStitchWithoutColor",
                   "<partstitches><partstitch x=\"1\" y=\"1\" palindex1=\"0\" palindex2=\"0\" "
                   "direction=\"1\"/></partstitches>",
                   kInvalid1}),
    [](const auto& info) { return std::string(info.param.name); });

// The thread number splits at its last run of spaces into brand and id, so repeated spaces and a
// multi-word brand both work and a trailing blend marker is dropped; a number without a space has
// an empty brand.
TEST(OxsPalette, ClothBrandNumberNameAndSymbols) {
    const Read r = ReadText(Chart(
        "",
        "<palette_item index=\"1\" number=\"DMC    310\" name=\"Black\" color=\"2C3225\" "
        "symbol=\"100\" symbolcolor=\"FF0000\"/>"
        "<palette_item index=\"2\" number=\"DMC 158 [+]\" name=\"DMC 158 [+] DMC 208\" "
        "color=\"303065\" blendcolor=\"824596\" symbol=\"&#x2605;\"/>"
        "<palette_item index=\"3\" number=\"B5200\" name=\"Snow\" color=\"nil\" symbol=\"A\"/>"
        "<palette_item index=\"4\" number=\"Anchor Marlitt 800\" color=\"#00aa00\"/>"));
    // The cloth becomes the background without alpha rather than a colour, and keys start at 0 for
    // palette index 1.
    EXPECT_EQ(r.design.bg, 0x00F0F0E0);
    ASSERT_EQ(r.design.Colors.size(), 4u);
    const TColorInfo& black = r.design.Colors.at(0);
    EXPECT_EQ(black.colorPalette, "DMC");
    EXPECT_EQ(black.colorID, "310");
    EXPECT_EQ(black.colorName, "Black");
    EXPECT_EQ(black.matchColor, 0xFF2C3225u);
    // A numeric symbol is a character code (100 is 'd'), an entity gives its code point, a single
    // letter stands for itself, and no symbol leaves code 0 with charID -1.
    EXPECT_EQ(black.symbolCode, u'd');
    EXPECT_EQ(black.symbolColor, 0xFFFF0000u);
    EXPECT_EQ(black.orderID, 0);
    const TColorInfo& blend = r.design.Colors.at(1);
    EXPECT_EQ(blend.colorPalette, "DMC");
    EXPECT_EQ(blend.colorID, "158");
    EXPECT_EQ(blend.symbolCode, 0x2605);
    const TColorInfo& snow = r.design.Colors.at(2);
    EXPECT_EQ(snow.colorPalette, "");
    EXPECT_EQ(snow.colorID, "B5200");
    EXPECT_EQ(snow.matchColor, 0xFFFF00FFu);  // no colour: magenta, noted
    EXPECT_EQ(snow.symbolCode, u'A');
    const TColorInfo& green = r.design.Colors.at(3);
    EXPECT_EQ(green.colorPalette, "Anchor Marlitt");
    EXPECT_EQ(green.colorID, "800");
    // A leading hash and lower-case hex digits are accepted.
    EXPECT_EQ(green.matchColor, 0xFF00AA00u);
    EXPECT_EQ(green.symbolCode, 0);
    EXPECT_EQ(green.charID, -1);
    EXPECT_EQ(r.notes.lines(),
              std::vector<std::string>{"1 color without a value is shown in magenta"});
}

// Without index attributes the items are numbered by position with the first as the cloth, so
// palindex 2 is the third item and key 1.
TEST(OxsPalette, WithoutIndexesTheFirstItemIsTheCloth) {
    const Read r = ReadText(
        "<chart><properties chartwidth=\"2\" chartheight=\"1\"/><palette>"
        "<palette_item number=\"cloth\" color=\"FFFFEE\"/>"
        "<palette_item number=\"DMC 321\" color=\"CC0000\"/>"
        "<palette_item number=\"DMC 797\" color=\"0000CC\"/></palette><fullstitches>"
        "<stitch x=\"0\" y=\"0\" palindex=\"2\"/><stitch x=\"1\" y=\"0\" palindex=\"1\"/>"
        "</fullstitches></chart>");
    EXPECT_EQ(r.design.bg, 0x00FFFFEE);
    ASSERT_EQ(r.design.Colors.size(), 2u);
    EXPECT_EQ(r.design.Colors.at(1).colorID, "797");
    EXPECT_EQ(Summary(r), "c(0,0)=1 c(1,0)=0");
}

TEST(OxsProperties, SizeTitleAuthorAndGrid) {
    const Read r = ReadText(
        "<chart><properties oxsversion=\"1.0\" software=\"Ursa Software\" chartheight=\"73\" "
        "chartwidth=\"69\" charttitle=\"Piggies\" author=\"Unknown\" copyright=\"by Ursa\" "
        "stitchesperinch=\"14\" palettecount=\"0\"/></chart>");
    // Attribute order does not matter: chartheight comes before chartwidth here.
    EXPECT_EQ(r.design.width, 69);
    EXPECT_EQ(r.design.height, 73);
    EXPECT_EQ(r.design.Pixels.size(), 69u * 73u);
    // Four quarter cells per chart cell.
    EXPECT_EQ(r.design.QuarterStitchesPixels.size(), 4u * 69u * 73u);
    EXPECT_EQ(r.design.Title, "Piggies");
    EXPECT_EQ(r.model.Title, "Piggies");
    EXPECT_EQ(r.model.comment, (std::vector<std::string>{"Author: Unknown", "Copyright: by Ursa"}));
    // 25.4 / 14 is 1.8142857..., kept to a thousandth as 1.814.
    EXPECT_DOUBLE_EQ(r.design.designGrid, 1.814);  // 25.4 mm / 14, to a thousandth
    EXPECT_EQ(r.design.SaveDateTime, "30.12.1899 00:00:00");
    // Without properties: the format's 100 x 100 and no grid.
    const Read bare = ReadText("<chart/>");
    EXPECT_EQ(bare.design.width, 100);
    EXPECT_EQ(bare.design.height, 100);
    EXPECT_EQ(bare.design.designGrid, 0.0);
}

struct RefusedCase {
    const char* name;
    std::string document;
    std::string message;
};

class OxsRefused : public ::testing::TestWithParam<RefusedCase> {};

// Presets a title and a bead count so the test can show that a refused document changes neither
// the model nor the notes.
TEST_P(OxsRefused, WithAClearMessageAndTheModelUnchanged) {
    TStitch model;
    model.Title = "before";
    OxsNotes notes;
    notes.beads = 7;
    EXPECT_THROW_MESSAGE(ReadOxsBytes(Bytes(GetParam().document), model, notes), DesignReadError,
                         GetParam().message);
    EXPECT_EQ(model.Title, "before");
    EXPECT_EQ(notes.beads, 7);
}

// Messages name the failing attribute and quote its text, so 0 and 2.5 are both refused as not
// positive whole numbers; 4000 x 4000 is 16,000,000 cells, over 4194304, and 200000000 on a side
// must be refused before any chart-sized storage exists.
INSTANTIATE_TEST_SUITE_P(
    Table, OxsRefused,
    ::testing::Values(
        RefusedCase{"NoChart", "<pattern><properties chartwidth=\"3\"/></pattern>",
                    "Not a cross-stitch pattern: the OXS document has no \"chart\" element"},
        RefusedCase{"Empty", "", "Damaged OXS file: No document element found at byte 0"},
        RefusedCase{"UnclosedChart", "<chart><palette></chart>",
                    "Damaged OXS file: Start-end tags mismatch at byte 18"},
        RefusedCase{"ZeroWidth", "<chart><properties chartwidth=\"0\"/></chart>",
                    "Damaged OXS file: \"chartwidth\" is not a positive whole number (\"0\")"},
        RefusedCase{"FractionalHeight", "<chart><properties chartheight=\"2.5\"/></chart>",
                    "Damaged OXS file: \"chartheight\" is not a positive whole number (\"2.5\")"},
        RefusedCase{"TooManyCells",
                    "<chart><properties chartwidth=\"4000\" chartheight=\"4000\"/></chart>",
                    "The pattern is too large: 4000 x 4000 cells, at most 4194304 cells and "
                    "65536 on a side"},
        // 200 million on each side: refused before anything the size of the chart exists.
        RefusedCase{"HugeSides",
                    "<chart><properties chartwidth=\"200000000\" chartheight=\"200000000\"/>"
                    "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"1\"/></fullstitches>"
                    "</chart>",
                    "The pattern is too large: 200000000 x 200000000 cells, at most 4194304 cells "
                    "and "
                    "65536 on a side"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OxsRefused, FileLargerThanTheLimitBeforeParsing) {
    // One byte over kMaxOxsFileBytes and all spaces, so only the size check, made before parsing,
    // can produce this message.
    const std::vector<std::uint8_t> bytes(kMaxOxsFileBytes + 1, ' ');
    TStitch model;
    OxsNotes notes;
    EXPECT_THROW_MESSAGE(ReadOxsBytes(bytes, model, notes), DesignReadError,
                         "The design file is too large: 67108865 bytes, at most 67108864");
}

TEST(OxsPalette, MoreColorsThanCellsCanHoldIsRefused) {
    std::string items;
    // kMaxOxsColors + 1 indexed items on top of the cloth; the reader must refuse the whole
    // palette.
    for (int i = 1; i <= kMaxOxsColors + 1; ++i) {
        items += "<palette_item index=\"" + std::to_string(i) + "\" color=\"000000\"/>";
    }
    TStitch model;
    OxsNotes notes;
    const std::string document = Chart("", items);
    EXPECT_THROW_MESSAGE(ReadOxsBytes(Bytes(document), model, notes), DesignReadError,
                         "Damaged OXS file: more than 32767 colors in the palette");
}

// The examples of the format description, one document: what a machine sews of them.
TEST(OxsDescriptionExamples, ReadAsOneDocument) {
    // The cloth stitch at (1,1) is the one invalid stitch; the item with a blend child counts as
    // one colour, giving five; daisy (3,3)-(4,2) becomes (6,6)-(8,4); bead1mm, bead and bugle are
    // the three beads; horizontalhalf, fullcross, topleftlongtriangle and specialstitch are the
    // four unknown ornaments.
    const Read r = ReadText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><chart>"
        "<format comments01=\"Designed to allow interchange of basic pattern data\"/>"
        "<properties oxsversion=\"1.0\" software=\"Ursa Software\" software_version=\"2021\" "
        "chartheight=\"16\" chartwidth=\"16\" charttitle=\"Piggies\" stitchesperinch=\"14\" "
        "stitchesperinch_y=\"14\" palettecount=\"5\"/><palette>"
        "<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>"
        "<palette_item index=\"1\" number=\"DMC    310\" name=\"Black\" color=\"2C3225\" "
        "printcolor=\"000000\" strands=\"2\" symbol=\"100\" bsstrands=\"1\" bscolor=\"2C3225\"/>"
        "<palette_item index=\"2\" number=\"DMC 158 [+]\" name=\"DMC 158 [+] DMC 208\" "
        "color=\"303065\" blendcolor=\"824596\" printcolor=\"593A7D\"/>"
        "<palette_item index=\"3\" number=\"Blend 1\" name=\"Crimson Red\" color=\"CB3B41\" "
        "strands=\"4\"><blend number=\"DMC 326\" name=\"Rose VY DK\" color=\"A9353E\" "
        "strands=\"1\"/></palette_item>"
        "<palette_item index=\"4\" number=\"DMC 606\" color=\"E7464B\"/>"
        "<palette_item index=\"5\" number=\"DMC 3801\" color=\"E02E23\"/></palette>"
        "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"0\"/>"
        "<stitch x=\"2\" y=\"2\" palindex=\"1\"/><stitch x=\"3\" y=\"3\" palindex=\"2\"/>"
        "<stitch x=\"4\" y=\"4\" palindex=\"3\" marked=\"true\"/></fullstitches>"
        "<backstitches>"
        "<backstitch x1=\"2\" x2=\"5\" y1=\"2\" y2=\"2.5\" palindex=\"3\" "
        "objecttype=\"backstitch\" sequence=\"0\"/>"
        "<backstitch x1=\"3\" x2=\"4\" y1=\"3\" y2=\"2\" palindex=\"1\" objecttype=\"daisy\"/>"
        "<backstitch x1=\"6\" x2=\"6\" y1=\"2\" y2=\"5\" palindex=\"1\" objecttype=\"bugle\"/>"
        "</backstitches><ornaments_inc_knots_and_beads>"
        "<object x1=\"1\" y1=\"4\" palindex=\"1\" objecttype=\"quarter\"/>"
        "<object x1=\"2\" y1=\"4\" palindex=\"1\" objecttype=\"quarter\" petit=\"true\"/>"
        "<object x1=\"5\" y1=\"5\" palindex=\"2\" objecttype=\"tent\" direction=\"1\"/>"
        "<object x1=\"2\" y1=\"2\" palindex=\"3\" objecttype=\"horizontalhalf\"/>"
        "<object x1=\"3.5\" y1=\"2.5\" palindex=\"2\" objecttype=\"fullcross\"/>"
        "<object x1=\"1\" y1=\"1\" palindex=\"1\" objecttype=\"topleftlongtriangle\"/>"
        "<object x1=\"1\" y1=\"1\" palindex=\"2\" objecttype=\"knot\"/>"
        "<object x1=\"1.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"bead1mm\"/>"
        "<object x1=\"3.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"bead\"/>"
        "<object x1=\"10\" y1=\"5.5\" palindex=\"3\" modindex=\"0\" objecttype=\"specialstitch\"/>"
        "</ornaments_inc_knots_and_beads></chart>");
    EXPECT_EQ(r.design.Colors.size(), 5u);
    // The back stitch ending at y 2.5 lands on lattice 5, and the tent with direction 1 becomes a
    // backward half stitch in cell (5,5).
    EXPECT_EQ(Summary(r),
              "c(2,2)=0 c(3,3)=1 c(4,4)=2 q(2,8)=0 q(4,8)=0 (4,4)-(10,5)=2 (6,6)-(8,4)=0 "
              "p(5,5)\\=1 k(2,2)=1 [3 beads are added by hand]"
              "[1 invalid stitch was skipped][4 ornaments of unknown kinds were skipped]");
}

}  // namespace
}  // namespace loomgate
