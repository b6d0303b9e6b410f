// The assignment problem: give every row its own column so that the sum of the costs is the
// smallest possible (the Hungarian method, in O(rows^2 * columns)).
#pragma once

#include <vector>

namespace loomgate {

// `cost` holds rows x columns values, row by row, with rows <= columns. Returns, for each row,
// the column it takes; no two rows take the same column. The same costs give the same answer.
std::vector<int> AssignOptimally(const std::vector<double>& cost, int rows, int columns);

}  // namespace loomgate
