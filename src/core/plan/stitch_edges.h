// Back stitches, Rhodes stitches and French knots of one colour as stitch graphs for
// RouteGraph. Every line goes into the graph twice, so each connected group of special
// stitches becomes one closed run that sews every line twice.
//
// Vertex ids hold (a, b) = (plan y, plan x) with ctx.GraphStride, which the caller sets with
// SpecialStitchStride before adding edges and keeps until RouteGraph has written the graph:
//   back stitches and Rhodes: half cells, SpecialStitchStride(design, rot, true),
//                             RouteGraph(ctx, graph, colour, /*halfCells=*/true);
//   French knots:             sub-units, SpecialStitchStride(design, rot, false),
//                             RouteGraph(ctx, graph, colour, /*halfCells=*/false).
// rot is "Rotate Left": a half-cell point (X, Y) is then written at (2Y, 4 * width - 2X), the
// same left turn the cells get. Points of the design lie on the half-cell lattice
// 0..2*width x 0..2*height; a line with an end outside it, or a knot centre outside it, is
// left out of the graph (it would alias another lattice point).
#pragma once

#include <cstdint>

#include "core/design/design.h"
#include "core/plan/routing_context.h"
#include "core/plan/stitch_graph.h"

namespace loomgate {

// 2 * dim + 1 for half cells, 4 * dim + 1 for sub-units; dim is the design's height when rot,
// else its width.
std::int64_t SpecialStitchStride(const cscFile& design, bool rot, bool halfCells);

// Adds every back stitch whose Color is `colour` (and not model.BackGroundColor), in list
// order, twice from FromPoint to ToPoint. Returns 2 x the number of back stitches added.
std::int32_t AddBackStitchEdges(const RoutingContext& ctx, const cscFile& design,
                                const TStitch& model, TAlphaColor colour, bool rot,
                                StitchGraph& graph);

// Adds every segment of every Rhodes stitch whose color is `colour` (and not the background),
// in list order, twice each. Returns 2 x the number of segments added.
std::int32_t AddRhodeEdges(const RoutingContext& ctx, const cscFile& design, const TStitch& model,
                           TAlphaColor colour, bool rot, StitchGraph& graph);

// One French knot with centre (x, y) on the half-cell lattice. A centre on the border is
// pulled one step inwards on that axis; the knot is an eight-armed star one sub-unit in
// radius around it. AddFrenchKnotSpokes adds the eight spokes (up, down, left, right,
// up-left, up-right, down-left, down-right), AddFrenchKnotLines the vertical, horizontal and
// two diagonal lines through the centre; the caller adds both for each knot. Both return
// false (and add nothing) for a centre outside the lattice.
bool AddFrenchKnotSpokes(const RoutingContext& ctx, const cscFile& design, int x, int y, bool rot,
                         StitchGraph& graph);
bool AddFrenchKnotLines(const RoutingContext& ctx, const cscFile& design, int x, int y, bool rot,
                        StitchGraph& graph);

// Spokes and then lines of every French knot whose Color is `colour` (and not the
// background), in list order. Returns the number of knots added.
std::int32_t AddFrenchKnotEdges(const RoutingContext& ctx, const cscFile& design,
                                const TStitch& model, TAlphaColor colour, bool rot,
                                StitchGraph& graph);

}  // namespace loomgate
