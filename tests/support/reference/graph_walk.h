// Reference code for the tests: connected parts and Euler walks of a StitchGraph by vertex
// id, and value-returning forms of the dense ones. The routing uses FindComponentsDense and
// EulerWalker on dense lists directly.
#pragma once

#include <cstdint>
#include <vector>

#include "core/plan/graph_walk.h"
#include "core/plan/stitch_graph.h"

namespace loomgate::testsupport {

// The parts of FindComponentsDense, one vector each.
std::vector<std::vector<std::uint32_t>> FindComponentsDense(const DenseAdjacency& adjacency);
// The walk of EulerWalker::walk.
std::vector<std::uint32_t> EulerWalkDense(const DenseAdjacency& adjacency, std::uint32_t start);

// The same on a graph's vertex ids (numbered by IndexGraph): parts in the order of their first
// vertex, within a part in pop order; the walk from `start`, which must be a vertex of the graph.
std::vector<std::vector<GraphVertex>> FindComponents(const StitchGraph& graph);
std::vector<GraphVertex> EulerWalk(const StitchGraph& graph, GraphVertex start);

}  // namespace loomgate::testsupport
