/*
 * Builds the 0/1 grids of one colour that the reference routing reads. A ColorIndexFilter decides,
 * for each colour index on the cross or quarter lattice, whether that position is sewn in the
 * colour asked for. BuildGrid then writes one row per y. The two public builders differ only in
 * the lattice map and its size; the quarter lattice is twice as wide and twice as tall as the
 * design.
 */
#include "support/reference/grid_builders.h"

#include <algorithm>

#include "support/reference/stitch_counters.h"

namespace loomgate::testsupport {

namespace {

std::int32_t BuildGrid(const CellMap& map, std::int32_t cols, std::int32_t rows,
                       const ColorIndexFilter& filter, TGrid& grid) {
    // Negative sizes become 0 so the size_t casts below cannot turn them into huge counts; a
    // design of height -3 yields an empty grid.
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    // assign replaces everything the grid held, so a reused grid keeps neither old entries nor its
    // old size.
    grid.assign(static_cast<std::size_t>(rows),
                std::vector<int>(static_cast<std::size_t>(cols), 0));
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < rows; ++y) {
        auto& row = grid[static_cast<std::size_t>(y)];
        for (std::int32_t x = 0; x < cols; ++x) {
            if (filter.matches(map.at(x, y))) {
                row[static_cast<std::size_t>(x)] = 1;
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

std::int32_t BuildCrossGrid(const cscFile& design, const TStitch& model, TAlphaColor color,
                            TGrid& grid) {
    const ColorIndexFilter filter(design, model, true, color);
    return BuildGrid(design.Pixels, design.width, design.height, filter, grid);
}

std::int32_t BuildQuarterGrid(const cscFile& design, const TStitch& model, TAlphaColor color,
                              TGrid& grid) {
    const ColorIndexFilter filter(design, model, true, color);
    return BuildGrid(design.QuarterStitchesPixels, 2 * design.width, 2 * design.height, filter,
                     grid);
}

}  // namespace loomgate::testsupport
