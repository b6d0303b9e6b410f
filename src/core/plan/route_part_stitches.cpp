/*
 * Routes a colour's crosses, quarter stitches and part-stitch legs as one graph, sewing some lines
 * again so that each group can be walked. RouteCrossAndPartStitches fills PartRouter's graph with
 * motifs and then legs, and gathers cell edges and join candidates. It must then call index before
 * route. index turns the graph into the dense edge list edges_ plus two neighbour lists. route
 * evens out odd degrees by appending paths to edges_, splits the result into components and walks
 * each one, using a hub vertex for leftover ends. write turns each walk into Jump and Stitch
 * lines.
 */
#include "core/plan/route_part_stitches.h"

#include <algorithm>
#include <numeric>

#include "core/design/part_stitches.h"
#include "core/plan/cross_motifs.h"
#include "core/plan/graph_walk.h"
#include "core/plan/route_crosses.h"
#include "core/plan/stitch_graph.h"

namespace loomgate {

namespace {

// Marks an unset entry of seen_ and parent_; a parent_ of kNone stops the walk back in pairAlong.
constexpr std::uint32_t kNone = UINT32_MAX;

struct Edge {
    std::uint32_t u;
    std::uint32_t v;
};

// Union-find over dense vertex numbers.
class Groups {
  public:
    explicit Groups(std::uint32_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
    std::uint32_t find(std::uint32_t v) {
        while (parent_[v] != v) v = parent_[v] = parent_[parent_[v]];
        return v;
    }
    // The root of a's group is hung under the root of b's; no rank is kept.
    void unite(std::uint32_t a, std::uint32_t b) { parent_[find(a)] = find(b); }

  private:
    std::vector<std::uint32_t> parent_;
};

class PartRouter {
  public:
    PartRouter(RoutingContext& ctx, std::int64_t stride, TAlphaColor color)
        : ctx_(ctx), graph_(stride), color_(color) {}

    // Motif edges and then legs are added through this reference before index is called.
    StitchGraph& graph() { return graph_; }

    // Numbers the graph's vertices and the cell corners, takes the graph's first crossEdges
    // edges as the cross lines (the lines the run may travel along again), joins each
    // three-quarter stitch's leg to its diagonal when nothing else does, and keeps the edges of
    // the colour's cells as the second way to travel.
    void index(std::size_t crossEdges,
               const std::vector<std::pair<GraphVertex, GraphVertex>>& joins,
               const std::vector<std::pair<GraphVertex, GraphVertex>>& cellEdges) {
        // Cell corners become vertices even when no line reaches them, so denseOf can number both
        // ends of every cell edge; such corners end up in components without edges, which route
        // skips.
        for (const auto& [a, b] : cellEdges) {
            graph_.addVertex(a);
            graph_.addVertex(b);
        }
        indexed_ = IndexGraph(graph_);
        const std::uint32_t n = indexed_.adjacency.vertexCount();
        for (const auto& [a, b] : graph_.edges())
            edges_.push_back({indexed_.denseOf(a), indexed_.denseOf(b)});
        Groups groups(n);
        // These groups come from the motif and leg edges; each join that is kept is united at
        // once, so a later join between the same groups is refused.
        for (const Edge& e : edges_) groups.unite(e.u, e.v);
        for (const auto& [corner, end] : joins) {
            const std::uint32_t c = indexed_.denseOf(corner), d = indexed_.denseOf(end);
            if (groups.find(c) == groups.find(d)) continue;
            edges_.push_back({c, d});
            groups.unite(c, d);
        }
        crossLines_.assign(n, {});
        // The first crossEdges entries of edges_ are the motif edges because the caller reads
        // edgeCount before adding any leg; legs and joins stay out of crossLines_.
        for (std::size_t k = 0; k < crossEdges; ++k) {
            crossLines_[edges_[k].u].push_back(edges_[k].v);
            crossLines_[edges_[k].v].push_back(edges_[k].u);
        }
        // anyLines_ starts as a copy, so a search along it may use cross lines as well as cell
        // edges.
        anyLines_ = crossLines_;
        for (const auto& [a, b] : cellEdges) {
            const std::uint32_t u = indexed_.denseOf(a), v = indexed_.denseOf(b);
            anyLines_[u].push_back(v);
            anyLines_[v].push_back(u);
        }
    }

    std::size_t route() {
        const std::uint32_t n = static_cast<std::uint32_t>(crossLines_.size());
        // A vertex is odd when an odd number of edge ends in edges_ touch it; an edge with both
        // ends at one vertex flips it twice and leaves it even.
        odd_.assign(n, 0);
        for (const Edge& e : edges_) {
            odd_[e.u] ^= 1;
            odd_[e.v] ^= 1;
        }
        // seen_ starts at kNone, which no stamp reaches, so the first pairAlong finds nothing
        // seen.
        seen_.assign(n, kNone);
        parent_.assign(n, kNone);
        // First the ends that can meet under the crosses: along their diagonals.
        for (std::uint32_t u = 0; u < n; ++u)
            if (odd_[u]) pairAlong(u, crossLines_, nullptr);
        // Then, where a group still has more than two ends, along the edges of its cells; the
        // centres of three-quarter stitches stay ends.
        {
            // The groups are recomputed over edges_ as it now stands, including the paths the
            // first pass added.
            Groups groups(n);
            for (const Edge& e : edges_) groups.unite(e.u, e.v);
            std::vector<std::uint32_t> group(n), ends(n, 0);
            for (std::uint32_t v = 0; v < n; ++v) {
                group[v] = groups.find(v);
                ends[group[v]] += odd_[v];
            }
            for (std::uint32_t u = 0; u < n; ++u) {
                // A vertex with no cross line and no cell edge, such as the centre of a quarter
                // leg, is passed over and stays an end.
                if (!odd_[u] || ends[group[u]] <= 2 || anyLines_[u].empty()) continue;
                // Both paired ends belong to u's group, so that group's end count falls by two;
                // once a group is down to two ends, its remaining odd vertices are skipped.
                if (pairAlong(u, anyLines_, &group)) ends[group[u]] -= 2;
            }
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        for (const Edge& e : edges_) pairs.emplace_back(e.u, e.v);
        // Components come from every entry of edges_, so legs, joins and added paths all count
        // toward connectivity.
        const DenseAdjacency all = BuildDenseAdjacency(n, pairs);
        std::vector<std::uint32_t> order, bounds;
        FindComponentsDense(all, order, bounds);
        std::vector<std::uint32_t> componentOf(n);
        for (std::size_t c = 0; c + 1 < bounds.size(); ++c)
            for (std::uint32_t k = bounds[c]; k < bounds[c + 1]; ++k)
                componentOf[order[k]] = static_cast<std::uint32_t>(c);
        std::vector<std::vector<Edge>> partEdges(bounds.size() - 1);
        for (const Edge& e : edges_) partEdges[componentOf[e.u]].push_back(e);

        std::size_t stitches = 0;
        std::vector<std::uint32_t> local(n, 0);
        for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
            if (partEdges[c].empty()) continue;  // a cell corner no line reaches
            std::vector<std::uint32_t> part(order.begin() + bounds[c],
                                            order.begin() + bounds[c + 1]);
            // Sorting puts the part's dense numbers in ascending order, so local 0 is its smallest
            // vertex and the ends are listed smallest first.
            std::sort(part.begin(), part.end());
            const auto size = static_cast<std::uint32_t>(part.size());
            for (std::uint32_t k = 0; k < size; ++k) local[part[k]] = k;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
            for (const Edge& e : partEdges[c]) edges.emplace_back(local[e.u], local[e.v]);
            std::vector<std::uint32_t> ends;
            for (const std::uint32_t v : part)
                if (odd_[v]) ends.push_back(local[v]);
            // Ends beyond the first two meet at a hub: passing it is a jump.
            const std::uint32_t hub = size;
            // A path added by pairAlong flips only its two ends, so odd_ still matches degree
            // parity, each part has an even number of ends, and the hub's degree is even. Example:
            // ends e0 < e1 < e2 < e3 add the edges e2-hub and e3-hub. The walk from e0 can then
            // finish at e1 and passes the hub once, between e2 and e3, which write turns into the
            // end of one run and a Jump.
            for (std::size_t k = 2; k < ends.size(); ++k) edges.emplace_back(ends[k], hub);
            const DenseAdjacency adjacency =
                BuildDenseAdjacency(ends.size() > 2 ? size + 1 : size, edges);
            // With ends, the walk starts at the smallest end, since an open walk must start at an
            // odd vertex; with none, it starts at local 0, the part's smallest vertex.
            walker_.walk(adjacency, ends.empty() ? 0 : ends.front(), path_);
            stitches += write(part, hub);
        }
        return stitches;
    }

  private:
    // Breadth-first along `lines` from u to the nearest other odd vertex (of u's group when
    // groups are given); the lines on the way are sewn once more, which makes both ends even.
    bool pairAlong(std::uint32_t u, const std::vector<std::vector<std::uint32_t>>& lines,
                   const std::vector<std::uint32_t>* groups) {
        std::vector<std::uint32_t> queue{u};
        // stamp_ rises on every call, so seen_ never needs clearing; parent_ is set for each
        // vertex this search reaches and set to kNone for u, so the walk back from v stops at u.
        seen_[u] = ++stamp_;
        parent_[u] = kNone;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t v = queue[head];
            // u itself is skipped; when groups are given, odd vertices of other groups are passed
            // through but not paired.
            if (v != u && odd_[v] && (!groups || (*groups)[v] == (*groups)[u])) {
                // Each line on the path from u to v is added once more; the vertices in between
                // gain two edges each and keep their parity.
                for (std::uint32_t w = v; parent_[w] != kNone; w = parent_[w])
                    edges_.push_back({parent_[w], w});
                odd_[u] = 0;
                odd_[v] = 0;
                return true;
            }
            for (const std::uint32_t w : lines[v]) {
                if (seen_[w] == stamp_) continue;
                seen_[w] = stamp_;
                parent_[w] = v;
                queue.push_back(w);
            }
        }
        // No other odd vertex can be reached along lines, so u stays odd.
        return false;
    }

    std::size_t write(const std::vector<std::uint32_t>& part, std::uint32_t hub) {
        PreviewSink* preview = ctx_.preview;
        // The first vertex of the walk, and the first vertex after each hub, becomes a Jump; only
        // the other vertices count as Stitch lines.
        bool jump = true;
        std::size_t stitches = 0;
        for (const std::uint32_t k : path_) {
            if (k == hub) {
                if (preview) preview->PreviewMarkEnd(color_);
                jump = true;
                continue;
            }
            // Ids are read as (x, y) in sub-units, the layout of the cross graph.
            const VertexPair p = graph_.vertexCoords(indexed_.ids[part[k]]);
            const int x = static_cast<int>(p.a), y = static_cast<int>(p.b);
            if (jump) {
                AddJump(ctx_.plan, x, y);
                if (preview) {
                    preview->PreviewJump(x, y);
                    preview->PreviewMarkStart(color_);
                }
                jump = false;
            } else {
                AddStitch(ctx_.plan, x, y);
                if (preview) preview->PreviewStitch(x, y, color_);
                ++stitches;
            }
        }
        // Closes the last run; a hub closes each earlier one.
        if (preview) preview->PreviewMarkEnd(color_);
        return stitches;
    }

    RoutingContext& ctx_;
    StitchGraph graph_;
    TAlphaColor color_;
    IndexedGraph indexed_;
    // Graph edges in graph order, then the joins index keeps, then the lines pairAlong adds.
    std::vector<Edge> edges_;
    std::vector<std::vector<std::uint32_t>> crossLines_;  // neighbours along cross lines
    std::vector<std::vector<std::uint32_t>> anyLines_;    // and along the cells' edges
    std::uint32_t stamp_ = 0;
    // One byte per dense vertex, 1 while its degree in edges_ is odd.
    std::vector<std::uint8_t> odd_;
    std::vector<std::uint32_t> seen_, parent_;
    EulerWalker walker_;
    std::vector<std::uint32_t> path_;
};

}  // namespace

std::size_t RouteCrossAndPartStitches(RoutingContext& ctx,
                                      const std::vector<GridRegion>& crossRegions,
                                      const std::vector<GridRegion>& quarterRegions,
                                      const std::vector<TPartStitch>& parts, std::int32_t width,
                                      std::int32_t height, bool rotateLeft, TAlphaColor color) {
    if (ctx.preview) ctx.preview->requestRepaint();
    const std::int64_t stride = SubUnitsPerCell * std::int64_t{rotateLeft ? width : height} + 1;
    PartRouter router(ctx, stride, color);
    StitchGraph& graph = router.graph();
    for (const auto& region : crossRegions) AddRegionEdges(region, graph, true);
    for (const auto& region : quarterRegions) AddRegionEdges(region, graph, false);
    // Read before any leg is added, so index can tell the motif edges (the first crossEdges) from
    // the legs.
    const std::size_t crossEdges = graph.edgeCount();
    // A half-cell point (X, Y) in sub-units, turned left with the cells when asked.
    const auto vertex = [&](const TPoint& p) {
        // Example with width 10: the point (3, 5) becomes (10, 34) when turned, and (6, 10)
        // otherwise.
        return rotateLeft ? graph.vertexId(2 * std::int64_t{p.Y}, 4 * std::int64_t{width} - 2 * p.X)
                          : graph.vertexId(2 * std::int64_t{p.X}, 2 * std::int64_t{p.Y});
    };
    std::vector<std::pair<GraphVertex, GraphVertex>> joins, cellEdges;
    const auto addCell = [&](GraphVertex a, GraphVertex b, GraphVertex c, GraphVertex d) {
        // Corners in order around the cell.
        cellEdges.insert(cellEdges.end(), {{a, b}, {b, c}, {c, d}, {d, a}});
    };
    // Cells of the full-cross regions are squares of SubUnitsPerCell sub-units, built in the
    // regions' own axis order without going through vertex.
    for (const auto& region : crossRegions) {
        for (const auto& [i, j] : region.cells) {
            const std::int64_t x = SubUnitsPerCell * std::int64_t{i},
                               y = SubUnitsPerCell * std::int64_t{j};
            const std::int64_t e = SubUnitsPerCell;
            addCell(graph.vertexId(x, y), graph.vertexId(x + e, y), graph.vertexId(x + e, y + e),
                    graph.vertexId(x, y + e));
        }
    }
    for (const TPartStitch& part : parts) {
        // A part's cell spans two half-cell steps, so its corners are at the doubled cell position
        // and two further on each axis.
        const std::int32_t x = 2 * part.Cell.X, y = 2 * part.Cell.Y;
        addCell(vertex({x, y}), vertex({x + 2, y}), vertex({x + 2, y + 2}), vertex({x, y + 2}));
    }
    for (const TPartStitch& part : parts) {
        const TPartLegs legs = PartStitchLegs(part);
        for (const TPartLeg& leg : legs) graph.addEdge(vertex(leg.From), vertex(leg.To));
        // For a part with two legs, the From of its second leg is offered as a join to the From of
        // its first; index keeps the join only when nothing else connects the two.
        if (legs.count == 2)
            joins.emplace_back(vertex(legs.legs[1].From), vertex(legs.legs[0].From));
    }
    // index must come before route, since route works on the edges_ and neighbour lists that index
    // builds.
    router.index(crossEdges, joins, cellEdges);
    return router.route();
}

}  // namespace loomgate
