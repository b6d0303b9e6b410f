// Writing a stitch graph as runs: one run per connected part, each an Euler circuit.
#pragma once

#include <cstddef>

#include "core/plan/routing_context.h"
#include "core/plan/stitch_graph.h"

namespace loomgate {

// How a vertex id of a graph becomes a plan point.
enum class VertexLayout {
    CrossXY,        // (a, b) = (x, y) in sub-units: the cross graph
    SpecialYXHalf,  // (a, b) = (y, x) in half cells: back stitches and Rhodes (x = 2b, y = 2a)
    SpecialYXUnit,  // (a, b) = (y, x) in sub-units: French knots
};

// Appends one run per connected part of the graph to ctx.plan, decoding ids with the graph's
// stride. Parts come from FindComponentsDense (ascending id order); each part's edges are
// copied into a graph of its own (for each vertex u in part order and each v of u's list with
// u < v, in list order), walked by EulerWalker from the part's smallest id, and written as a
// Jump and Stitch lines, with the preview notified. Returns the number of Stitch lines.
std::size_t WriteGraphRuns(RoutingContext& ctx, const StitchGraph& graph, TAlphaColor color,
                           VertexLayout layout);

// The runs of a special-stitch graph (vertex ids (y, x)); halfCells: units of 2 sub-units
// (back stitches, Rhodes), else sub-units (French knots). The graph stays with the caller.
std::size_t RouteGraph(RoutingContext& ctx, const StitchGraph& graph, TAlphaColor color,
                       bool halfCells);

}  // namespace loomgate
