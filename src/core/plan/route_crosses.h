// Routing the full crosses and quarter stitches of one colour: every cell becomes a real
// cross (both diagonals, each sewn twice), every connected group one continuous run.
#pragma once

#include <cstddef>
#include <vector>

#include "core/plan/grid.h"
#include "core/plan/routing_context.h"
#include "core/plan/stitch_graph.h"

namespace loomgate {

// Adds the motifs of one region to the graph and sets ctx.GraphStride to 4m + 1 (full) or
// (4m) div 2 + 1 (quarter), m being the length of the inner arrays. Positions are taken in
// scan order; the first gets its X and the star, every other its X twice. A grid without
// inner arrays adds nothing and leaves the stride alone.
void AddRegionEdges(RoutingContext& ctx, const TGrid& region, StitchGraph& graph, bool full);
// The same for a region from FindRegions (its cells are already in scan order).
void AddRegionEdges(RoutingContext& ctx, const GridRegion& region, StitchGraph& graph, bool full);

// Appends the runs of one colour to ctx.plan. Both grids must be in routing axis order
// (TurnGridForRouting): the first index is the plan's x axis. Full regions, then quarter
// regions, go into one graph, so crosses and quarter stitches that share a lattice point are
// sewn in one run. Each run is a Jump to its first point and one Stitch per further point;
// the preview (if any) is asked to repaint first and is told of every line. `colour` is used
// only for the preview. Returns the number of Stitch lines appended.
std::size_t RouteCrosses(RoutingContext& ctx, const TGrid& crossGrid, const TGrid& quarterGrid,
                         TAlphaColor colour);

// The same from the regions FindRegions gives for the two grids.
std::size_t RouteCrossRegions(RoutingContext& ctx, const std::vector<GridRegion>& crossRegions,
                              const std::vector<GridRegion>& quarterRegions, TAlphaColor colour);

}  // namespace loomgate
