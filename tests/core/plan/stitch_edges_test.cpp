/*
 * Checks how back stitches, Rhodes stitches and French knots of a design become edges of a stitch
 * graph and are routed into a stitch plan. Sew builds the graph with the stride for the kind, lets
 * the matching edge function fill it for one colour, then routes the graph into a fresh plan. The
 * tests compare either the rendered plan lines or its sorted undirected segments. Design points
 * come out doubled in plan sub-units, and turning left swaps the axes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/plan/cross_check.h"
#include "core/plan/plan_fixtures.h"
#include "core/plan/route_graph.h"
#include "core/plan/stitch_edges.h"

namespace loomgate {
namespace {

using namespace plan_test;

enum class Kind { BackStitches, Rhodes, Knots };

// What Sew yields: the routed plan and the count the edge function returned. In these tests the
// count is two per back or Rhodes stitch, which is sewn there and back, and one per French knot.
struct Result {
    StitchPlan plan;
    std::int32_t added = 0;
};

Result Sew(const TestDesign& t, Kind kind, bool rotateLeft, TAlphaColor color = kRed) {
    Result r;
    // The context writes into r.plan, and RouteGraph fills the plan through it.
    RoutingContext ctx(r.plan, nullptr);
    // The same flag goes to the graph's stride and to the router, so both use the same lattice.
    const bool halfCells = kind != Kind::Knots;
    StitchGraph graph(SpecialStitchStride(t.design, rotateLeft, halfCells));
    switch (kind) {
        case Kind::BackStitches:
            r.added = AddBackStitchEdges(t.design, t.model, color, rotateLeft, graph);
            break;
        case Kind::Rhodes:
            r.added = AddRhodeEdges(t.design, t.model, color, rotateLeft, graph);
            break;
        case Kind::Knots:
            r.added = AddFrenchKnotEdges(t.design, t.model, color, rotateLeft, graph);
            break;
    }
    // The plan is filled only here, once every edge of the chosen colour is in the graph.
    RouteGraph(ctx, graph, color, halfCells);
    return r;
}

// The stitches of a plan as undirected segments, sorted.
using Segment = std::pair<Cell, Cell>;
std::vector<Segment> Segments(const StitchPlan& plan) {
    std::vector<Segment> segments;
    // Working run by run keeps the jump between runs from counting as a segment.
    for (const Run& run : SplitRuns(plan)) {
        for (std::size_t k = 1; k < run.points.size(); ++k) {
            Cell a = run.points[k - 1], b = run.points[k];
            // Ordering each pair and then sorting the list lets two plans compare equal whatever
            // direction and order they were sewn in. A stitch sewn twice still appears twice.
            if (b < a) std::swap(a, b);
            segments.emplace_back(a, b);
        }
    }
    std::sort(segments.begin(), segments.end());
    return segments;
}

// The twelve stitches of a knot centred at (x, y) in plan sub-units.
std::vector<Segment> KnotSegments(int x, int y) {
    std::vector<Segment> s;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) {
                // Eight spokes run from the centre to each neighbour.
                Cell a{x, y}, b{x + dx, y + dy};
                if (b < a) std::swap(a, b);
                s.emplace_back(a, b);
                // Only the four directions with dx < 0, or dx == 0 and dy < 0, add the line across
                // the centre to the opposite neighbour. Each crossing line therefore appears once:
                // 8 + 4 = 12.
                if (dx < 0 || (dx == 0 && dy < 0))
                    s.push_back({{x + dx, y + dy}, {x - dx, y - dy}});
            }
    std::sort(s.begin(), s.end());
    return s;
}

TEST(BackStitches, OneStitchIsTheWorkedRun) {
    auto t = MakeDesign(10, 4, {kRed});
    t.design.BackStitches = {{{0, 0}, {2, 0}, kRed, 0}};
    Result r = Sew(t, Kind::BackStitches, false);
    // The single stitch is sewn out and back, so it adds two. The point (2, 0) becomes (4, 0).
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(RenderPlan(r.plan),
              (std::vector<std::string>{"Jump;0;0;", "Stitch;4;0;", "Stitch;0;0;"}));

    // Turned left in a piece 10 cells wide: (0, 0) -> (0, 40) and (2, 0) -> (0, 36); the
    // smaller id, (18, 0), starts the run.
    r = Sew(t, Kind::BackStitches, true);
    EXPECT_EQ(RenderPlan(r.plan),
              (std::vector<std::string>{"Jump;0;36;", "Stitch;0;40;", "Stitch;0;36;"}));
}

TEST(BackStitches, ColorFilterConnectedGroupsAndOutOfRangePoints) {
    auto t = MakeDesign(3, 2, {kRed, kBlue});
    t.design.BackStitches = {
        {{0, 0}, {2, 2}, kRed, 0},        {{2, 2}, {6, 2}, kRed, 0},   // one group
        {{0, 4}, {1, 4}, kRed, 0},                                     // a second group
        {{6, 0}, {6, 4}, kBlue, 0},                                    // another colour
        {{6, 4}, {7, 4}, kRed, 0},        {{0, 1}, {0, -1}, kRed, 0},  // outside: left out
        {{1, 1}, {1, 1}, kBackground, 0},
    };
    const Result r = Sew(t, Kind::BackStitches, false);
    // Only the three red stitches inside the 3 x 2 design (points 0..6 across, 0..4 down) are
    // kept, each twice: 6. Each of the two outside stitches has a point beyond that range, and the
    // blue one is another colour.
    EXPECT_EQ(r.added, 6);
    // The joined stitches (0, 0)-(2, 2)-(6, 2) form one run that goes out and comes back. The lone
    // stitch at the bottom needs its own jump.
    const std::vector<std::string> expected = {"Jump;0;0;",   "Stitch;4;4;", "Stitch;12;4;",
                                               "Stitch;4;4;", "Stitch;0;0;", "Jump;0;8;",
                                               "Stitch;2;8;", "Stitch;0;8;"};
    EXPECT_EQ(RenderPlan(r.plan), expected);
    // No stitch is green, so nothing is routed.
    EXPECT_EQ(Sew(t, Kind::BackStitches, false, kGreen).plan.size(), 0u);
}

TEST(BackStitches, TurnedLeftMatchesTheCellTurn) {
    // (X, Y) is sewn at (2Y, 4 * width - 2X) when turned.
    auto t = MakeDesign(3, 2, {kRed});
    // Two stitches that meet at (6, 3).
    t.design.BackStitches = {{{1, 0}, {6, 3}, kRed, 0}, {{6, 3}, {0, 4}, kRed, 0}};
    std::vector<Segment> expected;
    for (const auto& b : t.design.BackStitches) {
        Cell from{2 * b.FromPoint.Y, 12 - 2 * b.FromPoint.X},
            to{2 * b.ToPoint.Y, 12 - 2 * b.ToPoint.X};
        if (to < from) std::swap(from, to);
        // Each stitch is expected twice, once each way.
        expected.insert(expected.end(), 2, Segment{from, to});
    }
    std::sort(expected.begin(), expected.end());
    const Result r = Sew(t, Kind::BackStitches, true);
    EXPECT_EQ(Segments(r.plan), expected);
    ASSERT_FALSE(r.plan.empty());
    // Sewing out and back brings the run to its first point again.
    EXPECT_EQ(r.plan.front().x, r.plan.back().x);
    EXPECT_EQ(r.plan.front().y, r.plan.back().y);
}

TEST(Rhodes, SegmentsOfMatchingRhodesOnly) {
    auto t = MakeDesign(2, 2, {kRed, kBlue});
    TRhode fan;
    fan.color = kRed;
    fan.stitches = {{{0, 0}, {4, 4}, 0, 0},
                    {{0, 4}, {4, 0}, 0, 0},
                    {{2, 0}, {2, 4}, 0, 0},
                    {{9, 9}, {0, 0}, 0, 0}};  // the last one lies outside: left out
    TRhode blue = fan;
    blue.color = kBlue;
    TRhode empty;
    empty.color = kGreen;
    t.design.Rhodes = {fan, blue, empty};
    const Result r = Sew(t, Kind::Rhodes, false);
    // Three of the four fan stitches lie inside the 2 x 2 design, and each is sewn twice: 6. The
    // blue copy is left out by its colour.
    EXPECT_EQ(r.added, 6);
    // Three lines sewn twice, not meeting at a vertex: three runs of three lines each.
    const std::vector<std::string> expected = {"Jump;0;0;", "Stitch;8;8;", "Stitch;0;0;",
                                               "Jump;4;0;", "Stitch;4;8;", "Stitch;4;0;",
                                               "Jump;8;0;", "Stitch;0;8;", "Stitch;8;0;"};
    EXPECT_EQ(RenderPlan(r.plan), expected);
    // The green Rhodes stitch has no stitches, so asking for green adds nothing.
    EXPECT_EQ(Sew(t, Kind::Rhodes, false, kGreen).added, 0);
}

TEST(FrenchKnots, OneKnotIsAStarOfTwelveStitches) {
    auto t = MakeDesign(3, 3, {kRed});
    t.design.frenchKnots = {{{1, 1}, kRed, 0}};
    const Result r = Sew(t, Kind::Knots, false);
    // The point (1, 1) becomes the centre (2, 2). The run starts and ends one sub-unit off the
    // centre, at (1, 1).
    EXPECT_EQ(r.added, 1);
    const std::vector<std::string> expected = {
        "Jump;1;1;",   "Stitch;3;3;", "Stitch;2;2;", "Stitch;2;1;", "Stitch;2;3;",
        "Stitch;2;2;", "Stitch;1;2;", "Stitch;3;2;", "Stitch;2;2;", "Stitch;3;1;",
        "Stitch;1;3;", "Stitch;2;2;", "Stitch;1;1;"};
    EXPECT_EQ(RenderPlan(r.plan), expected);
    EXPECT_EQ(Segments(r.plan), KnotSegments(2, 2));
}

TEST(FrenchKnots, BorderCentresArePulledInsideAndOutsideOnesLeftOut) {
    const int w = 3, h = 2;
    struct Row {
        const char* name;
        TPoint centre;
        TPoint sewnAs;
    };
    // A centre on an edge of the w x h design (0 or 2w across, 0 or 2h down) is sewn one point
    // further in. For example, the left edge (0, 1) is sewn around sub-units (2, 2), so its spokes
    // reach no lower than x = 1.
    const Row rows[] = {
        {"left edge", {0, 1}, {1, 1}},
        {"right edge", {2 * w, 3}, {2 * w - 1, 3}},
        {"top edge", {3, 0}, {3, 1}},
        {"bottom-right corner", {2 * w, 2 * h}, {2 * w - 1, 2 * h - 1}},
        {"inside", {4, 2}, {4, 2}},
    };
    for (const bool rotateLeft : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (rotateLeft ? " turned" : ""));
            auto t = MakeDesign(w, h, {kRed});
            t.design.frenchKnots = {{row.centre, kRed, 0}};
            const Result r = Sew(t, Kind::Knots, rotateLeft);
            // The expected centre in sub-units, turned like back stitches. The left-edge row
            // turned gives (1, 1) -> (2, 12 - 2) = (2, 10).
            const int x = rotateLeft ? 2 * row.sewnAs.Y : 2 * row.sewnAs.X;
            const int y = rotateLeft ? 4 * w - 2 * row.sewnAs.X : 2 * row.sewnAs.Y;
            EXPECT_EQ(Segments(r.plan), KnotSegments(x, y));
            ASSERT_FALSE(r.plan.empty());
            EXPECT_EQ(r.plan.front().op, PlanOp::Jump);
            EXPECT_EQ(r.plan.front().x, r.plan.back().x);
            EXPECT_EQ(r.plan.front().y, r.plan.back().y);
        }
    }
    // Centres one point beyond the border are dropped rather than pulled in.
    for (const TPoint outside : {TPoint{-1, 1}, TPoint{2 * w + 1, 1}, TPoint{1, 2 * h + 1}}) {
        auto t = MakeDesign(w, h, {kRed});
        t.design.frenchKnots = {{outside, kRed, 0}};
        const Result r = Sew(t, Kind::Knots, false);
        EXPECT_EQ(r.added, 0);
        EXPECT_TRUE(r.plan.empty());
    }
}

TEST(FrenchKnots, KnotsHalfACellApartShareOneRun) {
    auto t = MakeDesign(3, 3, {kRed, kBlue});
    t.design.frenchKnots = {{{1, 1}, kRed, 0}, {{2, 1}, kRed, 0}, {{5, 5}, kBlue, 0}};
    const Result r = Sew(t, Kind::Knots, false);
    EXPECT_EQ(r.added, 2);
    // Centres (2, 2) and (4, 2) share the points at x = 3, so both knots join into one run: one
    // jump and 2 x 12 stitches. The blue knot is left out by its colour.
    ASSERT_EQ(r.plan.size(), 1u + 24u);
    EXPECT_EQ(std::count_if(r.plan.begin(), r.plan.end(),
                            [](const PlanLine& l) { return l.op == PlanOp::Jump; }),
              1);
    auto expected = KnotSegments(2, 2);
    const auto second = KnotSegments(4, 2);
    expected.insert(expected.end(), second.begin(), second.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Segments(r.plan), expected);
}

}  // namespace
}  // namespace loomgate
