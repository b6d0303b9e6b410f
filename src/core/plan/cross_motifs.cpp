#include "core/plan/cross_motifs.h"

namespace loomgate {

namespace {

// The X of a square with top-left corner (x, y) and edge e: both diagonals.
void AddX(StitchGraph& graph, int x, int y, int e) {
    graph.addEdge(graph.vertexId(x, y), graph.vertexId(x + e, y + e));
    graph.addEdge(graph.vertexId(x, y + e), graph.vertexId(x + e, y));
}

// The same diagonals cut in halves at the square's centre.
void AddStar(StitchGraph& graph, int x, int y, int e) {
    const GraphVertex centre = graph.vertexId(x + e / 2, y + e / 2);
    graph.addEdge(centre, graph.vertexId(x, y));
    graph.addEdge(centre, graph.vertexId(x, y + e));
    graph.addEdge(centre, graph.vertexId(x + e, y));
    graph.addEdge(centre, graph.vertexId(x + e, y + e));
}

constexpr int kQuarter = SubUnitsPerCell / 2;

}  // namespace

void AddCrossX(StitchGraph& graph, int i, int j) {
    AddX(graph, SubUnitsPerCell * i, SubUnitsPerCell * j, SubUnitsPerCell);
}

void AddCrossStar(StitchGraph& graph, int i, int j) {
    AddStar(graph, SubUnitsPerCell * i, SubUnitsPerCell * j, SubUnitsPerCell);
}

void AddQuarterX(StitchGraph& graph, int i, int j) {
    AddX(graph, kQuarter * i, kQuarter * j, kQuarter);
}

void AddQuarterStar(StitchGraph& graph, int i, int j) {
    AddStar(graph, kQuarter * i, kQuarter * j, kQuarter);
}

}  // namespace loomgate
