// Back stitches and the segments of Rhodes stitches: straight lines on the half-cell lattice.
#include "core/plan/color_filter.h"
#include "core/plan/stitch_edges.h"

namespace loomgate {

namespace {

// Ends run 0..2·width and 0..2·height inclusive, so border corners are valid.
bool OnHalfCellLattice(const cscFile& design, const TPoint& p) {
    return p.X >= 0 && p.Y >= 0 && p.X <= 2 * design.width && p.Y <= 2 * design.height;
}

GraphVertex LineVertex(const StitchGraph& graph, const cscFile& design, const TPoint& p,
                       bool rotateLeft) {
    // Points stay in half-cell units; turned left x counts from the far edge, so on width 3 the
    // point (1, 4) becomes (5, 4), otherwise (4, 1).
    return rotateLeft ? graph.vertexId(2 * static_cast<std::int64_t>(design.width) - p.X, p.Y)
                      : graph.vertexId(p.Y, p.X);
}

// Adds the line twice; false when an end lies outside the lattice.
bool AddLine(const cscFile& design, const TBackStitch& line, bool rotateLeft, StitchGraph& graph) {
    if (!OnHalfCellLattice(design, line.FromPoint) || !OnHalfCellLattice(design, line.ToPoint)) {
        return false;
    }
    const GraphVertex from = LineVertex(graph, design, line.FromPoint, rotateLeft);
    const GraphVertex to = LineVertex(graph, design, line.ToPoint, rotateLeft);
    // Adding the line twice raises both ends' degree by 2, so the parity of every degree stays the
    // same.
    graph.addEdge(from, to);
    graph.addEdge(from, to);
    return true;
}

}  // namespace

std::int64_t SpecialStitchStride(const cscFile& design, bool rotateLeft, bool halfCells) {
    // Points per lattice line across width (height when turned left): width 3 gives 7 half-cell or
    // 13 sub-unit points.
    const std::int64_t dim = rotateLeft ? design.height : design.width;
    return (halfCells ? 2 : 4) * dim + 1;
}

std::int32_t AddBackStitchEdges(const cscFile& design, const TStitch& model, TAlphaColor color,
                                bool rotateLeft, StitchGraph& graph) {
    std::int32_t added = 0;
    for (const TBackStitch& stitch : design.BackStitches) {
        if (!ElementSewnInColor(stitch.Color, model, color)) continue;
        if (AddLine(design, stitch, rotateLeft, graph)) ++added;
    }
    // Counts edges, two per line that fitted; a line with an end off the lattice adds none.
    return 2 * added;
}

std::int32_t AddRhodeEdges(const cscFile& design, const TStitch& model, TAlphaColor color,
                           bool rotateLeft, StitchGraph& graph) {
    std::int32_t added = 0;
    for (const TRhode& rhode : design.Rhodes) {
        if (!ElementSewnInColor(rhode.color, model, color)) continue;
        for (const TBackStitch& segment : rhode.stitches) {
            // Each segment is checked alone, so one segment off the lattice leaves the others of
            // its Rhodes stitch in the graph.
            if (AddLine(design, segment, rotateLeft, graph)) ++added;
        }
    }
    return 2 * added;
}

}  // namespace loomgate
