// The 4-connected regions of every colour of a piece, from one sort of its cells.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/design/design.h"
#include "core/plan/color_filter.h"
#include "core/plan/grid_region.h"

namespace loomgate {

// Sorts the cells and the quarter positions of a design once into one list per colour, in
// routing axis order, and finds each colour's regions from its own list. For every colour the
// regions are those of the colour's full 0/1 grid of the piece (grid[y][x]), turned into
// routing axis order (transposed, then turned left when rotateLeft) and split into its
// 4-connected regions in scan order: same order, same positions, same grid size (the tests
// check this against such grids). Building costs one pass over the two lattices; the regions
// of a colour cost time in the number of its positions, not in the size of the design.
class ColorRegions {
  public:
    ColorRegions(const cscFile& design, const TStitch& model, bool rotateLeft);

    // The regions of the colour's full crosses (full true) or quarter stitches; none for the
    // background colour or a colour without positions.
    std::vector<GridRegion> regions(TAlphaColor color, bool full);

  private:
    // One lattice in routing axis order: rows x cols positions, position p = i * cols + j.
    struct Lattice {
        std::size_t rows = 0;
        std::size_t cols = 0;
        std::vector<std::int32_t> slotAt;                   // colour slot per position, -1: none
        std::vector<std::vector<std::uint32_t>> positions;  // per slot, ascending
        std::vector<std::uint32_t> label;                   // region per position while searching
    };

    void fill(Lattice& lattice, const CellMap& map, std::int32_t width, std::int32_t height,
              bool rotateLeft);
    static std::vector<GridRegion> search(Lattice& lattice, std::int32_t slot);

    ColorIndexRange range_;
    std::vector<std::int32_t> slotOfIndex_;       // place in range_ -> colour slot or -1
    std::map<TAlphaColor, std::int32_t> slotOf_;  // colour -> slot
    Lattice cross_;
    Lattice quarter_;
};

}  // namespace loomgate
