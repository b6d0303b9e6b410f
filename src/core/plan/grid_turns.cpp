#include "core/plan/grid.h"

#include <algorithm>

namespace loomgate {

void RotateGrid(TGrid& grid) {
    if (grid.empty()) return;
    const std::size_t n = grid.size();
    const std::size_t m = grid.front().size();
    TGrid turned(m, std::vector<int>(n, 0));
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const auto& source = grid[n - 1 - j];
            turned[i][j] = i < source.size() ? source[i] : 0;
        }
    }
    grid = std::move(turned);
}

void MirrorGridRows(TGrid& grid) {
    for (auto& row : grid) std::reverse(row.begin(), row.end());
}

void TurnGridForRouting(TGrid& grid, bool rotateLeft) {
    RotateGrid(grid);
    MirrorGridRows(grid);
    if (rotateLeft) RotateGrid(grid);
}

}  // namespace loomgate
