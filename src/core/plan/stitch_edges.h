// Back stitches, Rhodes stitches and French knots of one colour as stitch graphs for
// RouteGraph. Every line goes into the graph twice, so each connected group of special
// stitches becomes one closed run that sews every line twice.
//
// Vertex ids hold (a, b) = (plan y, plan x); the graph is made with the stride
// SpecialStitchStride gives:
//   back stitches and Rhodes: half cells, StitchGraph(SpecialStitchStride(design, rotateLeft,
//                             true)), RouteGraph(ctx, graph, color, /*halfCells=*/true);
//   French knots:             sub-units, StitchGraph(SpecialStitchStride(design, rotateLeft,
//                             false)), RouteGraph(ctx, graph, color, /*halfCells=*/false).
// rotateLeft is "Rotate Left": a half-cell point (X, Y) is then written at (2Y, 4 * width - 2X),
// the same left turn the cells get. Points of the design lie on the half-cell lattice 0..2*width x
// 0..2*height; a line with an end outside it, or a knot centre outside it, is left out of the graph
// (it would alias another lattice point).
#pragma once

#include <cstdint>

#include "core/design/design.h"
#include "core/plan/stitch_graph.h"

namespace loomgate {

// 2 * dim + 1 for half cells, 4 * dim + 1 for sub-units; dim is the design's height when
// rotateLeft, else its width.
std::int64_t SpecialStitchStride(const cscFile& design, bool rotateLeft, bool halfCells);

// Adds every back stitch whose Color is `color` (and not model.BackGroundColor), in list
// order, twice from FromPoint to ToPoint. Returns 2 x the number of back stitches added.
std::int32_t AddBackStitchEdges(const cscFile& design, const TStitch& model, TAlphaColor color,
                                bool rotateLeft, StitchGraph& graph);

// Adds every segment of every Rhodes stitch whose color is `color` (and not the background),
// in list order, twice each. Returns 2 x the number of segments added.
std::int32_t AddRhodeEdges(const cscFile& design, const TStitch& model, TAlphaColor color,
                           bool rotateLeft, StitchGraph& graph);

// One French knot with centre (x, y) on the half-cell lattice. A centre on the border is
// pulled one step inwards on that axis; the knot is an eight-armed star one sub-unit in
// radius around it. AddFrenchKnotSpokes adds the eight spokes (up, down, left, right,
// up-left, up-right, down-left, down-right), AddFrenchKnotLines the vertical, horizontal and
// two diagonal lines through the centre; the caller adds both for each knot. Both return
// false (and add nothing) for a centre outside the lattice.
bool AddFrenchKnotSpokes(const cscFile& design, int x, int y, bool rotateLeft, StitchGraph& graph);
bool AddFrenchKnotLines(const cscFile& design, int x, int y, bool rotateLeft, StitchGraph& graph);

// Spokes and then lines of every French knot whose Color is `color` (and not the
// background), in list order. Returns the number of knots added.
std::int32_t AddFrenchKnotEdges(const cscFile& design, const TStitch& model, TAlphaColor color,
                                bool rotateLeft, StitchGraph& graph);

}  // namespace loomgate
