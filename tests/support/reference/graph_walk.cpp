/*
 * Wraps the dense component and Euler routines to return plain values. The id forms index the
 * graph with IndexGraph, run the dense form, then map dense indexes back to vertex ids.
 */
#include "support/reference/graph_walk.h"

namespace loomgate::testsupport {

std::vector<std::vector<std::uint32_t>> FindComponentsDense(const DenseAdjacency& adjacency) {
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> bounds;
    loomgate::FindComponentsDense(adjacency, order, bounds);
    std::vector<std::vector<std::uint32_t>> components;
    // bounds holds offsets into order. Part k is order[bounds[k], bounds[k+1]): bounds {0, 3, 5}
    // gives parts of 3 and 2. Fewer than two bounds give no parts.
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        components.emplace_back(order.begin() + bounds[k], order.begin() + bounds[k + 1]);
    }
    return components;
}

std::vector<std::uint32_t> EulerWalkDense(const DenseAdjacency& adjacency, std::uint32_t start) {
    std::vector<std::uint32_t> path;
    EulerWalker().walk(adjacency, start, path);
    return path;
}

std::vector<std::vector<GraphVertex>> FindComponents(const StitchGraph& graph) {
    const IndexedGraph indexed = IndexGraph(graph);
    std::vector<std::vector<GraphVertex>> components;
    for (const auto& dense : FindComponentsDense(indexed.adjacency)) {
        std::vector<GraphVertex> ids;
        ids.reserve(dense.size());
        for (std::uint32_t k : dense) ids.push_back(indexed.ids[k]);
        components.push_back(std::move(ids));
    }
    return components;
}

std::vector<GraphVertex> EulerWalk(const StitchGraph& graph, GraphVertex start) {
    const IndexedGraph indexed = IndexGraph(graph);
    std::vector<GraphVertex> path;
    // denseOf turns the start id into its dense index, and ids maps each step back.
    for (std::uint32_t k : EulerWalkDense(indexed.adjacency, indexed.denseOf(start))) {
        path.push_back(indexed.ids[k]);
    }
    return path;
}

}  // namespace loomgate::testsupport
