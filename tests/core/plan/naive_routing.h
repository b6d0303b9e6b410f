// A direct, unoptimised rendering of the routing steps (map of lists, list scans), used as the
// reference the linear-time routing must agree with exactly.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/plan/stitch_graph.h"

namespace loomgate::plan_test {

using NaiveGraph = std::map<GraphVertex, std::vector<GraphVertex>>;

// Each edge goes into both endpoints' lists. Extra vertices get an empty list first, so a vertex
// with no edges still forms its own component and its own run.
inline NaiveGraph ToNaive(const StitchGraph& graph) {
    NaiveGraph lists;
    for (GraphVertex v : graph.extraVertices()) lists[v];
    for (const auto& [u, v] : graph.edges()) {
        lists[u].push_back(v);
        lists[v].push_back(u);
    }
    return lists;
}

inline std::vector<std::vector<GraphVertex>> NaiveComponents(const NaiveGraph& graph) {
    std::vector<std::vector<GraphVertex>> components;
    std::set<GraphVertex> visited;
    // Components start from the smallest unvisited key, since the map is ordered, and list their
    // vertices in depth-first pop order.
    for (const auto& [k, list] : graph) {
        if (visited.count(k)) continue;
        std::vector<GraphVertex> component;
        std::vector<GraphVertex> stack{k};
        visited.insert(k);
        while (!stack.empty()) {
            const GraphVertex u = stack.back();
            stack.pop_back();
            component.push_back(u);
            for (GraphVertex v : graph.at(u)) {
                if (visited.insert(v).second) stack.push_back(v);
            }
        }
        components.push_back(component);
    }
    return components;
}

// Hierholzer's walk on a copy of the lists: it follows the last neighbour in a list first and
// removes that edge from both ends, erasing one copy only so parallel edges remain. It emits a
// vertex once it has no edges left, and reversing gives the walk from start.
inline std::vector<GraphVertex> NaiveEulerWalk(NaiveGraph lists, GraphVertex start) {
    std::vector<GraphVertex> stack{start};
    std::vector<GraphVertex> path;
    while (!stack.empty()) {
        const GraphVertex u = stack.back();
        auto& list = lists[u];
        if (list.empty()) {
            path.push_back(u);
            stack.pop_back();
            continue;
        }
        const GraphVertex v = list.back();
        list.pop_back();
        auto& other = lists[v];
        other.erase(std::find(other.begin(), other.end(), u));
        stack.push_back(v);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Every run of a graph: per component, its own graph (edges copied once, u < v, in component
// order), walked from the component's smallest id.
inline std::vector<std::vector<GraphVertex>> NaiveRuns(const StitchGraph& graph) {
    const NaiveGraph full = ToNaive(graph);
    std::vector<std::vector<GraphVertex>> runs;
    for (const auto& component : NaiveComponents(full)) {
        NaiveGraph part;
        for (GraphVertex u : component) part[u];
        // Each edge sits in u's list and in v's; keeping only u < v adds it once, so list order,
        // which decides the neighbour the walk takes first, follows component order.
        for (GraphVertex u : component) {
            for (GraphVertex v : full.at(u)) {
                if (u < v) {
                    part[u].push_back(v);
                    part[v].push_back(u);
                }
            }
        }
        runs.push_back(NaiveEulerWalk(part, part.begin()->first));
    }
    return runs;
}

}  // namespace loomgate::plan_test
