#include "core/convert/optimal_assignment.h"

#include <algorithm>
#include <limits>

namespace loomgate {

// Shortest augmenting paths with row and column potentials: each row in turn is added to the
// matching along the cheapest path of reduced costs, which keeps the matching optimal for the
// rows added so far. Index 0 of the column arrays is the row being added.
std::vector<int> AssignOptimally(const std::vector<double>& cost, int rows, int columns) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const auto at = [&](int row, int column) {
        return cost[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                    static_cast<std::size_t>(column - 1)];
    };
    const auto n = static_cast<std::size_t>(rows) + 1;
    const auto m = static_cast<std::size_t>(columns) + 1;
    std::vector<double> rowPotential(n, 0.0);
    std::vector<double> columnPotential(m, 0.0);
    std::vector<int> rowOfColumn(m, 0);  // 0: the column is free
    std::vector<int> way(m, 0);
    std::vector<double> minimum(m);
    std::vector<char> visited(m);
    for (int row = 1; row <= rows; ++row) {
        rowOfColumn[0] = row;
        int column = 0;
        std::fill(minimum.begin(), minimum.end(), kInfinity);
        std::fill(visited.begin(), visited.end(), 0);
        do {
            visited[static_cast<std::size_t>(column)] = 1;
            const int current = rowOfColumn[static_cast<std::size_t>(column)];
            double delta = kInfinity;
            int next = 0;
            for (int j = 1; j <= columns; ++j) {
                const auto uj = static_cast<std::size_t>(j);
                if (visited[uj]) continue;
                const double reduced = at(current, j) -
                                       rowPotential[static_cast<std::size_t>(current)] -
                                       columnPotential[uj];
                if (reduced < minimum[uj]) {
                    minimum[uj] = reduced;
                    way[uj] = column;
                }
                if (minimum[uj] < delta) {
                    delta = minimum[uj];
                    next = j;
                }
            }
            for (std::size_t j = 0; j < m; ++j) {
                if (visited[j]) {
                    rowPotential[static_cast<std::size_t>(rowOfColumn[j])] += delta;
                    columnPotential[j] -= delta;
                } else {
                    minimum[j] -= delta;
                }
            }
            column = next;
        } while (rowOfColumn[static_cast<std::size_t>(column)] != 0);
        // Flip the path back to the row just added.
        do {
            const int previous = way[static_cast<std::size_t>(column)];
            rowOfColumn[static_cast<std::size_t>(column)] =
                rowOfColumn[static_cast<std::size_t>(previous)];
            column = previous;
        } while (column != 0);
    }
    std::vector<int> columnOfRow(static_cast<std::size_t>(rows), -1);
    for (int j = 1; j <= columns; ++j) {
        const int row = rowOfColumn[static_cast<std::size_t>(j)];
        if (row != 0) columnOfRow[static_cast<std::size_t>(row - 1)] = j - 1;
    }
    return columnOfRow;
}

}  // namespace loomgate
