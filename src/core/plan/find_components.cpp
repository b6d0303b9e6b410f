/*
 * Splits a dense adjacency graph into connected parts by iterative depth-first search, writing
 * every vertex into one order list that bounds cuts into parts.
 */
#include "core/plan/graph_walk.h"

namespace loomgate {

void FindComponentsDense(const DenseAdjacency& adjacency, std::vector<std::uint32_t>& order,
                         std::vector<std::uint32_t>& bounds) {
    const std::uint32_t n = adjacency.vertexCount();
    order.clear();
    order.reserve(n);
    bounds.assign(1, 0);
    std::vector<std::uint8_t> visited(n, 0);
    std::vector<std::uint32_t> stack;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (visited[k]) continue;
        // Marking on push rather than on pop puts each vertex on the stack at most once, so order
        // holds every vertex exactly once.
        visited[k] = 1;
        stack.push_back(k);
        while (!stack.empty()) {
            const std::uint32_t u = stack.back();
            stack.pop_back();
            order.push_back(u);
            for (std::uint32_t p = adjacency.start[u]; p < adjacency.start[u + 1]; ++p) {
                const std::uint32_t v = adjacency.entries[p];
                if (!visited[v]) {
                    visited[v] = 1;
                    stack.push_back(v);
                }
            }
        }
        // After the last part, bounds.back() equals the vertex count.
        bounds.push_back(static_cast<std::uint32_t>(order.size()));
    }
}

}  // namespace loomgate
