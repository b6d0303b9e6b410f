/*
 * Checks RouteCrosses, which turns one colour's full-cross grid and quarter grid into a StitchPlan
 * of Jump and Stitch lines and reports each run to an optional PreviewSink. Route wraps one call
 * with kRed and also derives the graph stride from the grids' regions; grids are indexed [x][y],
 * as TurnGridForRouting leaves them. Cases run from one cell's exact lines to random grids and
 * whole designs checked with ExpectRealCrosses.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/plan/cross_check.h"
#include "support/reference/grid_builders.h"
#include "core/plan/plan_fixtures.h"
#include "core/plan/route_crosses.h"

namespace loomgate {
namespace {

using namespace testsupport;

using namespace plan_test;

// Records what the routing tells the preview.
class RecordingSink : public PreviewSink {
  public:
    // Each call as text; colours show only as red or other, since Route always plans kRed.
    std::vector<std::string> calls;
    void ImagePreviewSetSize(int w, int h, bool rotateLeft, TAlphaColor) override {
        calls.push_back("Size " + std::to_string(w) + " " + std::to_string(h) +
                        (rotateLeft ? " rot" : ""));
    }
    void ClearStitchPreview(TAlphaColor) override { calls.push_back("Clear"); }
    void PreviewJump(int x, int y) override { calls.push_back(Point("Jump", x, y)); }
    void PreviewStitch(int x, int y, TAlphaColor c) override {
        calls.push_back(Point("Stitch", x, y) + Color(c));
    }
    void PreviewMarkStart(TAlphaColor c) override { calls.push_back("Start" + Color(c)); }
    void PreviewMarkEnd(TAlphaColor c) override { calls.push_back("End" + Color(c)); }
    void requestRepaint() override { calls.push_back("Repaint"); }

  private:
    static std::string Point(const char* what, int x, int y) {
        return std::string(what) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    static std::string Color(TAlphaColor c) { return c == kRed ? " red" : " other"; }
};

// stride comes from CrossGraphStride on the same grids' regions; stitches is the count
// RouteCrosses returns.
struct Routed {
    StitchPlan plan;
    std::int64_t stride = 0;
    std::size_t stitches = 0;
};

Routed Route(const TGrid& full, const TGrid& quarter, PreviewSink* sink = nullptr) {
    Routed r;
    RoutingContext ctx(r.plan, sink);
    r.stitches = RouteCrosses(ctx, full, quarter, kRed);
    r.stride = CrossGraphStride(FindRegions(full), FindRegions(quarter));
    return r;
}

std::size_t CountJumps(const StitchPlan& plan) {
    std::size_t n = 0;
    // Every run opens with one Jump, so this counts runs.
    for (const auto& line : plan) n += line.op == PlanOp::Jump ? 1 : 0;
    return n;
}

TEST(RouteCrosses, SingleCellIsSewnAsTheWorkedRun) {
    RecordingSink sink;
    const Routed r = Route({{1}}, {{0, 0}, {0, 0}}, &sink);
    // A cell spans lattice 0..4 on each axis with its centre at (2,2): after the jump to (0,0) the
    // run passes through the centre to reach each corner, six stitches.
    const std::vector<std::string> expected = {"Jump;0;0;",   "Stitch;2;2;", "Stitch;0;4;",
                                               "Stitch;4;0;", "Stitch;2;2;", "Stitch;4;4;",
                                               "Stitch;0;0;"};
    EXPECT_EQ(RenderPlan(r.plan), expected);
    // Stride 5 is one cell's 4 lattice units plus one.
    EXPECT_EQ(r.stride, 5);
    EXPECT_EQ(r.stitches, 6u);
    // The preview gets one Repaint first, then for each run the Jump, a Start mark, each stitch
    // and an End mark.
    const std::vector<std::string> calls = {
        "Repaint",        "Jump 0 0",       "Start red",      "Stitch 2 2 red", "Stitch 0 4 red",
        "Stitch 4 0 red", "Stitch 2 2 red", "Stitch 4 4 red", "Stitch 0 0 red", "End red"};
    EXPECT_EQ(sink.calls, calls);
}

TEST(RouteCrosses, EmptyGridsGiveNoLines) {
    // No rows, or no set entry anywhere, gives an empty plan.
    EXPECT_TRUE(Route({}, {}).plan.empty());
    EXPECT_TRUE(Route(GridFromRows({"..", ".."}), GridFromRows({"....", "....", "....", "...."}))
                    .plan.empty());
}

TEST(RouteCrosses, RunsFollowTheConnectedParts) {
    struct Row {
        const char* name;
        TGrid full;
        TGrid quarter;
        std::size_t runs;
        std::size_t lines;
    };
    // lines counts jumps plus stitches: a lone cell or quarter position gives 6 stitches, so two
    // cells apart give 7 + 7, while touching pieces share one jump.
    const Row rows[] = {
        // Sharing only a corner: two regions with a star each, one lattice point, one run.
        {"corner contact", GridFromRows({"#.", ".#"}), {}, 1, 1 + 6 + 6},
        {"apart", GridFromRows({"#", ".", "#"}), {}, 2, 7 + 7},
        // Quarter position (2, 0) spans (4, 0)..(6, 2) and meets cell (0, 0) at (4, 0).
        {"quarter beside cross", GridFromRows({"#", "."}), GridFromRows({"..", "..", "#.", ".."}),
         1, 1 + 6 + 6},
        // A region of n cells alone is one run of 4n + 3 lines.
        {"L of three", GridFromRows({"##", "#."}), {}, 1, 4 * 3 + 3},
        {"block of six", GridFromRows({"###", "###"}), {}, 1, 4 * 6 + 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Routed r = Route(row.full, row.quarter);
        EXPECT_EQ(CountJumps(r.plan), row.runs);
        EXPECT_EQ(r.plan.size(), row.lines);
    }
}

TEST(RouteCrosses, PreviewHearsEveryRunInOrder) {
    RecordingSink sink;
    const Routed r = Route(GridFromRows({"#", ".", "#"}), {}, &sink);
    // 19 calls: Repaint, then for each of the two runs a Jump, Start, six stitches and End.
    ASSERT_EQ(sink.calls.size(), 1 + 2 * (1 + 1 + 6 + 1));
    EXPECT_EQ(sink.calls[0], "Repaint");
    std::size_t line = 0;
    for (std::size_t k = 1; k < sink.calls.size(); ++k) {
        const std::string& call = sink.calls[k];
        // Start and End marks have no plan line; every other call must match the next plan line in
        // order.
        if (call.rfind("Start", 0) == 0 || call.rfind("End", 0) == 0) continue;
        ASSERT_LT(line, r.plan.size());
        const PlanLine& pl = r.plan[line++];
        const std::string where =
            std::to_string(static_cast<int>(pl.x)) + " " + std::to_string(static_cast<int>(pl.y));
        if (pl.op == PlanOp::Jump) {
            EXPECT_EQ(call, "Jump " + where);
            EXPECT_EQ(sink.calls[k + 1], "Start red");
            // Each jump after the first must follow the previous run's End.
            if (k > 1) {
                EXPECT_EQ(sink.calls[k - 1], "End red");
            }
        } else {
            EXPECT_EQ(call, "Stitch " + where + " red");
        }
    }
    EXPECT_EQ(line, r.plan.size());
    EXPECT_EQ(sink.calls.back(), "End red");
}

TEST(RouteCrosses, RandomGridsAreSewnAsRealCrosses) {
    std::mt19937 rng(42);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int cols = 1 + static_cast<int>(rng() % 12);
        const int rows = 1 + static_cast<int>(rng() % 12);
        // Fill steps through 0.2, 0.35, 0.5, 0.65 and 0.8; every third round has no quarter
        // stitches.
        const double fill = 0.2 + 0.15 * static_cast<double>(round % 5);
        // RandomGrid's first dimension is taken as x here, matching the [x][y] indexing the cell
        // lists below use.
        const TGrid full = RandomGrid(rng, cols, rows, fill);
        TGrid quarter = RandomGrid(rng, 2 * cols, 2 * rows, round % 3 == 0 ? 0.0 : 0.15);
        std::vector<Cell> cells, quarters;
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
                if (full[x][y] == 1) cells.push_back({x, y});
        for (int x = 0; x < 2 * cols; ++x)
            for (int y = 0; y < 2 * rows; ++y)
                if (quarter[x][y] == 1) quarters.push_back({x, y});
        const Routed r = Route(full, quarter);
        // The plan is checked against exactly the set cells and quarter positions gathered above.
        ExpectRealCrosses(r.plan, cells, quarters, cols, rows);
    }
}

// The whole path from a design: grids built, turned for routing (and to the left), routed.
TEST(RouteCrosses, DesignColorsAreSewnInPlaceAndTurnedLeft) {
    std::mt19937 rng(1211);
    for (int round = 0; round < 30; ++round) {
        const int w = 1 + static_cast<int>(rng() % 9);
        const int h = 1 + static_cast<int>(rng() % 9);
        auto t = MakeDesign(w, h, {kRed, kBlue});
        // Indexes -1 to 2: 0 and 1 are red and blue, while -1 and 2 are not colour keys, so those
        // cells are skipped.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.design.Pixels.set(x, y, static_cast<int>(rng() % 4) - 1);
        // About one quarter position in six is set, to index 0 or 1.
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                if (rng() % 6 == 0)
                    t.design.QuarterStitchesPixels.set(x, y, static_cast<int>(rng() % 2));

        for (const bool rotateLeft : {false, true}) {
            for (const TAlphaColor color : {kRed, kBlue}) {
                SCOPED_TRACE(testing::Message()
                             << "round " << round << (rotateLeft ? " rotated" : ""));
                const int index = color == kRed ? 0 : 1;
                std::vector<Cell> cells, quarters;
                // Expected positions after the turn: unturned, a cell keeps (x, y); turned left,
                // (x, y) moves to (y, w-1-x), so with w=3 cell (0,1) becomes (1,2); quarters use
                // 2w.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (t.design.Pixels.at(x, y) == index)
                            cells.push_back(rotateLeft ? Cell{y, w - 1 - x} : Cell{x, y});
                for (int y = 0; y < 2 * h; ++y)
                    for (int x = 0; x < 2 * w; ++x)
                        if (t.design.QuarterStitchesPixels.at(x, y) == index)
                            quarters.push_back(rotateLeft ? Cell{y, 2 * w - 1 - x} : Cell{x, y});

                TGrid full, quarter;
                BuildCrossGrid(t.design, t.model, color, full);
                BuildQuarterGrid(t.design, t.model, color, quarter);
                TurnGridForRouting(full, rotateLeft);
                TurnGridForRouting(quarter, rotateLeft);
                const Routed r = Route(full, quarter);
                // The stride is 4 times the routed grid's row length plus one: h entries per row
                // after the plain turn, w after the left turn.
                EXPECT_EQ(r.stride, 4 * (rotateLeft ? w : h) + 1);
                ExpectRealCrosses(r.plan, cells, quarters, rotateLeft ? h : w, rotateLeft ? w : h);
            }
        }
    }
}

TEST(RouteCrosses, RegionEdgesFromAFullGridMatchTheSparseRegion) {
    const TGrid region = GridFromRows({".#.", "##.", ".##"});
    const std::int64_t stride = CrossGraphStride(3, false);
    EXPECT_EQ(stride, (4 * 3) / 2 + 1);
    EXPECT_EQ(CrossGraphStride(6, true), 4 * 6 + 1);
    // Both graphs share the stride. One is filled from the whole 3 by 3 grid and one from the
    // region's cell list, and their edges must match entry by entry in the same order.
    StitchGraph fromGrid(stride), fromCells(stride);
    AddRegionEdges(region, fromGrid, false);
    AddRegionEdges(FindRegions(region).front(), fromCells, false);
    EXPECT_EQ(fromGrid.edges(), fromCells.edges());
    EXPECT_EQ(fromGrid.edgeCount(), 4u * 5 + 2);
}

}  // namespace
}  // namespace loomgate
