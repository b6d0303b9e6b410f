/*
 * Turns a stitch graph into plan lines. WriteGraphRuns numbers the vertices densely and splits
 * them into connected parts. It rebuilds each part as a small graph with local numbers, walks it
 * with EulerWalker, and lets WriteRun decode every visited vertex into a Jump or Stitch. The
 * vectors local, edges, part and path and the walker are reused across parts; only the entries of
 * local for the current part are read, and they are rewritten first. VertexLayout selects how
 * Decode reads the two coordinates of an id.
 */
#include "core/plan/route_graph.h"

#include <algorithm>

#include "core/plan/graph_walk.h"

namespace loomgate {

namespace {

struct PlanPoint {
    int x;
    int y;
};

PlanPoint Decode(const StitchGraph& graph, GraphVertex id, VertexLayout layout) {
    const VertexPair p = graph.vertexCoords(id);
    switch (layout) {
        case VertexLayout::CrossXY: return {static_cast<int>(p.a), static_cast<int>(p.b)};
        case VertexLayout::SpecialYXHalf:
            // Half-cell ids are swapped and doubled to sub-units: (a, b) = (3, 5) becomes the
            // point (10, 6).
            return {static_cast<int>(2 * p.b), static_cast<int>(2 * p.a)};
        case VertexLayout::SpecialYXUnit: break;
    }
    // SpecialYXUnit only swaps: (3, 5) becomes the point (5, 3).
    return {static_cast<int>(p.b), static_cast<int>(p.a)};
}

void WriteRun(RoutingContext& ctx, const StitchGraph& graph, const std::vector<GraphVertex>& ids,
              const std::uint32_t* component, const std::vector<std::uint32_t>& path,
              TAlphaColor color, VertexLayout layout) {
    PreviewSink* preview = ctx.preview;
    // path holds local numbers of the part; component maps them back to dense numbers and ids maps
    // those to graph ids, the same chain used for each later point.
    const PlanPoint first = Decode(graph, ids[component[path.front()]], layout);
    AddJump(ctx.plan, first.x, first.y);
    if (preview) {
        preview->PreviewJump(first.x, first.y);
        preview->PreviewMarkStart(color);
    }
    for (std::size_t k = 1; k < path.size(); ++k) {
        const PlanPoint p = Decode(graph, ids[component[path[k]]], layout);
        AddStitch(ctx.plan, p.x, p.y);
        if (preview) preview->PreviewStitch(p.x, p.y, color);
    }
    if (preview) preview->PreviewMarkEnd(color);
}

}  // namespace

std::size_t WriteGraphRuns(RoutingContext& ctx, const StitchGraph& graph, TAlphaColor color,
                           VertexLayout layout) {
    const IndexedGraph indexed = IndexGraph(graph);
    const DenseAdjacency& adj = indexed.adjacency;
    std::vector<std::uint32_t> order, bounds;
    FindComponentsDense(adj, order, bounds);

    // Working space shared by the parts.
    std::vector<std::uint32_t> local(adj.vertexCount(), 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    DenseAdjacency part;
    EulerWalker walker;
    std::vector<std::uint32_t> path;
    std::size_t stitches = 0;

    // bounds has one more entry than there are parts; part c is order[bounds[c]] up to, but not
    // including, order[bounds[c + 1]].
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
        const std::uint32_t* component = order.data() + bounds[c];
        const std::uint32_t size = bounds[c + 1] - bounds[c];
        // The part's own graph: its vertices numbered in part order, each edge copied once.
        for (std::uint32_t k = 0; k < size; ++k) local[component[k]] = k;
        edges.clear();
        for (std::uint32_t k = 0; k < size; ++k) {
            const std::uint32_t u = component[k];
            for (std::uint32_t p = adj.start[u]; p < adj.start[u + 1]; ++p) {
                const std::uint32_t v = adj.entries[p];
                // An edge listed under both its ends is taken only from the list of its smaller
                // end; an edge from a vertex to itself fails u < v and is skipped.
                if (u < v) edges.emplace_back(local[u], local[v]);
            }
        }
        BuildDenseAdjacency(size, edges, part);
        // Dense numbers ascend with the ids, so the smallest number is the smallest id.
        const std::uint32_t start = local[*std::min_element(component, component + size)];
        walker.walk(part, start, path);
        WriteRun(ctx, graph, indexed.ids, component, path, color, layout);
        // A path of n vertices writes one Jump and n - 1 Stitch lines, and only the Stitch lines
        // are counted.
        stitches += path.size() - 1;
    }
    return stitches;
}

std::size_t RouteGraph(RoutingContext& ctx, const StitchGraph& graph, TAlphaColor color,
                       bool halfCells) {
    return WriteGraphRuns(ctx, graph, color,
                          halfCells ? VertexLayout::SpecialYXHalf : VertexLayout::SpecialYXUnit);
}

}  // namespace loomgate
