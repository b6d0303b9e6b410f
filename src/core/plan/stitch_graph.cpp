#include "core/plan/stitch_graph.h"

#include <algorithm>
#include <stdexcept>

namespace loomgate {

std::vector<GraphVertex> StitchGraph::Vertices() const {
    std::vector<GraphVertex> ids = vertices_;
    ids.reserve(vertices_.size() + 2 * edges_.size());
    for (const auto& [u, v] : edges_) {
        ids.push_back(u);
        ids.push_back(v);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<GraphVertex> StitchGraph::Neighbors(GraphVertex v) const {
    std::vector<GraphVertex> list;
    for (const auto& [a, b] : edges_) {
        if (a == v) list.push_back(b);
        if (b == v) list.push_back(a);
    }
    return list;
}

DenseAdjacency BuildDenseAdjacency(
    std::uint32_t vertexCount, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges) {
    DenseAdjacency adj;
    adj.start.assign(static_cast<std::size_t>(vertexCount) + 1, 0);
    for (const auto& [u, v] : edges) {
        ++adj.start[u + 1];
        ++adj.start[v + 1];
    }
    for (std::uint32_t k = 0; k < vertexCount; ++k) adj.start[k + 1] += adj.start[k];
    adj.entries.resize(2 * edges.size());
    std::vector<std::uint32_t> fill(adj.start.begin(), adj.start.end() - 1);
    for (const auto& [u, v] : edges) {
        adj.entries[fill[u]++] = v;
        adj.entries[fill[v]++] = u;
    }
    return adj;
}

std::uint32_t IndexedGraph::DenseOf(GraphVertex id) const {
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) throw std::out_of_range("vertex is not in the graph");
    return static_cast<std::uint32_t>(it - ids.begin());
}

IndexedGraph IndexGraph(const StitchGraph& graph) {
    IndexedGraph indexed;
    indexed.ids = graph.Vertices();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dense;
    dense.reserve(graph.EdgeCount());
    for (const auto& [u, v] : graph.Edges()) {
        dense.emplace_back(indexed.DenseOf(u), indexed.DenseOf(v));
    }
    indexed.adjacency =
        BuildDenseAdjacency(static_cast<std::uint32_t>(indexed.ids.size()), dense);
    return indexed;
}

}  // namespace loomgate
