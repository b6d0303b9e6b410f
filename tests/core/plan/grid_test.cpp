/*
 * Checks the grid helpers that come before routing: turning and mirroring grids, splitting set
 * cells into edge-connected regions, building one colour's cross and quarter grids from a design,
 * counting stitches per colour, and the TNeighborSides bit set. Designs come from MakeDesign,
 * where colour index i carries the i-th listed colour. Grids are written as rows of '#' and '.'
 * through GridFromRows.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/reference/grid.h"
#include "support/reference/grid_builders.h"
#include "core/plan/neighbor_sides.h"
#include "core/plan/plan_fixtures.h"
#include "core/plan/stitch_counters.h"
#include "support/reference/stitch_counters.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

using namespace testsupport;

using namespace plan_test;

TEST(GridTurns, RotateMirrorAndTranspose) {
    TGrid grid = {{1, 2, 3}, {4, 5, 6}};
    // RotateGrid turns right: each old column becomes a row and new[i][j] is old[rows-1-j][i], so
    // row 0 is {4, 1}. Mirroring each row after that yields the transpose of the start.
    RotateGrid(grid);
    EXPECT_EQ(grid, (TGrid{{4, 1}, {5, 2}, {6, 3}}));
    MirrorGridRows(grid);
    EXPECT_EQ(grid, (TGrid{{1, 4}, {2, 5}, {3, 6}}));

    TGrid empty;
    RotateGrid(empty);
    MirrorGridRows(empty);
    EXPECT_TRUE(empty.empty());

    TGrid odd = {{1, 2, 3, 4, 5}};
    MirrorGridRows(odd);
    EXPECT_EQ(odd, (TGrid{{5, 4, 3, 2, 1}}));
}

TEST(GridTurns, LargeGridTurnsEntryByEntry) {
    // Larger than the tiles the turn works in, with ragged tile edges.
    std::mt19937 rng(3);
    // 150 rows of 70 seeded values; the turn must give 70 rows of 150 where row i, column j holds
    // old row 149-j, column i.
    TGrid grid(150, std::vector<int>(70));
    for (auto& row : grid)
        for (auto& v : row) v = static_cast<int>(rng() % 1000);
    TGrid turned = grid;
    RotateGrid(turned);
    ASSERT_EQ(turned.size(), 70u);
    for (std::size_t i = 0; i < 70; ++i) {
        ASSERT_EQ(turned[i].size(), 150u);
        for (std::size_t j = 0; j < 150; ++j) ASSERT_EQ(turned[i][j], grid[149 - j][i]);
    }
}

// Turning for routing is the turn right and the mirror of the rows (then a turn for "Rotate
// Left"), also for grids larger than a tile and ragged grids whose first row sets the width.
TEST(GridTurns, TurnForRoutingEqualsTurnAndMirror) {
    std::mt19937 rng(5);
    TGrid large(130, std::vector<int>(67));
    for (auto& row : large)
        for (auto& v : row) v = static_cast<int>(rng() % 1000);
    // Rows of 3, 1, 4 and 0 entries; TGrid{} and TGrid{{}} add the cases of no rows and of one
    // empty row.
    const TGrid ragged = {{1, 2, 3}, {4}, {5, 6, 7, 8}, {}};
    for (const TGrid& grid : {large, ragged, TGrid{}, TGrid{{}}}) {
        for (bool rotateLeft : {false, true}) {
            TGrid expected = grid;
            RotateGrid(expected);
            MirrorGridRows(expected);
            if (rotateLeft) RotateGrid(expected);
            TGrid got = grid;
            TurnGridForRouting(got, rotateLeft);
            EXPECT_EQ(got, expected) << grid.size() << " rows, rotateLeft " << rotateLeft;
        }
    }
}

TEST(GridTurns, TurnForRoutingTransposesAndTurnsLeft) {
    // 3 columns x 2 rows, every cell distinct: value 10*x + y + 1.
    const int w = 3, h = 2;
    TGrid built(h, std::vector<int>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) built[y][x] = 10 * x + y + 1;

    TGrid plain = built;
    TurnGridForRouting(plain, false);
    ASSERT_EQ(plain.size(), 3u);
    TGrid turned = built;
    TurnGridForRouting(turned, true);
    ASSERT_EQ(turned.size(), 2u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Unturned, the result is indexed [x][y] with w rows; turned left, row y holds the
            // cells reversed in x, so value 1 from x=0, y=0 sits at turned[0][2].
            EXPECT_EQ(plain[x][y], 10 * x + y + 1);
            EXPECT_EQ(turned[y][w - 1 - x], 10 * x + y + 1);
        }
    }
}

TEST(GridRegions, LShapeIsOneRegionCornerContactIsTwo) {
    const TGrid l = GridFromRows({"#..", "#..", "##."});
    // Each region comes back as a grid of the input's size holding only its own cells; the L joins
    // through shared edges.
    const auto regions = SplitRegions(l);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], l);

    // Corner contact only, and a region that starts later in scan order but further left.
    const TGrid corner = GridFromRows({"#...", ".#..", "...#", "..##"});
    // Diagonal touches do not join, so there are three regions, ordered by their first cell in
    // row-major scan: (0,0), then (1,1), then the piece whose first cell is (2,3).
    const auto parts = SplitRegions(corner);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], GridFromRows({"#...", "....", "....", "...."}));
    EXPECT_EQ(parts[1], GridFromRows({"....", ".#..", "....", "...."}));
    EXPECT_EQ(parts[2], GridFromRows({"....", "....", "...#", "..##"}));

    EXPECT_TRUE(SplitRegions(TGrid{}).empty());
    EXPECT_TRUE(SplitRegions(GridFromRows({"...", "..."})).empty());
}

TEST(GridRegions, RegionCellsComeInScanOrderAndOnlyOnesCount) {
    // A U shape whose breadth-first order differs from scan order; 2 is not "set".
    TGrid grid = GridFromRows({"#.#", "#.#", "###"});
    // The 2 would bridge the two arms if any nonzero value counted; the expected cells leave (0,1)
    // out, so only 1 marks a set cell.
    grid[0][1] = 2;
    const auto regions = FindRegions(grid);
    ASSERT_EQ(regions.size(), 1u);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 2}, {1, 0}, {1, 2},
                                                       {2, 0}, {2, 1}, {2, 2}};
    // Cells are {row, column} pairs in row-major order, not the order in which a flood fill from
    // (0,0) would reach them.
    EXPECT_EQ(regions[0].cells, expected);
    EXPECT_EQ(regions[0].rows, 3u);
    EXPECT_EQ(regions[0].cols, 3u);
}

TEST(GridBuilders, BuildsOneColorAndSkipsUnknownIndexes) {
    // Index 0 is red and 1 is blue; set takes x, y, index, so set(2, 0, 1) lands in row 0, column
    // 2.
    auto t = MakeDesign(3, 2, {kRed, kBlue});
    t.design.Pixels.set(0, 0, 0);
    t.design.Pixels.set(2, 0, 1);
    t.design.Pixels.set(1, 1, 0);
    t.design.Pixels.set(2, 1, 7);  // not a key of Colors: skipped like an empty cell
    // The quarter map is 2*width by 2*height, here 6 by 4, so (5, 3) is its last entry; index 9 is
    // no colour.
    t.design.QuarterStitchesPixels.set(5, 3, 0);
    t.design.QuarterStitchesPixels.set(0, 3, 9);

    TGrid grid;
    // Each builder returns the number of set entries it wrote into grid.
    EXPECT_EQ(BuildCrossGrid(t.design, t.model, kRed, grid), 2);
    EXPECT_EQ(grid, GridFromRows({"#..", ".#."}));
    EXPECT_EQ(BuildCrossGrid(t.design, t.model, kBlue, grid), 1);
    EXPECT_EQ(grid, GridFromRows({"..#", "..."}));
    EXPECT_EQ(BuildQuarterGrid(t.design, t.model, kRed, grid), 1);
    EXPECT_EQ(grid, GridFromRows({"......", "......", "......", ".....#"}));

    // A design read without a quarter block has an empty quarter map: an all-zero grid.
    auto noQuarters = MakeDesign(2, 1, {kRed}, false);
    EXPECT_EQ(BuildQuarterGrid(noQuarters.design, noQuarters.model, kRed, grid), 0);
    EXPECT_EQ(grid, GridFromRows({"....", "...."}));
}

TEST(GridBuilders, BackgroundColoredCellsAreNotSewn) {
    auto t = MakeDesign(2, 1, {kRed, kBackground});
    t.design.Pixels.set(0, 0, 0);
    t.design.Pixels.set(1, 0, 1);
    TGrid grid;
    // Cells in the model's BackGroundColor are left out both when that colour is asked for and
    // when any colour is counted, so the any-colour count is just the red cell.
    EXPECT_EQ(BuildCrossGrid(t.design, t.model, kBackground, grid), 0);
    EXPECT_EQ(grid, GridFromRows({".."}));
    EXPECT_EQ(CountCrosses(t.design, t.model, false, 0), 1);
}

TEST(StitchCounters, CountEachKindByColor) {
    auto t = MakeDesign(4, 4, {kRed, kBlue, kBackground});
    t.design.Pixels.set(0, 0, 0);
    t.design.Pixels.set(1, 0, 0);
    t.design.Pixels.set(2, 0, 1);
    t.design.Pixels.set(3, 0, 2);   // background colour: never counted
    t.design.Pixels.set(3, 3, 12);  // unknown index: skipped
    t.design.QuarterStitchesPixels.set(7, 7, 1);
    t.design.QuarterStitchesPixels.set(0, 1, 5);
    t.design.BackStitches = {
        {{0, 0}, {2, 0}, kRed, 0}, {{0, 0}, {0, 2}, kBlue, 0}, {{1, 1}, {2, 2}, kBackground, 0}};
    TRhode rhode;
    rhode.color = kBlue;
    // Rhodes counts are per segment: twelve here for blue, and 13 for any colour once the red one
    // is added.
    for (int k = 0; k < 12; ++k) rhode.stitches.push_back({{k % 8, 0}, {8, 8}, 0, 0});
    TRhode redRhode;
    redRhode.color = kRed;
    redRhode.stitches.push_back({{0, 0}, {4, 4}, 0, 0});
    t.design.Rhodes = {rhode, redRhode};
    t.design.frenchKnots = {{{1, 1}, kRed, 0}, {{3, 3}, kRed, 0}, {{5, 5}, kBackground, 0}};

    struct Row {
        const char* name;
        bool onlyColor;
        TAlphaColor color;
        int crosses, quarters, back, rhodes, knots;
    };
    // With onlyColor false the colour is ignored: 3 crosses, 1 quarter (index 5 is unknown), 2
    // back stitches because the background one is dropped, 13 Rhodes segments and 2 knots.
    const Row rows[] = {
        {"red", true, kRed, 2, 0, 1, 1, 2},
        {"blue", true, kBlue, 1, 1, 1, 12, 0},
        {"background", true, kBackground, 0, 0, 0, 0, 0},
        {"absent colour", true, kGreen, 0, 0, 0, 0, 0},
        {"any colour", false, kGreen, 3, 1, 2, 13, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CountCrosses(t.design, t.model, r.onlyColor, r.color), r.crosses);
        EXPECT_EQ(CountQuarterStitches(t.design, t.model, r.onlyColor, r.color), r.quarters);
        EXPECT_EQ(CountBackStitches(t.design, t.model, r.onlyColor, r.color), r.back);
        EXPECT_EQ(CountRhodeStitches(t.design, t.model, r.onlyColor, r.color), r.rhodes);
        EXPECT_EQ(CountFrenchKnots(t.design, t.model, r.onlyColor, r.color), r.knots);
        if (!r.onlyColor) continue;
        const ColorElementCounts counts(t.design, t.model);
        const ColorElementCounts::Counts& all = counts.of(r.color);
        EXPECT_EQ(all.crosses, r.crosses);
        EXPECT_EQ(all.quarters, r.quarters);
        EXPECT_EQ(all.backStitches, r.back);
        EXPECT_EQ(all.rhodeSegments, r.rhodes);
        EXPECT_EQ(all.frenchKnots, r.knots);
    }
}

// The counts of every colour from one pass agree with the counters of one colour each, on
// designs with regions, scattered and emptied cells, quarter stitches, back stitches, knots,
// Rhodes stitches and two colours sharing one matchColor.
TEST(StitchCounters, AllColorsAtOnceAgreeWithOneColorCounts) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        testsupport::RandomDesignOptions options;
        // Seed 2 gives two colour indexes one matchColor, so the one-pass counts must agree with
        // the single-colour counters for a colour reached through two indexes.
        options.sharedMatchColor = seed == 2;
        const cscFile design = testsupport::MakeRandomDesign(seed, 37, 23, 12, options);
        TStitch model;
        // The first colour's matchColor becomes the background, so both sides must treat one
        // colour as unsewn.
        model.BackGroundColor = design.Colors.begin()->second.matchColor;  // one colour unsewn
        for (const auto& [index, info] : design.Colors)
            model.Colors.insert_or_assign(info.matchColor, info);
        const ColorElementCounts counts(design, model);
        for (const auto& [color, info] : model.Colors) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", colour " << std::hex << color);
            const ColorElementCounts::Counts& c = counts.of(color);
            EXPECT_EQ(c.crosses, CountCrosses(design, model, true, color));
            EXPECT_EQ(c.quarters, CountQuarterStitches(design, model, true, color));
            EXPECT_EQ(c.backStitches, CountBackStitches(design, model, true, color));
            EXPECT_EQ(c.rhodeSegments, CountRhodeStitches(design, model, true, color));
            EXPECT_EQ(c.frenchKnots, CountFrenchKnots(design, model, true, color));
        }
    }
}

TEST(NeighborSides, BitValues) {
    // Left, top, right and bottom are bits 1, 2, 4 and 8; left with bottom is 9, and dropping left
    // leaves 8.
    EXPECT_EQ(TNeighborSides{nsLeft}.bits(), 1);
    EXPECT_EQ(TNeighborSides{nsTop}.bits(), 2);
    EXPECT_EQ(TNeighborSides{nsRight}.bits(), 4);
    EXPECT_EQ(TNeighborSides{nsBottom}.bits(), 8);
    TNeighborSides sides{nsLeft, nsBottom};
    EXPECT_EQ(sides.bits(), 9);
    EXPECT_TRUE(sides.contains(nsBottom));
    EXPECT_FALSE(sides.contains(nsTop));
    sides.exclude(nsLeft);
    EXPECT_EQ(sides, TNeighborSides::fromBits(8));
    EXPECT_TRUE(TNeighborSides{}.empty());
}

}  // namespace
}  // namespace loomgate
