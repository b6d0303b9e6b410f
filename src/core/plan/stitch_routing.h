// Everything the plan driver calls to turn one colour of a piece into runs, and the order it
// calls them in (per colour `col`, with rot = "Rotate Left", plan and preview of the piece):
//
//   RoutingContext ctx(plan, preview);            // one per plan; preview may be null
//
//   Cells (when CountCrosses or CountQuarterStitches of col is above 0):
//     TGrid full, quarter;
//     BuildCrossGrid(design, model, col, full);   BuildQuarterGrid(design, model, col, quarter);
//     TurnGridForRouting(full, rot);              TurnGridForRouting(quarter, rot);
//     AddHint(plan, PlanHint::Stitch); RouteCrosses(ctx, full, quarter, col);
//     AddHint(plan, PlanHint::None);
//
//   Rhodes (special stitches on):
//     ctx.GraphStride = SpecialStitchStride(design, rot, true); StitchGraph g;
//     if (AddRhodeEdges(ctx, design, model, col, rot, g) > 0) {
//         AddHint(plan, PlanHint::Rhode); RouteGraph(ctx, g, col, true);
//         AddHint(plan, PlanHint::None); }
//
//   French knots (special stitches on):
//     ctx.GraphStride = SpecialStitchStride(design, rot, false); StitchGraph g;
//     if (AddFrenchKnotEdges(ctx, design, model, col, rot, g) > 0) {
//         AddHint(plan, PlanHint::FrenchKnot); RouteGraph(ctx, g, col, false);
//         AddHint(plan, PlanHint::None); }
//
//   Back stitches (second colour loop, always):
//     ctx.GraphStride = SpecialStitchStride(design, rot, true); StitchGraph g;
//     AddBackStitchEdges(ctx, design, model, col, rot, g);
//     AddHint(plan, PlanHint::BackStitch); RouteGraph(ctx, g, col, true);
//     AddHint(plan, PlanHint::None);
//
// Before each plan the driver calls preview->ClearStitchPreview(model.BackGroundColor).
#pragma once

#include "core/plan/grid.h"
#include "core/plan/grid_builders.h"
#include "core/plan/neighbor_sides.h"
#include "core/plan/preview_sink.h"
#include "core/plan/route_crosses.h"
#include "core/plan/route_graph.h"
#include "core/plan/routing_context.h"
#include "core/plan/stitch_edges.h"
#include "core/plan/stitch_counters.h"
#include "core/plan/stitch_graph.h"
#include "core/plan/stitch_plan.h"
