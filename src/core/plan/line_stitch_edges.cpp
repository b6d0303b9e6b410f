// Back stitches and the segments of Rhodes stitches: straight lines on the half-cell lattice.
#include "core/plan/color_filter.h"
#include "core/plan/stitch_edges.h"

namespace loomgate {

namespace {

bool OnHalfCellLattice(const cscFile& design, const TPoint& p) {
    return p.X >= 0 && p.Y >= 0 && p.X <= 2 * design.width && p.Y <= 2 * design.height;
}

GraphVertex LineVertex(const RoutingContext& ctx, const cscFile& design, const TPoint& p,
                       bool rot) {
    return rot ? ctx.VertexId(2 * static_cast<std::int64_t>(design.width) - p.X, p.Y)
               : ctx.VertexId(p.Y, p.X);
}

// Adds the line twice; false when an end lies outside the lattice.
bool AddLine(const RoutingContext& ctx, const cscFile& design, const TBackStitch& line, bool rot,
             StitchGraph& graph) {
    if (!OnHalfCellLattice(design, line.FromPoint) || !OnHalfCellLattice(design, line.ToPoint)) {
        return false;
    }
    const GraphVertex from = LineVertex(ctx, design, line.FromPoint, rot);
    const GraphVertex to = LineVertex(ctx, design, line.ToPoint, rot);
    graph.AddEdge(from, to);
    graph.AddEdge(from, to);
    return true;
}

}  // namespace

std::int64_t SpecialStitchStride(const cscFile& design, bool rot, bool halfCells) {
    const std::int64_t dim = rot ? design.height : design.width;
    return (halfCells ? 2 : 4) * dim + 1;
}

std::int32_t AddBackStitchEdges(const RoutingContext& ctx, const cscFile& design,
                                const TStitch& model, TAlphaColor colour, bool rot,
                                StitchGraph& graph) {
    std::int32_t added = 0;
    for (const TBackStitch& stitch : design.BackStitches) {
        if (!ColorIndexFilter::ColourCounts(stitch.Color, model, true, colour)) continue;
        if (AddLine(ctx, design, stitch, rot, graph)) ++added;
    }
    return 2 * added;
}

std::int32_t AddRhodeEdges(const RoutingContext& ctx, const cscFile& design, const TStitch& model,
                           TAlphaColor colour, bool rot, StitchGraph& graph) {
    std::int32_t added = 0;
    for (const TRhode& rhode : design.Rhodes) {
        if (!ColorIndexFilter::ColourCounts(rhode.color, model, true, colour)) continue;
        for (const TBackStitch& segment : rhode.stitches) {
            if (AddLine(ctx, design, segment, rot, graph)) ++added;
        }
    }
    return 2 * added;
}

}  // namespace loomgate
