/*
 * Tests BuildDesignPicture, which renders a cscFile into a QImage at 16 pixels per cell edge, or
 * fewer for large designs so the image stays within kMaxDesignPicturePixels. Cells take their
 * palette colour, empty cells the opaque background and unknown indexes stay transparent. Quarter
 * stitches, part stitches, French knots, back stitches and Rhodes lines are drawn over the cells
 * in half-cell coordinates. One test fixes the order of the overlays: Rhodes first, then knots,
 * then back stitches.
 */
#include "qt/picture/design_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/design_fixtures.h"

namespace loomgate {
namespace {

using testsupport::AddColor;
using testsupport::FillCells;
using testsupport::MakeEmptyDesign;

constexpr QRgb kRed = 0xFFC00000;
constexpr QRgb kGreen = 0xFF00A000;
constexpr QRgb kBlue = 0xFF0000C0;
constexpr QRgb kTransparent = 0x00000000;

// Compared as hex text so that a failure shows the ARGB value readably.
std::string Hex(QRgb v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

QRgb Pixel(const QImage& picture, int x, int y) {
    // Converts first, so pixel() returns ARGB whatever format the picture is built in.
    return picture.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// A 3 x 2 design: cell (0,0) red, (1,0) empty, (2,0) the unknown index 7, the second row green.
cscFile SmallDesign(int version) {
    // Palette indexes 0, 1 and 2 are red, green and blue; index 7 has no colour.
    cscFile d = MakeEmptyDesign(3, 2, version);
    AddColor(d, "321", "Red", kRed);
    AddColor(d, "702", "Green", kGreen);
    AddColor(d, "820", "Blue", kBlue);
    FillCells(d, 0, 0, 1, 1, 0);
    FillCells(d, 2, 0, 1, 1, 7);
    FillCells(d, 0, 1, 3, 1, 1);
    return d;
}

TEST(DesignPicture, SixteenPixelsPerCellEdge) {
    const QImage picture = BuildDesignPicture(SmallDesign(10));
    // 3 x 2 cells at 16 pixels give 48 x 32; a design with no cells gives a null image.
    EXPECT_EQ(picture.size(), QSize(48, 32));
    EXPECT_TRUE(BuildDesignPicture(MakeEmptyDesign(0, 0, 10)).isNull());
    EXPECT_EQ(DesignPictureCellSize(500, 500), 16);
    // 2048 x 2048 cells at 16 px would be 1 GiB of pixels.
    EXPECT_EQ(DesignPictureCellSize(2048, 2048), 4);
    EXPECT_LE(std::int64_t{2048 * 4} * (2048 * 4), kMaxDesignPicturePixels);
}

struct CellCase {
    const char* name;
    int version;
    std::int32_t bg;
    int x, y;  // a pixel inside the cell
    QRgb expected;
};

class DesignPictureCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(DesignPictureCells, PixelOfTheCell) {
    const CellCase& c = GetParam();
    cscFile d = SmallDesign(c.version);
    // Version 1 has no background field, so the design keeps its default, which renders as opaque
    // black.
    if (c.version >= 2) d.bg = c.bg;
    const QImage picture = BuildDesignPicture(d);
    EXPECT_EQ(Hex(Pixel(picture, c.x, c.y)), Hex(c.expected));
    // The whole 16 x 16 block has it.
    EXPECT_EQ(Hex(Pixel(picture, c.x / 16 * 16 + 15, c.y / 16 * 16 + 15)), Hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, DesignPictureCells,
    ::testing::Values(CellCase{"ColouredCell", 10, 0x00123456, 3, 4, kRed},
                      CellCase{"EmptyCellShowsTheOpaqueBackground", 10, 0x00123456, 20, 5,
                               0xFF123456},
                      CellCase{"EmptyCellOfVersion1IsOpaqueBlack", 1, 0, 20, 5, 0xFF000000},
                      CellCase{"UnknownIndexStaysTransparent", 10, 0x00123456, 40, 8, kTransparent},
                      CellCase{"SecondRow", 10, 0x00123456, 47, 31, kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignPicture, QuarterStitchCoversItsQuarterOfTheCell) {
    cscFile d = SmallDesign(10);
    // In half-cell units, column 3 row 0 spans pixels 24 to 31 across and 0 to 7 down.
    d.QuarterStitchesPixels.set(3, 0, 2);  // cell (1,0), top right quarter, blue
    d.QuarterStitchesPixels.set(0, 1, 9);  // an unknown index changes nothing
    const QImage picture = BuildDesignPicture(d);
    EXPECT_EQ(Hex(Pixel(picture, 24, 0)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 31, 7)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 23, 0)), Hex(0xFFFFFFFF));  // left half: the background
    EXPECT_EQ(Hex(Pixel(picture, 24, 8)), Hex(0xFFFFFFFF));  // bottom half
    EXPECT_EQ(Hex(Pixel(picture, 0, 8)), Hex(kRed));
}

TEST(DesignPicture, FrenchKnotIsADiscOf8PixelsAroundItsPoint) {
    cscFile d = SmallDesign(10);
    // Half-cell point (3, 1) is pixel (24, 8). The points 3 pixels away are inside the radius of
    // 4; those 5 away are outside.
    d.frenchKnots.push_back({TPoint{3, 1}, kBlue, 0});  // middle of cell (1,0): pixel (24, 8)
    const QImage picture = BuildDesignPicture(d);
    EXPECT_EQ(Hex(Pixel(picture, 24, 8)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 21, 8)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 24, 5)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 19, 8)), Hex(0xFFFFFFFF));  // outside the radius of 4
    EXPECT_EQ(Hex(Pixel(picture, 24, 13)), Hex(0xFFFFFFFF));
}

TEST(DesignPicture, BackStitchAndRhodesAreLines4PixelsWide) {
    cscFile d = SmallDesign(10);
    // Half-cell y = 1 is pixel row 8; a width of 4 covers rows 6 to 9 and leaves rows 5 and 10
    // red.
    d.BackStitches.push_back({TPoint{0, 1}, TPoint{2, 1}, kGreen, 0});  // across cell (0,0)
    TRhode rhode;
    rhode.color = kBlue;
    // Half-cell x = 5 is pixel column 40; the line covers columns 38 to 41 over the transparent
    // unknown-index cell.
    rhode.stitches.push_back({TPoint{5, 0}, TPoint{5, 2}, 0, 0});  // down cell (2,0)
    d.Rhodes.push_back(rhode);
    const QImage picture = BuildDesignPicture(d);
    for (int x : {1, 8, 14}) {
        EXPECT_EQ(Hex(Pixel(picture, x, 6)), Hex(kGreen)) << x;
        EXPECT_EQ(Hex(Pixel(picture, x, 9)), Hex(kGreen)) << x;
        EXPECT_EQ(Hex(Pixel(picture, x, 5)), Hex(kRed)) << x;
        EXPECT_EQ(Hex(Pixel(picture, x, 10)), Hex(kRed)) << x;
    }
    EXPECT_EQ(Hex(Pixel(picture, 38, 3)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 41, 12)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 37, 3)), Hex(kTransparent));
    EXPECT_EQ(Hex(Pixel(picture, 42, 3)), Hex(kTransparent));
}

// The empty cell (1,0) takes a three-quarter stitch: the diagonal "/" and the leg from the top
// left corner to the centre, in its colour; the bottom right quarter stays cloth.
TEST(DesignPicture, ThreeQuarterStitchIsItsDiagonalAndItsLeg) {
    cscFile d = SmallDesign(10);
    d.PartStitches.push_back({TPoint{1, 0}, TPartDiagonal::Forward, TPartCorner::TopLeft, kBlue});
    const QImage picture = BuildDesignPicture(d);
    // Cell (1, 0) spans pixels 16 to 31. "/" runs from (16, 16) to (32, 0) and passes (20, 12) and
    // (28, 4); the leg runs from (16, 0) to the centre (24, 8) and passes (20, 4).
    EXPECT_EQ(Hex(Pixel(picture, 20, 12)), Hex(kBlue));  // on the diagonal
    EXPECT_EQ(Hex(Pixel(picture, 28, 4)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 20, 4)), Hex(kBlue));  // on the leg
    EXPECT_EQ(Hex(Pixel(picture, 28, 12)), Hex(0xFFFFFFFF));
    EXPECT_EQ(Hex(Pixel(picture, 24, 1)), Hex(0xFFFFFFFF));
}

TEST(DesignPicture, BackStitchesAreDrawnOverKnotsAndKnotsOverRhodes) {
    cscFile d = SmallDesign(10);
    TRhode rhode;
    rhode.color = kBlue;
    rhode.stitches.push_back({TPoint{0, 1}, TPoint{2, 1}, 0, 0});
    d.Rhodes.push_back(rhode);
    d.frenchKnots.push_back({TPoint{1, 1}, kGreen, 0});
    // Three overlays cross around pixel (8, 8). (2, 8) is on the Rhodes line only, (5, 8) also
    // inside the knot, and (8, 8) on all three, so each checked pixel shows the topmost layer.
    d.BackStitches.push_back({TPoint{1, 0}, TPoint{1, 2}, kRed | 0x0000FF00, 0});
    const QImage picture = BuildDesignPicture(d);
    EXPECT_EQ(Hex(Pixel(picture, 2, 8)), Hex(kBlue));
    EXPECT_EQ(Hex(Pixel(picture, 5, 8)), Hex(kGreen));
    EXPECT_EQ(Hex(Pixel(picture, 8, 8)), Hex(kRed | 0x0000FF00));
}

}  // namespace
}  // namespace loomgate
