// Checks that a plan sews a set of full crosses and quarter stitches as real crosses.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/plan/stitch_plan.h"

namespace loomgate::plan_test {

struct Cell {
    int x;
    int y;
    friend auto operator<=>(const Cell&, const Cell&) = default;
};

// A unit diagonal step between lattice points (x, y) and (x + 1, y + dy), dy = +-1.
using UnitSegment = std::tuple<int, int, int>;

struct Run {
    std::vector<Cell> points;  // the Jump target, then every Stitch target
};

// Splits a plan made of runs only (Jump, then Stitch lines) into its runs.
inline std::vector<Run> SplitRuns(const StitchPlan& plan) {
    std::vector<Run> runs;
    for (const PlanLine& line : plan) {
        EXPECT_TRUE(line.op == PlanOp::Jump || line.op == PlanOp::Stitch);
        if (line.op == PlanOp::Jump) runs.emplace_back();
        EXPECT_FALSE(runs.empty()) << "a Stitch line before the first Jump";
        if (runs.empty()) continue;
        runs.back().points.push_back({static_cast<int>(line.x), static_cast<int>(line.y)});
    }
    return runs;
}

inline void AddDiagonal(std::map<UnitSegment, int>& counts, Cell from, Cell to, int times) {
    const int dx = to.x > from.x ? 1 : -1;
    const int dy = to.y > from.y ? 1 : -1;
    for (Cell p = from; p.x != to.x; p = {p.x + dx, p.y + dy}) {
        const Cell q{p.x + dx, p.y + dy};
        const Cell left = p.x < q.x ? p : q;
        const Cell right = p.x < q.x ? q : p;
        counts[{left.x, left.y, right.y - left.y}] += times;
    }
}

// The unit segments of a square's two diagonals (top-left corner (x, y), edge e).
inline std::vector<std::pair<Cell, Cell>> Diagonals(int x, int y, int e) {
    return {{{x, y}, {x + e, y + e}}, {{x, y + e}, {x + e, y}}};
}

struct Union {
    std::vector<int> parent;
    explicit Union(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int k) { return parent[k] == k ? k : parent[k] = find(parent[k]); }
    void join(int a, int b) { parent[find(a)] = find(b); }
};

// full: cells in plan axes (cell (x, y) spans (4x, 4y)..(4x + 4, 4y + 4)); quarters: quarter
// positions (2x, 2y)..(2x + 2, 2y + 2). The piece spans 0..4 * cols by 0..4 * rows.
inline void ExpectRealCrosses(const StitchPlan& plan, const std::vector<Cell>& full,
                              const std::vector<Cell>& quarters, int cols, int rows) {
    const std::vector<Run> runs = SplitRuns(plan);

    // Every diagonal half of every element sewn exactly twice, nothing else sewn.
    std::map<UnitSegment, int> expected;
    std::vector<std::vector<UnitSegment>> elementSegments;
    std::vector<std::vector<Cell>> elementCorners;
    auto addElement = [&](int x, int y, int e) {
        std::map<UnitSegment, int> own;
        for (const auto& [a, b] : Diagonals(x, y, e)) AddDiagonal(own, a, b, 1);
        std::vector<UnitSegment> segments;
        for (const auto& [s, n] : own) {
            expected[s] += 2 * n;
            segments.push_back(s);
        }
        elementSegments.push_back(segments);
        elementCorners.push_back({{x, y}, {x + e, y}, {x, y + e}, {x + e, y + e}});
    };
    for (const Cell& c : full) addElement(4 * c.x, 4 * c.y, 4);
    for (const Cell& q : quarters) addElement(2 * q.x, 2 * q.y, 2);

    std::map<UnitSegment, int> sewn;
    std::map<UnitSegment, std::set<std::size_t>> runsOfSegment;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& pts = runs[r].points;
        ASSERT_GE(pts.size(), 2u) << "run " << r << " sews nothing";
        EXPECT_EQ(pts.front(), pts.back()) << "run " << r << " is not closed";
        for (std::size_t k = 0; k < pts.size(); ++k) {
            EXPECT_TRUE(pts[k].x >= 0 && pts[k].y >= 0 && pts[k].x <= 4 * cols &&
                        pts[k].y <= 4 * rows)
                << "point (" << pts[k].x << ", " << pts[k].y << ") outside the piece";
            if (k == 0) continue;
            const int dx = pts[k].x - pts[k - 1].x;
            const int dy = pts[k].y - pts[k - 1].y;
            ASSERT_TRUE(std::abs(dx) == std::abs(dy) &&
                        (std::abs(dx) == 1 || std::abs(dx) == 2 || std::abs(dx) == 4))
                << "run " << r << " moves by (" << dx << ", " << dy << ")";
            std::map<UnitSegment, int> step;
            AddDiagonal(step, pts[k - 1], pts[k], 1);
            for (const auto& [s, n] : step) {
                sewn[s] += n;
                runsOfSegment[s].insert(r);
            }
        }
    }
    EXPECT_EQ(sewn, expected);

    // One run per connected part: elements sharing a corner point belong together.
    Union parts(elementCorners.size());
    std::map<Cell, int> owner;
    for (std::size_t e = 0; e < elementCorners.size(); ++e) {
        for (const Cell& c : elementCorners[e]) {
            auto [it, fresh] = owner.emplace(c, static_cast<int>(e));
            if (!fresh) parts.join(static_cast<int>(e), it->second);
        }
    }
    std::map<int, std::size_t> runOfPart;
    std::set<std::size_t> usedRuns;
    for (std::size_t e = 0; e < elementSegments.size(); ++e) {
        std::set<std::size_t> runsOfElement;
        for (const auto& s : elementSegments[e]) {
            runsOfElement.insert(runsOfSegment[s].begin(), runsOfSegment[s].end());
        }
        ASSERT_EQ(runsOfElement.size(), 1u) << "element " << e << " is split over runs";
        const std::size_t run = *runsOfElement.begin();
        auto [it, fresh] = runOfPart.emplace(parts.find(static_cast<int>(e)), run);
        EXPECT_EQ(it->second, run) << "one connected part sewn in several runs";
        if (fresh) {
            EXPECT_TRUE(usedRuns.insert(run).second) << "two parts share run " << run;
        }
    }
    EXPECT_EQ(runOfPart.size(), runs.size());
}

}  // namespace loomgate::plan_test
