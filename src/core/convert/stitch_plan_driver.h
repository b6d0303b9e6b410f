// The stitch plan driver: the complete, converted plan of one hoop piece. It decides the
// order in which colours and kinds of stitches are sewn, keeps one colour entry per colour
// block, reports progress, and traps failures of the generation and of the conversion (the
// program's own errors and running out of memory): the first one's message is kept in the
// result, and a failed generation is still converted as far as it was built. Anything else
// thrown is a programming error and passes through.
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

inline constexpr const char* kGeneratingFailedPrefix = "Error while generating Stitch Plan: ";
inline constexpr const char* kConvertingFailedPrefix = "Error while converting Stitch Plan: ";
// The message of a plan that ran out of memory, in either phase.
inline constexpr const char* kOutOfMemoryText = "Not enough memory to generate the stitch plan";

// Runs `step` (a part of generating a plan, such as telling the preview what was planned) and
// returns the failure a plan would carry for what it throws: the program's own errors as
// "Error while generating Stitch Plan: <message>", running out of memory as kOutOfMemoryText;
// empty when it completes.
std::string TrapGenerationFailure(const std::function<void()>& step);

struct StitchPlanContext {
    const cscFile& design;  // the piece
    const TStitch& model;   // the full design's colours, background and used-colour count
    const TSettingsCore& settings;
    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    double usedCrossSize = 3.0;  // millimetres per cell edge
    // Built once per generation run by CreateColorReplaceList (not read for the formats that keep
    // the design's colours).
    const ColorReplaceEntries& ColorReplaceList;
    PreviewSink* preview = nullptr;             // may be null
    std::function<void(int percent)> progress;  // the overlay's bar; may be empty
};

struct StitchPlanResult {
    StitchPlan plan;                          // converted, ending in "End;" when all went well
    StitchColorList StitchColorsFinallyUsed;  // entry i describes colour block i
    std::optional<PlanSize> size;             // millimetres; empty when the conversion failed
    PlanPoint start;          // where the converted moves begin: generated plan, sub-units
    bool generated = false;   // the generation completed without a failure
    bool converted = false;   // the conversion completed without a failure
    bool sewsDesign = false;  // the generated plan (before conversion) holds a Stitch line
    std::string failure;      // the message of the first failure; empty when both completed
};

struct GeneratedStitchPlan {
    StitchPlan plan;                          // generated stage: absolute sub-unit positions
    StitchColorList StitchColorsFinallyUsed;  // entry i describes colour block i
    bool ok = false;                          // completed without a failure
    std::string failure;                      // its message when not ok
};

// The colour entry of one colour block in colour `col`.
TStitchColorInfo MakeStitchColorInfo(TAlphaColor col, const TColorInfo& info,
                                     TStitchFileFormat format,
                                     const ColorReplaceEntries& ColorReplaceList);

// The generated plan. Colours in the insertion order of model.Colors: first every colour's
// crosses, quarter stitches and (when special stitches are on) Rhodes stitches and French
// knots, one colour block each; then every colour's back stitches, one more block each. A
// failure ("Error while generating Stitch Plan: ...", or kOutOfMemoryText) is kept in the
// result with the plan as far as it was built.
GeneratedStitchPlan GenerateStitchPlan(const StitchPlanContext& ctx);

// The generated plan, then its conversion (a failure of its own, "Error while converting Stitch
// Plan: ..." or kOutOfMemoryText, is kept unless the generation failed first, and the plan kept
// as far as it was converted).
StitchPlanResult CreateStitchPlan(const StitchPlanContext& ctx, TNeighborSides neighbors);

}  // namespace loomgate
