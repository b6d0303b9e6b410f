// What the stitch routing works with: the plan it appends to and the preview it notifies.
#pragma once

#include "core/plan/preview_sink.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// One context per plan computation. `preview` may be null (nothing is drawn).
struct RoutingContext {
    RoutingContext(StitchPlan& plan, PreviewSink* preview) : plan(plan), preview(preview) {}

    StitchPlan& plan;
    PreviewSink* preview = nullptr;
};

}  // namespace loomgate
