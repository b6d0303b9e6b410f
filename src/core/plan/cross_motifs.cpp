#include "core/plan/cross_motifs.h"

namespace loomgate {

namespace {

// The X of a square with top-left corner (x, y) and edge e: both diagonals.
void AddX(const RoutingContext& ctx, StitchGraph& graph, int x, int y, int e) {
    graph.AddEdge(ctx.VertexId(x, y), ctx.VertexId(x + e, y + e));
    graph.AddEdge(ctx.VertexId(x, y + e), ctx.VertexId(x + e, y));
}

// The same diagonals cut in halves at the square's centre.
void AddStar(const RoutingContext& ctx, StitchGraph& graph, int x, int y, int e) {
    const GraphVertex centre = ctx.VertexId(x + e / 2, y + e / 2);
    graph.AddEdge(centre, ctx.VertexId(x, y));
    graph.AddEdge(centre, ctx.VertexId(x, y + e));
    graph.AddEdge(centre, ctx.VertexId(x + e, y));
    graph.AddEdge(centre, ctx.VertexId(x + e, y + e));
}

constexpr int kQuarter = SubUnitsPerCell / 2;

}  // namespace

void AddCrossX(const RoutingContext& ctx, StitchGraph& graph, int i, int j) {
    AddX(ctx, graph, SubUnitsPerCell * i, SubUnitsPerCell * j, SubUnitsPerCell);
}

void AddCrossStar(const RoutingContext& ctx, StitchGraph& graph, int i, int j) {
    AddStar(ctx, graph, SubUnitsPerCell * i, SubUnitsPerCell * j, SubUnitsPerCell);
}

void AddQuarterX(const RoutingContext& ctx, StitchGraph& graph, int i, int j) {
    AddX(ctx, graph, kQuarter * i, kQuarter * j, kQuarter);
}

void AddQuarterStar(const RoutingContext& ctx, StitchGraph& graph, int i, int j) {
    AddStar(ctx, graph, kQuarter * i, kQuarter * j, kQuarter);
}

}  // namespace loomgate
