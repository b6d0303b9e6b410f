// The stitch graph: an undirected multigraph on lattice points (vertex ids). Every vertex has
// a list of neighbours in the order its edges were added; an edge added twice is listed
// twice at both ends. Vertices enumerate in ascending id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace loomgate {

// A lattice point of a stitch graph as one integer: vertexId(a, b) = a * stride + b.
using GraphVertex = std::int64_t;

struct VertexPair {
    std::int64_t a = 0;
    std::int64_t b = 0;
    friend bool operator==(const VertexPair&, const VertexPair&) = default;
};

class StitchGraph {
  public:
    // The stride numbers the graph's lattice points (0 <= b < stride); it is fixed for the
    // graph's life, so ids are built and read back with the same one. Graphs built from raw
    // ids keep stride 1.
    explicit StitchGraph(std::int64_t stride = 1) : stride_(stride) {}

    std::int64_t stride() const { return stride_; }
    GraphVertex vertexId(std::int64_t a, std::int64_t b) const { return a * stride_ + b; }
    VertexPair vertexCoords(GraphVertex id) const { return {id / stride_, id % stride_}; }

    // Appends v to u's list, then u to v's (a loop u-u lists u twice in u's list).
    void addEdge(GraphVertex u, GraphVertex v) { edges_.emplace_back(u, v); }
    // Makes sure the vertex exists, with an empty list when it has no edges.
    void addVertex(GraphVertex v) { vertices_.push_back(v); }

    bool empty() const { return edges_.empty() && vertices_.empty(); }
    std::size_t edgeCount() const { return edges_.size(); }
    const std::vector<std::pair<GraphVertex, GraphVertex>>& edges() const { return edges_; }
    const std::vector<GraphVertex>& extraVertices() const { return vertices_; }

    // Every vertex, ascending.
    std::vector<GraphVertex> vertices() const;
    // The vertex's list in insertion order (a linear scan over the edges; for inspection).
    std::vector<GraphVertex> neighbors(GraphVertex v) const;

  private:
    std::int64_t stride_ = 1;
    std::vector<std::pair<GraphVertex, GraphVertex>> edges_;
    std::vector<GraphVertex> vertices_;
};

// Adjacency lists over dense vertex numbers 0..n-1, in insertion order: the list of vertex k
// is entries[start[k] .. start[k + 1]).
struct DenseAdjacency {
    std::vector<std::uint32_t> start{0};
    std::vector<std::uint32_t> entries;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(start.size() - 1); }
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
    std::uint32_t denseOf(GraphVertex id) const;
};

IndexedGraph IndexGraph(const StitchGraph& graph);

}  // namespace loomgate
