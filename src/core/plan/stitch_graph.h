// The stitch graph: an undirected multigraph on lattice points (vertex ids). Every vertex has
// a list of neighbours in the order its edges were added; an edge added twice is listed
// twice at both ends. Vertices enumerate in ascending id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/plan/routing_context.h"

namespace loomgate {

class StitchGraph {
  public:
    // Appends v to u's list, then u to v's (a loop u-u lists u twice in u's list).
    void AddEdge(GraphVertex u, GraphVertex v) { edges_.emplace_back(u, v); }
    // Makes sure the vertex exists, with an empty list when it has no edges.
    void AddVertex(GraphVertex v) { vertices_.push_back(v); }

    bool empty() const { return edges_.empty() && vertices_.empty(); }
    std::size_t EdgeCount() const { return edges_.size(); }
    const std::vector<std::pair<GraphVertex, GraphVertex>>& Edges() const { return edges_; }
    const std::vector<GraphVertex>& ExtraVertices() const { return vertices_; }

    // Every vertex, ascending.
    std::vector<GraphVertex> Vertices() const;
    // The vertex's list in insertion order (a linear scan over the edges; for inspection).
    std::vector<GraphVertex> Neighbors(GraphVertex v) const;

  private:
    std::vector<std::pair<GraphVertex, GraphVertex>> edges_;
    std::vector<GraphVertex> vertices_;
};

// Adjacency lists over dense vertex numbers 0..n-1, in insertion order: the list of vertex k
// is entries[start[k] .. start[k + 1]).
struct DenseAdjacency {
    std::vector<std::uint32_t> start{0};
    std::vector<std::uint32_t> entries;

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(start.size() - 1); }
};

// Builds the lists of vertexCount dense vertices from edges given in insertion order.
DenseAdjacency BuildDenseAdjacency(
    std::uint32_t vertexCount, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges);
// The same into `adjacency`, reusing its storage.
void BuildDenseAdjacency(std::uint32_t vertexCount,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges,
                         DenseAdjacency& adjacency);

// A stitch graph with its vertices numbered densely in ascending id order.
struct IndexedGraph {
    std::vector<GraphVertex> ids;  // dense number -> vertex id, ascending
    DenseAdjacency adjacency;

    // The dense number of a vertex id of the graph.
    std::uint32_t DenseOf(GraphVertex id) const;
};

IndexedGraph IndexGraph(const StitchGraph& graph);

}  // namespace loomgate
