// One connected region of a lattice, as the cross routing takes it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace loomgate {

// One 4-connected region of a lattice of rows x cols positions, kept sparse: its positions
// (first index, second index) in scan order (first index ascending, then second). In routing
// axis order the first index is the plan's x axis.
struct GridRegion {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<std::pair<int, int>> cells;
};

}  // namespace loomgate
