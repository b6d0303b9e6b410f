// Connected parts and Euler circuits of stitch graphs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/plan/stitch_graph.h"

namespace loomgate {

// The connected parts of a graph. The outer loop takes the vertices in ascending id; from
// each unvisited vertex a depth-first search with an explicit stack runs: pop u, append it
// to the part, push every unvisited vertex of u's list (in list order, marking it visited).
// Parts come in the order of their first vertex; within a part in pop order.
std::vector<std::vector<GraphVertex>> FindComponents(const StitchGraph& graph);

// An Euler walk from `start` by the iterative Hierholzer method on copies of the lists:
// while the stack is not empty, look at its top u; if u's list is empty, append u to the path
// and pop it; otherwise take v := the last entry of u's list, delete it, delete the first
// occurrence of u from v's list, and push v. The reversed path is returned. For a connected
// graph with even degrees it is a closed walk that uses every edge once. `start` must be a
// vertex of the graph.
std::vector<GraphVertex> EulerWalk(const StitchGraph& graph, GraphVertex start);

// The same two operations on dense lists. Both run in time linear in the number of list
// entries: "the first occurrence of u in v's list" is found through the occurrences of u in
// v's list kept in order with a front and a back pointer, not by scanning the list.
std::vector<std::vector<std::uint32_t>> FindComponentsDense(const DenseAdjacency& adjacency);
std::vector<std::uint32_t> EulerWalkDense(const DenseAdjacency& adjacency, std::uint32_t start);

// The parts of FindComponentsDense laid end to end: part k is
// order[bounds[k] .. bounds[k + 1]). Both vectors are overwritten.
void FindComponentsDense(const DenseAdjacency& adjacency, std::vector<std::uint32_t>& order,
                         std::vector<std::uint32_t>& bounds);

// EulerWalkDense with its working lists kept between walks, for many walks in a row.
class EulerWalker {
  public:
    // The walk of EulerWalkDense(adjacency, start), into `path` (overwritten).
    void walk(const DenseAdjacency& adjacency, std::uint32_t start,
              std::vector<std::uint32_t>& path);

  private:
    std::vector<std::uint8_t> live_;
    std::vector<std::uint32_t> tail_;
    std::vector<std::uint32_t> stack_;
};

}  // namespace loomgate
