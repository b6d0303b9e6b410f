// What the stitch routing works with: the plan it appends to, the preview it notifies and
// the stride of the vertex ids of the graph being built and walked.
#pragma once

#include <cstdint>

#include "core/plan/preview_sink.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// A lattice point of a stitch graph as one integer: VertexId(a, b) = a * GraphStride + b.
using GraphVertex = std::int64_t;

struct VertexPair {
    std::int64_t a = 0;
    std::int64_t b = 0;
    friend bool operator==(const VertexPair&, const VertexPair&) = default;
};

// One context per plan computation. GraphStride must be set before a graph is built and left
// unchanged until that graph has been walked: AddRegionEdges sets it for the cross graph
// (4 * extent along the plan's y axis + 1); for the special-stitch graphs the driver sets it
// with SpecialStitchStride. `preview` may be null (nothing is drawn).
struct RoutingContext {
    RoutingContext(StitchPlan& plan, PreviewSink* preview) : plan(plan), preview(preview) {}

    StitchPlan& plan;
    PreviewSink* preview = nullptr;
    std::int64_t GraphStride = 1;

    GraphVertex VertexId(std::int64_t a, std::int64_t b) const { return a * GraphStride + b; }
    VertexPair VertexCoords(GraphVertex id) const { return {id / GraphStride, id % GraphStride}; }
};

}  // namespace loomgate
