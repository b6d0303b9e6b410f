// Routing the full crosses and quarter stitches of one color: every cell becomes a real
// cross (both diagonals, each sewn twice), every connected group one continuous run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/plan/grid_region.h"
#include "core/plan/routing_context.h"
#include "core/plan/stitch_graph.h"

namespace loomgate {

// The stride of the cross graph for regions of a lattice whose second index runs over `cols`
// positions: 4 * cols + 1 on the cell lattice (full), (4 * cols) div 2 + 1 on the quarter
// lattice. Both give the same stride for the two lattices of one piece.
std::int64_t CrossGraphStride(std::size_t cols, bool full);
// The stride of the graph that holds all these regions: that of the first region with rows
// (1 when there is none, the graph then stays empty).
std::int64_t CrossGraphStride(const std::vector<GridRegion>& crossRegions,
                              const std::vector<GridRegion>& quarterRegions);

// Adds the motifs of one region to a graph made with CrossGraphStride(region.cols, full).
// Positions are taken in scan order; the first gets its X and the star, every other its X
// twice. A region without rows adds nothing.
void AddRegionEdges(const GridRegion& region, StitchGraph& graph, bool full);

// Appends the runs of one color to ctx.plan from the regions of its full crosses and of its
// quarter stitches (ColorRegions), both in routing axis order (the first index is the plan's x
// axis) and taken from the two lattices of one piece. Full regions, then quarter regions, go into
// one graph, so crosses and quarter stitches that share a lattice point are sewn in one run. Each
// run is a Jump to its first point and one Stitch per further point; the preview (if any) is
// asked to repaint first and is told of every line. `color` is used only for the preview.
// Returns the number of Stitch lines appended.
std::size_t RouteCrossRegions(RoutingContext& ctx, const std::vector<GridRegion>& crossRegions,
                              const std::vector<GridRegion>& quarterRegions, TAlphaColor color);

}  // namespace loomgate
