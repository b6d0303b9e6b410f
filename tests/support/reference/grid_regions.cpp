/*
 * Splits a 0/1 grid into its 4-connected regions by breadth-first labelling, and turns regions
 * back into full grids. FindRegions first labels every set position with a region id in one flat
 * array. A second scan then collects each region's positions in scan order. RegionToGrid and
 * SplitRegions rebuild grids of the source size from those lists.
 */
#include "support/reference/grid.h"

#include <cstdint>
#include <queue>

namespace loomgate::testsupport {

namespace {

// Label of a position that is unset or not yet reached; real region ids start at 0.
constexpr std::uint32_t kNoRegion = UINT32_MAX;

// Rows shorter than the first read as 0 past their end, so ragged grids are never indexed out of
// bounds.
bool IsSet(const TGrid& grid, std::size_t i, std::size_t j) {
    return j < grid[i].size() && grid[i][j] == 1;
}

}  // namespace

std::vector<GridRegion> FindRegions(const TGrid& grid) {
    std::vector<GridRegion> regions;
    if (grid.empty()) return regions;
    const std::size_t n = grid.size();
    const std::size_t m = grid.front().size();
    std::vector<std::uint32_t> label(n * m, kNoRegion);

    // Breadth-first search from every unvisited set position, in scan order.
    std::queue<std::pair<std::size_t, std::size_t>> queue;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            // A position is labelled when it is queued, not when it is popped, so no position
            // enters the queue twice and the search stays linear.
            if (!IsSet(grid, i, j) || label[i * m + j] != kNoRegion) continue;
            const auto id = static_cast<std::uint32_t>(regions.size());
            regions.push_back(GridRegion{n, m, {}});
            label[i * m + j] = id;
            queue.emplace(i, j);
            while (!queue.empty()) {
                const auto [a, b] = queue.front();
                queue.pop();
                auto visit = [&](std::size_t x, std::size_t y) {
                    if (IsSet(grid, x, y) && label[x * m + y] == kNoRegion) {
                        label[x * m + y] = id;
                        queue.emplace(x, y);
                    }
                };
                // Only the four edge neighbours are visited; the bound checks keep a - 1 and b - 1
                // from wrapping below zero.
                if (a > 0) visit(a - 1, b);
                if (a + 1 < n) visit(a + 1, b);
                if (b > 0) visit(a, b - 1);
                if (b + 1 < m) visit(a, b + 1);
            }
        }
    }

    // A second scan lists every region's positions in scan order.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            const std::uint32_t id = label[i * m + j];
            // Ids were handed out in scan order, so regions come out ordered by their first
            // position. In a 2x2 grid set only at (0,1) and (1,0), the two diagonal cells become
            // regions 0 and 1.
            if (id != kNoRegion) {
                regions[id].cells.emplace_back(static_cast<int>(i), static_cast<int>(j));
            }
        }
    }
    return regions;
}

TGrid RegionToGrid(const GridRegion& region) {
    // The grid's size comes from the region's rows and cols; every listed cell must lie inside
    // them.
    TGrid grid(region.rows, std::vector<int>(region.cols, 0));
    for (const auto& [i, j] : region.cells) {
        grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1;
    }
    return grid;
}

std::vector<TGrid> SplitRegions(const TGrid& grid) {
    std::vector<TGrid> grids;
    for (const auto& region : FindRegions(grid)) grids.push_back(RegionToGrid(region));
    return grids;
}

}  // namespace loomgate::testsupport
