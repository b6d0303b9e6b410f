#include "core/plan/graph_walk.h"

namespace loomgate {

std::vector<std::vector<std::uint32_t>> FindComponentsDense(const DenseAdjacency& adjacency) {
    const std::uint32_t n = adjacency.VertexCount();
    std::vector<std::vector<std::uint32_t>> components;
    std::vector<std::uint8_t> visited(n, 0);
    std::vector<std::uint32_t> stack;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (visited[k]) continue;
        std::vector<std::uint32_t> component;
        visited[k] = 1;
        stack.push_back(k);
        while (!stack.empty()) {
            const std::uint32_t u = stack.back();
            stack.pop_back();
            component.push_back(u);
            for (std::uint32_t p = adjacency.start[u]; p < adjacency.start[u + 1]; ++p) {
                const std::uint32_t v = adjacency.entries[p];
                if (!visited[v]) {
                    visited[v] = 1;
                    stack.push_back(v);
                }
            }
        }
        components.push_back(std::move(component));
    }
    return components;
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

}  // namespace loomgate
