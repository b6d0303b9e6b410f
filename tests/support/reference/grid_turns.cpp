#include "support/reference/grid.h"

#include <algorithm>

namespace loomgate::testsupport {

void RotateGrid(TGrid& grid) {
    if (grid.empty()) return;
    const std::size_t n = grid.size();
    const std::size_t m = grid.front().size();
    TGrid turned(m, std::vector<int>(n, 0));
    // In tiles, so that neither the reads nor the writes stride through the whole grid.
    constexpr std::size_t kTile = 64;
    for (std::size_t i0 = 0; i0 < m; i0 += kTile) {
        const std::size_t i1 = std::min(m, i0 + kTile);
        for (std::size_t j0 = 0; j0 < n; j0 += kTile) {
            const std::size_t j1 = std::min(n, j0 + kTile);
            for (std::size_t j = j0; j < j1; ++j) {
                const auto& source = grid[n - 1 - j];
                for (std::size_t i = i0; i < i1; ++i) {
                    turned[i][j] = i < source.size() ? source[i] : 0;
                }
            }
        }
    }
    grid = std::move(turned);
}

void MirrorGridRows(TGrid& grid) {
    for (auto& row : grid) std::reverse(row.begin(), row.end());
}

namespace {

// Turning right and mirroring the rows in one pass: the transpose (the first row's length
// decides the width; missing values of shorter rows are 0).
void TransposeGrid(TGrid& grid) {
    if (grid.empty()) return;
    const std::size_t n = grid.size();
    const std::size_t m = grid.front().size();
    TGrid turned(m, std::vector<int>(n, 0));
    constexpr std::size_t kTile = 64;
    for (std::size_t j0 = 0; j0 < n; j0 += kTile) {
        const std::size_t j1 = std::min(n, j0 + kTile);
        for (std::size_t i0 = 0; i0 < m; i0 += kTile) {
            const std::size_t i1 = std::min(m, i0 + kTile);
            for (std::size_t j = j0; j < j1; ++j) {
                const auto& source = grid[j];
                const std::size_t end = std::min(i1, source.size());
                for (std::size_t i = i0; i < end; ++i) turned[i][j] = source[i];
            }
        }
    }
    grid = std::move(turned);
}

}  // namespace

void TurnGridForRouting(TGrid& grid, bool rotateLeft) {
    TransposeGrid(grid);  // RotateGrid, then MirrorGridRows
    if (rotateLeft) RotateGrid(grid);
}

}  // namespace loomgate::testsupport
