/*
 * Checks AssignOptimally and the perceptual thread matching against an exhaustive search. Cost
 * matrices are stored row-major, rows × columns. ExpectOptimal requires one distinct in-range
 * column per row, whose total equals BruteForceMinimum's. The second test builds CIEDE2000 costs
 * from random close shades and runs AssignThreads. It reads each entry's thread back as a chart
 * index and compares that total with the brute-force minimum in the same way.
 */
#include "core/convert/optimal_assignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "core/convert/color_difference.h"
#include "core/convert/color_matching.h"
#include "core/convert/machine_threads.h"

namespace loomgate {
namespace {

// Adds cost[row][chosen[row]] from the row-major matrix, with `columns` entries per row. For
// example, with 3 columns and chosen {2, 0} it adds cost[2] and cost[3].
double TotalCost(const std::vector<double>& cost, int columns, const std::vector<int>& chosen) {
    double total = 0;
    for (std::size_t row = 0; row < chosen.size(); ++row)
        total +=
            cost[row * static_cast<std::size_t>(columns) + static_cast<std::size_t>(chosen[row])];
    return total;
}

// The smallest total over every way of giving the rows distinct columns.
double BruteForceMinimum(const std::vector<double>& cost, int rows, int columns) {
    // Starts at infinity so the first complete assignment always replaces it; if there are fewer
    // columns than rows, nothing completes and infinity is returned.
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> chosen;
    std::vector<bool> taken(static_cast<std::size_t>(columns), false);
    // The lambda receives itself as `self` because a lambda cannot name itself to recurse.
    // `chosen` and `taken` are shared backtracking state, restored after each branch by the
    // pop_back and reset below. For 8 rows and 11 columns this visits 11!/3! = 6652800 full
    // assignments.
    const auto search = [&](auto&& self, double sum) -> void {
        if (static_cast<int>(chosen.size()) == rows) {
            best = std::min(best, sum);
            return;
        }
        // The row being filled is the count of rows already given a column.
        const std::size_t row = chosen.size();
        for (int c = 0; c < columns; ++c) {
            if (taken[static_cast<std::size_t>(c)]) continue;
            taken[static_cast<std::size_t>(c)] = true;
            chosen.push_back(c);
            self(self,
                 sum + cost[row * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]);
            chosen.pop_back();
            taken[static_cast<std::size_t>(c)] = false;
        }
    };
    search(search, 0.0);
    return best;
}

void ExpectOptimal(const std::vector<double>& cost, int rows, int columns) {
    const std::vector<int> chosen = AssignOptimally(cost, rows, columns);
    // ASSERT rather than EXPECT, because the checks below index `cost` by the rows of `chosen`.
    ASSERT_EQ(chosen.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), chosen.size()) << "distinct";
    for (int c : chosen) {
        EXPECT_GE(c, 0);
        EXPECT_LT(c, columns);
    }
    // The tolerance absorbs the different summation order of the two totals.
    EXPECT_NEAR(TotalCost(cost, columns, chosen), BruteForceMinimum(cost, rows, columns), 1e-9)
        << rows << " x " << columns;
}

TEST(AssignOptimally, EqualsBruteForceOnRandomCosts) {
    // A fixed seed gives every run the same matrices.
    std::mt19937 random(37);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    for (int rows = 1; rows <= 8; ++rows) {
        // Square, one spare column and three spare columns; the largest case, 8 × 11, keeps the
        // brute force fast enough.
        for (int columns : {rows, rows + 1, rows + 3}) {
            for (int round = 0; round < 6; ++round) {
                std::vector<double> cost(static_cast<std::size_t>(rows * columns));
                for (double& c : cost) c = value(random);
                // Many equal costs: ties must not lead astray.
                if (round % 2 == 1)
                    for (double& c : cost) c = std::floor(c / 25);
                ExpectOptimal(cost, rows, columns);
            }
        }
    }
}

TEST(AssignOptimally, PerceptualMatchingEqualsBruteForceOnDesignColors) {
    // Up to 8 design colours of close shades against a chart of 9 threads: the perceptual
    // matching's sum of CIEDE2000 differences is the smallest of all assignments.
    std::mt19937 random(4);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> step(-30, 30);
    // Clamps each shifted channel into 0..255 before it is shifted into its byte.
    const auto clamp = [](int v) { return static_cast<TAlphaColor>(std::clamp(v, 0, 255)); };
    for (int round = 0; round < 20; ++round) {
        const int r = channel(random), g = channel(random), b = channel(random);
        const auto shade = [&] {
            // Packs an opaque colour whose channels each lie within ±30 of this round's base. The
            // near-identical shades make the cheapest choices collide, so a greedy pick would not
            // be enough.
            return 0xFF000000u | clamp(r + step(random)) << 16 | clamp(g + step(random)) << 8 |
                   clamp(b + step(random));
        };
        std::vector<TAlphaColor> chart;
        for (int t = 0; t < 9; ++t) chart.push_back(shade());
        // Cycles through 1..8 design colours across the 20 rounds, always at most the 9 chart
        // threads.
        const int colors = 1 + round % 8;
        ColorReplaceEntries entries;
        for (int i = 0; i < colors; ++i) entries.push_back({shade(), 100 - i, -1});
        std::vector<double> cost;
        for (const TColorReplaceEntry& e : entries)
            for (TAlphaColor t : chart) cost.push_back(DeltaE00(e.AlphaColor, t));
        AssignThreads(entries, chart, ThreadMatching::Perceptual);
        std::vector<int> chosen;
        // PesID is one-based here, so subtracting one gives the chart column used in `cost`.
        for (const TColorReplaceEntry& e : entries) chosen.push_back(e.PesID - 1);
        EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), chosen.size());
        // 9 is the number of chart threads, i.e. the columns of `cost`.
        EXPECT_NEAR(TotalCost(cost, 9, chosen), BruteForceMinimum(cost, colors, 9), 1e-9);
    }
}

}  // namespace
}  // namespace loomgate
