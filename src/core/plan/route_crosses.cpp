#include "core/plan/route_crosses.h"

#include "core/plan/cross_motifs.h"
#include "core/plan/route_graph.h"

namespace loomgate {

namespace {

void SetStride(RoutingContext& ctx, std::size_t innerLength, bool full) {
    const auto m = static_cast<std::int64_t>(innerLength);
    ctx.GraphStride = full ? SubUnitsPerCell * m + 1 : (SubUnitsPerCell * m) / 2 + 1;
}

void AddPosition(const RoutingContext& ctx, StitchGraph& graph, int i, int j, bool full,
                 bool first) {
    if (full) {
        AddCrossX(ctx, graph, i, j);
        if (first) {
            AddCrossStar(ctx, graph, i, j);
        } else {
            AddCrossX(ctx, graph, i, j);
        }
    } else {
        AddQuarterX(ctx, graph, i, j);
        if (first) {
            AddQuarterStar(ctx, graph, i, j);
        } else {
            AddQuarterX(ctx, graph, i, j);
        }
    }
}

}  // namespace

void AddRegionEdges(RoutingContext& ctx, const TGrid& region, StitchGraph& graph, bool full) {
    if (region.empty()) return;
    SetStride(ctx, region.front().size(), full);
    bool first = true;
    for (std::size_t i = 0; i < region.size(); ++i) {
        for (std::size_t j = 0; j < region[i].size(); ++j) {
            if (region[i][j] != 1) continue;
            AddPosition(ctx, graph, static_cast<int>(i), static_cast<int>(j), full, first);
            first = false;
        }
    }
}

void AddRegionEdges(RoutingContext& ctx, const GridRegion& region, StitchGraph& graph, bool full) {
    if (region.rows == 0) return;
    SetStride(ctx, region.cols, full);
    bool first = true;
    for (const auto& [i, j] : region.cells) {
        AddPosition(ctx, graph, i, j, full, first);
        first = false;
    }
}

std::size_t RouteCrosses(RoutingContext& ctx, const TGrid& crossGrid, const TGrid& quarterGrid,
                         TAlphaColor colour) {
    return RouteCrossRegions(ctx, FindRegions(crossGrid), FindRegions(quarterGrid), colour);
}

std::size_t RouteCrossRegions(RoutingContext& ctx, const std::vector<GridRegion>& crossRegions,
                              const std::vector<GridRegion>& quarterRegions, TAlphaColor colour) {
    if (ctx.preview) ctx.preview->RequestRepaint();
    StitchGraph graph;
    for (const auto& region : crossRegions) AddRegionEdges(ctx, region, graph, true);
    for (const auto& region : quarterRegions) AddRegionEdges(ctx, region, graph, false);
    return WriteGraphRuns(ctx, graph, colour, VertexLayout::CrossXY);
}

}  // namespace loomgate
