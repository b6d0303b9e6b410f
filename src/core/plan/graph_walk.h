// Connected parts and Euler circuits of stitch graphs, on dense adjacency lists.
#pragma once

#include <cstdint>
#include <vector>

#include "core/plan/stitch_graph.h"

namespace loomgate {

// The connected parts of a graph, laid end to end: part k is order[bounds[k] .. bounds[k + 1]);
// both vectors are overwritten. The outer loop takes the vertices in ascending number; from
// each unvisited vertex a depth-first search with an explicit stack runs: pop u, append it to
// the part, push every unvisited vertex of u's list (in list order, marking it visited).
// Parts come in the order of their first vertex; within a part in pop order. Linear in the
// number of list entries.
void FindComponentsDense(const DenseAdjacency& adjacency, std::vector<std::uint32_t>& order,
                         std::vector<std::uint32_t>& bounds);

// Euler walks by the iterative Hierholzer method, with the working lists kept between walks.
class EulerWalker {
  public:
    // The walk from `start` into `path` (overwritten): while the stack is not empty, look at
    // its top u; if u's list is empty, append u to the path and pop it; otherwise take v := the
    // last entry of u's list, delete it, delete the first occurrence of u from v's list, and
    // push v. The path is then reversed. For a connected graph with even degrees it is a
    // closed walk that uses every edge once. Linear in the number of list entries: "the first
    // occurrence of u in v's list" is found through the occurrences of u in v's list kept in
    // order with a front and a back pointer when a list is long, not by scanning it.
    void walk(const DenseAdjacency& adjacency, std::uint32_t start,
              std::vector<std::uint32_t>& path);

  private:
    std::vector<std::uint8_t> live_;
    std::vector<std::uint32_t> tail_;
    std::vector<std::uint32_t> stack_;
};

}  // namespace loomgate
