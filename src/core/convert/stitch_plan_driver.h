// The stitch plan driver: the complete, converted plan of one hoop piece. It decides the
// order in which colours and kinds of stitches are sewn, keeps one colour entry per colour
// block, reports progress, and reports failures of the generation and of the conversion
// through a callback (neither stops it: a failed generation is still converted as far as it
// was built).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/convert/color_matching.h"
#include "core/convert/machine_colors.h"
#include "core/convert/plan_passes.h"
#include "core/design/design.h"
#include "core/plan/neighbor_sides.h"
#include "core/plan/preview_sink.h"
#include "core/plan/stitch_plan.h"
#include "core/settings/settings_core.h"

namespace loomgate {

struct StitchPlanContext {
    const cscFile& design;  // the piece
    const TStitch& model;   // the full design's colours, background and used-colour count
    const TSettingsCore& settings;
    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    double usedCrossSize = 3.0;  // millimetres per cell edge
    // Built once per generation run by CreateColorReplaceList (not read for sffVP3).
    const ColorReplaceEntries& ColorReplaceList;
    PreviewSink* preview = nullptr;                     // may be null
    std::function<void(int percent)> progress;          // the overlay's bar; may be empty
    std::function<void(const std::string&)> showError;  // one message per failure; may be empty
};

struct StitchPlanResult {
    StitchPlan plan;                          // converted, ending in "End;" when all went well
    StitchColorList StitchColorsFinallyUsed;  // entry i describes colour block i
    std::optional<PlanSize> size;             // millimetres; empty when the conversion failed
    bool generated = false;                   // the generation completed without a failure
    bool converted = false;                   // the conversion completed without a failure
    bool sewsDesign = false;  // the generated plan (before conversion) holds a Stitch line
};

struct GeneratedStitchPlan {
    StitchPlan plan;                          // generated stage: absolute sub-unit positions
    StitchColorList StitchColorsFinallyUsed;  // entry i describes colour block i
    bool ok = false;                          // completed without a failure
};

// The colour entry of one colour block in colour `col`.
TStitchColorInfo MakeStitchColorInfo(TAlphaColor col, const TColorInfo& info,
                                     TStitchFileFormat format,
                                     const ColorReplaceEntries& ColorReplaceList);

// The generated plan. Colours in the insertion order of model.Colors: first every colour's
// crosses, quarter stitches and (when special stitches are on) Rhodes stitches and French
// knots, one colour block each; then every colour's back stitches, one more block each. A
// failure is reported ("Error while generating Stitch Plan: ...") and the plan kept as far
// as it was built.
GeneratedStitchPlan GenerateStitchPlan(const StitchPlanContext& ctx);

// The generated plan, then its conversion (a failure is reported with "Error while
// converting Stitch Plan: ..." and the plan kept as far as it was converted).
StitchPlanResult CreateStitchPlan(const StitchPlanContext& ctx, TNeighborSides neighbors);

}  // namespace loomgate
