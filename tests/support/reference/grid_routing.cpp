/*
 * Test-side wrappers that convert full 0/1 grids into GridRegion lists and pass them to the
 * planning's own AddRegionEdges and RouteCrossRegions.
 */
#include "core/plan/route_crosses.h"
#include "support/reference/grid.h"

namespace loomgate::testsupport {

void AddRegionEdges(const TGrid& region, StitchGraph& graph, bool full) {
    GridRegion cells;
    cells.rows = region.size();
    // The first row's length sets the width, as in FindRegions; cells are added row by row, so
    // they come out in scan order.
    cells.cols = region.empty() ? 0 : region.front().size();
    for (std::size_t i = 0; i < region.size(); ++i) {
        for (std::size_t j = 0; j < region[i].size(); ++j) {
            if (region[i][j] == 1)
                cells.cells.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
    }
    loomgate::AddRegionEdges(cells, graph, full);
}

std::size_t RouteCrosses(RoutingContext& ctx, const TGrid& crossGrid, const TGrid& quarterGrid,
                         TAlphaColor color) {
    return RouteCrossRegions(ctx, FindRegions(crossGrid), FindRegions(quarterGrid), color);
}

}  // namespace loomgate::testsupport
