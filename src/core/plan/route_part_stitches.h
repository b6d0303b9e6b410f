// Routing a colour's crosses and quarter stitches together with its half and three-quarter
// stitches: every group of them that touches is one continuous run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/design/design.h"
#include "core/plan/grid_region.h"
#include "core/plan/routing_context.h"

namespace loomgate {

// Appends the runs of one colour to ctx.plan, as RouteCrossRegions does, with the legs of
// `parts` (the colour's part stitches, cells of a width x height design; rotateLeft turns them
// as the regions are turned) added to the cross graph once each. Crosses and quarter stitches
// keep their motifs. Where the legs leave the graph with odd degrees, the run travels back along
// the diagonals of the colour's crosses (a third pass over a sewn line) to pair them, and where a
// group still has more than two ends, along the edges of the colour's cells; a three-quarter
// stitch whose leg touches nothing else of the colour is joined to its diagonal by one stitch
// along its cell's edge. Each group is walked from its first end (its smallest vertex when it
// has none); the centres of quarter legs stay ends, and a group with more than two of them is
// sewn in several runs, a Jump before each. Returns the number of Stitch lines appended.
std::size_t RouteCrossAndPartStitches(RoutingContext& ctx,
                                      const std::vector<GridRegion>& crossRegions,
                                      const std::vector<GridRegion>& quarterRegions,
                                      const std::vector<TPartStitch>& parts, std::int32_t width,
                                      std::int32_t height, bool rotateLeft, TAlphaColor color);

}  // namespace loomgate
