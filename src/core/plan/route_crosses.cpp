/*
 * Builds one stitch graph from a colour's full-cross and quarter regions and hands it to
 * WriteGraphRuns, so each connected group becomes one run. The stride is fixed once, from the
 * first region with rows (full regions before quarter regions), and every region's motifs go into
 * that same graph, full regions first.
 */
#include "core/plan/route_crosses.h"

#include "core/plan/cross_motifs.h"
#include "core/plan/route_graph.h"

namespace loomgate {

namespace {

// The first position of a region gets its X and the star, and every later position gets its X
// twice; the full and quarter branches differ only in which motif functions they call.
void AddPosition(StitchGraph& graph, int i, int j, bool full, bool first) {
    if (full) {
        AddCrossX(graph, i, j);
        if (first) {
            AddCrossStar(graph, i, j);
        } else {
            AddCrossX(graph, i, j);
        }
    } else {
        AddQuarterX(graph, i, j);
        if (first) {
            AddQuarterStar(graph, i, j);
        } else {
            AddQuarterX(graph, i, j);
        }
    }
}

}  // namespace

std::int64_t CrossGraphStride(std::size_t cols, bool full) {
    const auto m = static_cast<std::int64_t>(cols);
    // With S = SubUnitsPerCell, three cells give 3S + 1 on the cell lattice, and the six quarter
    // positions over them give 6S / 2 + 1, the same value.
    return full ? SubUnitsPerCell * m + 1 : (SubUnitsPerCell * m) / 2 + 1;
}

std::int64_t CrossGraphStride(const std::vector<GridRegion>& crossRegions,
                              const std::vector<GridRegion>& quarterRegions) {
    for (const auto& region : crossRegions) {
        if (region.rows != 0) return CrossGraphStride(region.cols, true);
    }
    for (const auto& region : quarterRegions) {
        if (region.rows != 0) return CrossGraphStride(region.cols, false);
    }
    return 1;
}

void AddRegionEdges(const GridRegion& region, StitchGraph& graph, bool full) {
    if (region.rows == 0) return;
    bool first = true;
    for (const auto& [i, j] : region.cells) {
        AddPosition(graph, i, j, full, first);
        first = false;
    }
}

std::size_t RouteCrossRegions(RoutingContext& ctx, const std::vector<GridRegion>& crossRegions,
                              const std::vector<GridRegion>& quarterRegions, TAlphaColor color) {
    if (ctx.preview) ctx.preview->requestRepaint();
    StitchGraph graph(CrossGraphStride(crossRegions, quarterRegions));
    for (const auto& region : crossRegions) AddRegionEdges(region, graph, true);
    for (const auto& region : quarterRegions) AddRegionEdges(region, graph, false);
    return WriteGraphRuns(ctx, graph, color, VertexLayout::CrossXY);
}

}  // namespace loomgate
