#include "core/design/crop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "support/design_compare.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

using testsupport::MakeEmptyDesign;
using testsupport::MakeRandomDesign;

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const double table[][2] = {{2.5, 2},   {3.5, 4},    {-2.5, -2}, {-3.5, -4}, {0.5, 0},  {1.5, 2},
                               {2.875, 3}, {2.4999, 2}, {-0.5, 0},  {7, 7},     {-1.2, -1}};
    for (const auto& row : table) EXPECT_EQ(RoundHalfEven(row[0]), row[1]) << row[0];
}

TEST(CutSegment, ThreeByThreePieceAtTheOrigin) {
    const CropRect rect{0, 0, 6, 6};
    const TAlphaColor c = 0xFF112233;
    const struct {
        TPoint from, to;
        std::optional<std::pair<TPoint, TPoint>> expected;
    } cases[] = {
        {{3, 3}, {3, 9}, {{{3, 3}, {3, 6}}}},
        {{3, 9}, {3, 3}, {{{3, 3}, {3, 6}}}},  // reversed: starts at the inside point
        {{5, 5}, {8, 2}, {{{5, 5}, {6, 4}}}},
        {{1, 1}, {9, 4}, {{{1, 1}, {6, 3}}}},  // y = 2.875 rounds to 3
        {{1, 1}, {3, 3}, {{{1, 1}, {3, 3}}}},  // inside
        {{0, 0}, {6, 0}, {{{0, 0}, {6, 0}}}},  // along the border
        {{0, 2}, {3, 3}, {{{0, 2}, {3, 3}}}},  // border to inside
        {{6, 3}, {9, 3}, std::nullopt},        // border to outside
        {{-1, 3}, {9, 3}, std::nullopt},       // outside to outside across the piece
        {{7, 7}, {9, 9}, std::nullopt},
        {{5, 5}, {9, 9}, {{{5, 5}, {6, 6}}}},   // through the corner: the right side first
        {{1, 5}, {3, 8}, {{{1, 5}, {2, 6}}}},   // x = 1 + 2/3 rounds to 2
        {{1, 3}, {-1, 4}, {{{1, 3}, {0, 4}}}},  // left side, y = 3.5 rounds to 4
        {{1, 1}, {-1, 2}, {{{1, 1}, {0, 2}}}},  // left side, y = 1.5 rounds to 2
        {{3, 1}, {4, -1}, {{{3, 1}, {4, 0}}}},  // top side, x = 3.5 rounds to 4
        {{5, 1}, {6, -1}, {{{5, 1}, {6, 0}}}},  // top side, x = 5.5 rounds to 6
    };
    for (const auto& tc : cases) {
        const auto cut = CutSegment({tc.from, tc.to, c, 7}, rect);
        ASSERT_EQ(cut.has_value(), tc.expected.has_value()) << tc.from.X << "," << tc.from.Y;
        if (!cut) continue;
        EXPECT_EQ(cut->FromPoint, tc.expected->first) << tc.from.X << "," << tc.from.Y;
        EXPECT_EQ(cut->ToPoint, tc.expected->second) << tc.from.X << "," << tc.from.Y;
        EXPECT_EQ(cut->Color, c);
        EXPECT_EQ(cut->Index, 7);
    }
}

TEST(CutSegment, MovesByTheCorner) {
    // Piece at cells (2, 1): x1 = 4, y1 = 2.
    const auto cut = CutSegment({{5, 3}, {5, 20}, 0xFF000000, 0}, CropRect{4, 2, 10, 8});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->FromPoint, (TPoint{1, 1}));
    EXPECT_EQ(cut->ToPoint, (TPoint{1, 6}));
}

TEST(CropCsc, CellsOutsideTheSourceAreEmpty) {
    cscFile source = MakeEmptyDesign(10, 10);
    testsupport::AddColor(source, "1", "One", 0x101010, 0);
    testsupport::AddColor(source, "2", "Unused", 0x202020, 1);
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) source.Pixels.set(x, y, (x + y) % 2 == 0 ? 0 : -1);
    }
    source.QuarterStitchesPixels.set(17, 3, 0);
    source.QuarterStitchesPixels.set(19, 19, 0);
    const cscFile piece = CropCsc(source, 8, 1, 4, 3);
    EXPECT_EQ(piece.width, 4);
    EXPECT_EQ(piece.height, 3);
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            const std::int32_t expected = x < 2 ? source.Pixels.at(8 + x, 1 + y) : -1;
            EXPECT_EQ(piece.Pixels.at(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(piece.QuarterStitchesPixels.width(), 8);
    EXPECT_EQ(piece.QuarterStitchesPixels.height(), 6);
    EXPECT_EQ(piece.QuarterStitchesPixels.at(1, 1), 0);   // source (17, 3)
    EXPECT_EQ(piece.QuarterStitchesPixels.at(3, 5), -1);  // source (19, 7) is empty
    EXPECT_EQ(piece.Colors, source.Colors);               // unused colours stay
    EXPECT_EQ(piece.designGrid, 0);                       // no other header value
    EXPECT_EQ(piece.bg, 0);
    EXPECT_EQ(piece.Title, "");
    EXPECT_EQ(piece.MainBlockHeader, TBlockHeader{});

    cscFile noQuarters = MakeEmptyDesign(3, 3, 3);
    EXPECT_TRUE(CropCsc(noQuarters, 0, 0, 2, 2).QuarterStitchesPixels.empty());
    EXPECT_THROW(CropCsc(noQuarters, 0, 0, -1, 2), std::invalid_argument);
}

TEST(CropCsc, FrenchKnotsBelongToTheLeftAndTopPiece) {
    cscFile source = MakeEmptyDesign(6, 2);
    const TAlphaColor c = 0xFF111111;
    source.frenchKnots = {{{6, 2}, c, 3}, {{0, 0}, c, 0}, {{5, 4}, c, 0}, {{12, 2}, c, 0}};
    const cscFile left = CropCsc(source, 0, 0, 3, 2);   // x2 = 6
    const cscFile right = CropCsc(source, 3, 0, 3, 2);  // x1 = 6
    // (5, 4) lies on the design's bottom edge, which both pieces reach; (12, 2) on its right
    // edge, which only the right piece reaches.
    ASSERT_EQ(left.frenchKnots.size(), 2u);
    EXPECT_EQ(left.frenchKnots[0].Center, (TPoint{0, 0}));
    EXPECT_EQ(left.frenchKnots[1].Center, (TPoint{5, 4}));
    ASSERT_EQ(right.frenchKnots.size(), 2u);
    EXPECT_EQ(right.frenchKnots[0], (TFrenchKnot{{0, 2}, c, 3}));
    EXPECT_EQ(right.frenchKnots[1].Center, (TPoint{6, 2}));
}

// Knots on the design's own right edge, bottom edge and bottom-right corner, cropped whole and
// split 2 x 2: each is in exactly one piece, the one that reaches its edge.
TEST(CropCsc, KnotsOnTheDesignsRightAndBottomEdgeAreKept) {
    cscFile source = MakeEmptyDesign(4, 4);  // half-cell lattice 0..8
    const TAlphaColor c = 0xFF333333;
    source.frenchKnots = {{{8, 3}, c, 0},   // right edge
                          {{2, 8}, c, 1},   // bottom edge
                          {{8, 8}, c, 2},   // corner
                          {{4, 4}, c, 3},   // on the lines between the four pieces
                          {{9, 3}, c, 4}};  // beyond the design
    const cscFile whole = CropCsc(source, 0, 0, 4, 4);
    ASSERT_EQ(whole.frenchKnots.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(whole.frenchKnots[i], source.frenchKnots[i]);

    struct Expected {
        std::int32_t X, Y;
        std::vector<TPoint> centres;  // in the piece, in list order
    };
    const Expected pieces[] = {
        {0, 0, {}},
        {2, 0, {{4, 3}}},          // right edge
        {0, 2, {{2, 4}}},          // bottom edge
        {2, 2, {{4, 4}, {0, 0}}},  // corner, and the knot on the lines' crossing
    };
    for (const Expected& e : pieces) {
        const cscFile piece = CropCsc(source, e.X, e.Y, 2, 2);
        std::vector<TPoint> centres;
        for (const TFrenchKnot& k : piece.frenchKnots) centres.push_back(k.Center);
        EXPECT_EQ(centres, e.centres) << e.X << "," << e.Y;
    }
}

TEST(CropCsc, BorderStitchesGoToBothPiecesAndRhodesAreCut) {
    cscFile source = MakeEmptyDesign(6, 3);
    const TAlphaColor c = 0xFF222222;
    source.BackStitches = {{{6, 0}, {6, 6}, c, 0},    // along the line between the pieces
                           {{6, 2}, {9, 2}, c, 0},    // border to the right piece's inside
                           {{1, 1}, {11, 1}, c, 0}};  // crosses both
    TRhode outside;
    outside.color = c;
    outside.width = 1;
    outside.stitches = {{{8, 0}, {10, 2}, c, 0}};
    TRhode across;
    across.color = c;
    across.width = 2;
    across.height = 3;
    across.name = "fan";
    across.index = 4;
    across.stitches = {{{8, 0}, {10, 2}, c, 0}, {{5, 1}, {7, 1}, c, 0}, {{2, 2}, {4, 4}, c, 0}};
    source.Rhodes = {outside, across};

    const cscFile left = CropCsc(source, 0, 0, 3, 3);
    ASSERT_EQ(left.BackStitches.size(), 2u);
    EXPECT_EQ(left.BackStitches[0].FromPoint, (TPoint{6, 0}));
    EXPECT_EQ(left.BackStitches[1].FromPoint, (TPoint{1, 1}));
    EXPECT_EQ(left.BackStitches[1].ToPoint, (TPoint{6, 1}));
    ASSERT_EQ(left.Rhodes.size(), 1u);  // the one entirely outside is left out
    const TRhode& kept = left.Rhodes[0];
    EXPECT_EQ(kept.width, 2);
    EXPECT_EQ(kept.height, 3);
    EXPECT_EQ(kept.name, "fan");
    EXPECT_EQ(kept.index, 4);
    ASSERT_EQ(kept.stitches.size(), 2u);
    EXPECT_EQ(kept.stitches[0].ToPoint, (TPoint{6, 1}));
    EXPECT_EQ(kept.stitches[1].FromPoint, (TPoint{2, 2}));

    const cscFile right = CropCsc(source, 3, 0, 3, 3);
    ASSERT_EQ(right.BackStitches.size(), 3u);
    EXPECT_EQ(right.BackStitches[0].FromPoint, (TPoint{0, 0}));
    EXPECT_EQ(right.BackStitches[0].ToPoint, (TPoint{0, 6}));
    EXPECT_EQ(right.BackStitches[1].ToPoint, (TPoint{3, 2}));
    // (11, 1) is inside the right piece: cut at its left side, starting at the inside end.
    EXPECT_EQ(right.BackStitches[2].FromPoint, (TPoint{5, 1}));
    EXPECT_EQ(right.BackStitches[2].ToPoint, (TPoint{0, 1}));
    ASSERT_EQ(right.Rhodes.size(), 2u);
}

TEST(CropCsc, WholeDesignKeepsEverythingInsideIt) {
    testsupport::RandomDesignOptions options;
    options.backStitches = 200;
    options.frenchKnots = 40;
    const cscFile source = MakeRandomDesign(7, 12, 9, 5, options);
    const cscFile piece = CropCsc(source, 0, 0, source.width, source.height);
    EXPECT_EQ(piece.Pixels, source.Pixels);
    EXPECT_EQ(piece.QuarterStitchesPixels, source.QuarterStitchesPixels);
    std::vector<TFrenchKnot> knots;
    for (const auto& k : source.frenchKnots) {
        if (k.Center.X <= 2 * source.width && k.Center.Y <= 2 * source.height) knots.push_back(k);
    }
    EXPECT_EQ(piece.frenchKnots, knots);
    // The random stitches lie on the design, so every one is kept unchanged.
    EXPECT_EQ(piece.BackStitches, source.BackStitches);
    EXPECT_EQ(piece.Rhodes, source.Rhodes);
}

TEST(CropCsc, PiecesShareNothingWithTheSource) {
    cscFile source = MakeRandomDesign(8, 6, 6, 3);
    const cscFile before = CloneCsc(source);
    cscFile piece = CropCsc(source, 1, 1, 3, 3);
    piece.Pixels.set(0, 0, 2);
    if (!piece.Rhodes.empty()) piece.Rhodes[0].stitches.clear();
    EXPECT_EQ(source.Pixels, before.Pixels);
    EXPECT_EQ(source.Rhodes, before.Rhodes);
}

// A random design with long back stitches crossing many piece borders, stitches and knots on
// the lines between pieces of every split below, knots on the design's right and bottom edges
// and elements beyond the design on every side.
cscFile MakeCropIndexDesign() {
    testsupport::RandomDesignOptions options;
    options.backStitches = 900;
    options.frenchKnots = 300;
    options.rhodes = 60;
    cscFile source = MakeRandomDesign(26, 96, 72, 9, options);
    const TAlphaColor c = 0xFF445566;
    const std::int32_t w2 = 2 * source.width, h2 = 2 * source.height;
    for (std::int32_t i = 0; i <= w2; i += 6) {
        source.frenchKnots.push_back({{i, h2}, c, 1});                 // bottom edge
        source.frenchKnots.push_back({{i, (i * 7) % h2}, c, 2});       // on vertical lines
        source.BackStitches.push_back({{i, 0}, {w2 - i, h2}, c, 3});   // across the design
        source.BackStitches.push_back({{i, 3}, {i, h2 - 3}, c, 4});    // along a line
        source.BackStitches.push_back({{i, 10}, {i + 13, 10}, c, 5});  // from a line
    }
    for (std::int32_t j = 0; j <= h2; j += 4) {
        source.frenchKnots.push_back({{w2, j}, c, 6});  // right edge
        source.frenchKnots.push_back({{(j * 5) % w2, j}, c, 7});
        source.BackStitches.push_back({{-40, j}, {w2 + 40, j}, c, 8});  // ends beyond both sides
        source.BackStitches.push_back({{w2 - 5, j}, {w2 + 9, j + 1}, c, 9});
        TRhode fan;
        fan.color = c;
        fan.width = 3;
        fan.name = "edge";
        fan.index = j;
        fan.stitches = {{{j, j}, {j + 6, j}, c, 0}, {{j + 3, j - 3}, {j + 3, j + 3}, c, 0}};
        source.Rhodes.push_back(fan);
    }
    source.frenchKnots.push_back({{w2, h2}, c, 10});
    source.frenchKnots.push_back({{-2, 5}, c, 11});
    source.frenchKnots.push_back({{w2 + 2, h2 + 2}, c, 12});
    source.BackStitches.push_back({{-9, -9}, {w2 + 9, h2 + 9}, c, 13});
    source.BackStitches.push_back({{3, -50}, {3, 1}, c, 14});
    return source;
}

// Piece sizes (cells) the design is split into, from its corner; the last row and column of
// pieces are cut short by the design's edge.
struct CropSplit {
    std::int32_t w, h;
};

class CropIndexTest : public ::testing::TestWithParam<CropSplit> {};

TEST_P(CropIndexTest, EveryPieceIsTheCropOfTheWholeLists) {
    const cscFile source = MakeCropIndexDesign();
    const CropIndex index(source);
    const CropSplit split = GetParam();
    std::size_t knots = 0, stitches = 0, rhodes = 0;
    for (std::int32_t y = 0; y < source.height; y += split.h) {
        for (std::int32_t x = 0; x < source.width; x += split.w) {
            const std::int32_t w = std::min(split.w, source.width - x);
            const std::int32_t h = std::min(split.h, source.height - y);
            const cscFile expected = CropCsc(source, x, y, w, h);
            const cscFile piece = index.crop(x, y, w, h);
            ASSERT_EQ(testsupport::DescribeDesignDifference(piece, expected), "")
                << "piece at " << x << "," << y;
            knots += piece.frenchKnots.size();
            stitches += piece.BackStitches.size();
            rhodes += piece.Rhodes.size();
        }
    }
    // Every knot on the design is in exactly one piece; every stitch with an end inside the
    // design is in at least one (the others may be cut away by either crop).
    auto onDesign = [&](const TPoint& p) {
        return p.X >= 0 && p.Y >= 0 && p.X <= 2 * source.width && p.Y <= 2 * source.height;
    };
    auto inside = [&](const TPoint& p) {
        return p.X > 0 && p.Y > 0 && p.X < 2 * source.width && p.Y < 2 * source.height;
    };
    std::size_t knotsOnDesign = 0, stitchesOnDesign = 0;
    for (const TFrenchKnot& k : source.frenchKnots) knotsOnDesign += onDesign(k.Center);
    for (const TBackStitch& b : source.BackStitches)
        stitchesOnDesign += inside(b.FromPoint) || inside(b.ToPoint);
    EXPECT_EQ(knots, knotsOnDesign);
    EXPECT_GE(stitches, stitchesOnDesign);
    EXPECT_GT(stitchesOnDesign, source.BackStitches.size() / 2);
    EXPECT_GE(rhodes, source.Rhodes.size());
}

INSTANTIATE_TEST_SUITE_P(Splits, CropIndexTest,
                         ::testing::Values(CropSplit{96, 72}, CropSplit{43, 60}, CropSplit{16, 16},
                                           CropSplit{17, 9}, CropSplit{1, 72}, CropSplit{5, 3},
                                           CropSplit{200, 1}));

// Rectangles that lie partly or wholly beyond the design, and empty ones.
TEST(CropIndex, RectanglesBeyondTheDesign) {
    const cscFile source = MakeCropIndexDesign();
    const CropIndex index(source);
    const std::int32_t rects[][4] = {{-10, -10, 20, 20}, {90, 60, 30, 30},    {-50, 30, 40, 5},
                                     {200, 200, 4, 4},   {10, 10, 0, 0},      {0, 0, 96, 0},
                                     {95, 71, 1, 1},     {-30, -30, 200, 200}};
    for (const auto& r : rects) {
        EXPECT_EQ(testsupport::DescribeDesignDifference(index.crop(r[0], r[1], r[2], r[3]),
                                                        CropCsc(source, r[0], r[1], r[2], r[3])),
                  "")
            << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
    }
    EXPECT_THROW(index.crop(0, 0, -1, 3), std::invalid_argument);
}

TEST(CloneCsc, CopiesContentButNoOtherHeaderValue) {
    const cscFile source = testsupport::MakeFlowerDesign();
    const cscFile copy = CloneCsc(source);
    cscFile expected;
    expected.width = source.width;
    expected.height = source.height;
    expected.Colors = source.Colors;
    expected.Pixels = source.Pixels;
    expected.QuarterStitchesPixels = source.QuarterStitchesPixels;
    expected.frenchKnots = source.frenchKnots;
    expected.BackStitches = source.BackStitches;
    expected.Rhodes = source.Rhodes;
    EXPECT_EQ(testsupport::DescribeDesignDifference(copy, expected), "");
}

}  // namespace
}  // namespace loomgate
