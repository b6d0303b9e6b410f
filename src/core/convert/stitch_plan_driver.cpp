/*
 * Builds the stitch plan of one hoop piece and then converts it. GenerateStitchPlan runs a
 * PlanBuilder inside Trap. The builder counts and sorts the piece's elements once, then walks the
 * model's colours twice, so every cell and special-stitch block comes before any back-stitch
 * block. CreateStitchPlan moves the generated plan into its result and records whether it holds a
 * Stitch line. It then converts the plan under a second Trap, even after a failed generation, and
 * keeps the first failure's message.
 */
#include "core/convert/stitch_plan_driver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "core/convert/machine_threads.h"
#include "core/convert/plan_conversion.h"
#include "core/plan/color_filter.h"
#include "core/plan/color_regions.h"
#include "core/plan/route_crosses.h"
#include "core/plan/route_graph.h"
#include "core/plan/route_part_stitches.h"
#include "core/plan/routing_context.h"
#include "core/plan/stitch_edges.h"
#include "core/plan/stitch_counters.h"
#include "core/plan/stitch_graph.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

// One builder serves one build() call: first_ and done_ are never reset, and routing_ writes
// straight into result.plan.
class PlanBuilder {
  public:
    // total_ allows two blocks for each of model.fUsedColors colours, one per pass, for the
    // progress fraction.
    PlanBuilder(const StitchPlanContext& ctx, GeneratedStitchPlan& result)
        : ctx_(ctx),
          result_(result),
          routing_(result.plan, ctx.preview),
          counts_(ctx.design, ctx.model),
          regions_(ctx.design, ctx.model, ctx.rotateLeft),
          total_(2 * ctx.model.fUsedColors) {}

    // The reserve adds to whatever the plan already holds. The two loops fix the block order: all
    // cell blocks, then all back-stitch blocks, each pass in model.Colors order.
    void build() {
        if (ctx_.preview) ctx_.preview->ClearStitchPreview(ctx_.model.BackGroundColor);
        result_.plan.reserve(result_.plan.size() + expectedLines());
        for (const auto& [col, info] : ctx_.model.Colors) cellsAndSpecialStitches(col, info);
        for (const auto& [col, info] : ctx_.model.Colors) backStitches(col, info);
    }

  private:
    // About the number of plan lines the design needs (a cross is four stitches and a share
    // of its run's jump), so the plan grows without copying.
    std::size_t expectedLines() const {
        std::size_t lines = 0;
        for (const auto& [col, info] : ctx_.model.Colors) {
            const ColorElementCounts::Counts& c = counts_.of(col);
            // A colour with 10 crosses, 2 back stitches and 1 French knot expects 4*10 + 3*2 +
            // 10*1 + 8 = 64 lines.
            lines +=
                4 * (static_cast<std::size_t>(c.crosses) + static_cast<std::size_t>(c.quarters) +
                     static_cast<std::size_t>(c.partStitches)) +
                3 * (static_cast<std::size_t>(c.backStitches) +
                     static_cast<std::size_t>(c.rhodeSegments)) +
                10 * static_cast<std::size_t>(c.frenchKnots) + 8;
        }
        return lines;
    }

    // The entry and the colour change go together so that entry i describes block i. The first
    // block gets no ColorChange, and each later block gets exactly one before its lines.
    void beginBlock(TAlphaColor col, const TColorInfo& info) {
        result_.StitchColorsFinallyUsed.push_back(
            MakeStitchColorInfo(col, info, ctx_.format, ctx_.ColorReplaceList));
        if (!first_) AddColorChange(result_.plan);
        first_ = false;
    }

    void cellsAndSpecialStitches(TAlphaColor col, const TColorInfo& info) {
        const ColorElementCounts::Counts& counts = counts_.of(col);
        const std::int32_t crosses = counts.crosses;
        const std::int32_t quarters = counts.quarters;
        const std::int32_t parts = counts.partStitches;
        // Back stitches are left out of this test because they get their own block in the second
        // pass.
        if (crosses < 1 && quarters < 1 && parts < 1 && counts.rhodeSegments < 1 &&
            counts.frenchKnots < 1) {
            return;
        }
        beginBlock(col, info);
        // Cells are routed only when the colour has crosses, quarters or part stitches. A colour
        // with only Rhodes stitches or French knots opens its block for those alone.
        if (crosses > 0 || quarters > 0 || parts > 0) cells(col, parts > 0);
        if (ctx_.settings.FWriteBackStitches) {
            specialStitches(col, PlanHint::Rhode, true, AddRhodeEdges);
            specialStitches(col, PlanHint::FrenchKnot, false, AddFrenchKnotEdges);
        }
        advance();
    }

    // The regions of the colour's turned cross and quarter grids, from the piece's colour
    // lists rather than two full grids per colour; half and three-quarter stitches join them.
    void cells(TAlphaColor col, bool withParts) {
        // true asks for the cross grid's regions and false for the quarter grid's; both lists go
        // to the same routing call.
        const std::vector<GridRegion> crossRegions = regions_.regions(col, true);
        const std::vector<GridRegion> quarterRegions = regions_.regions(col, false);
        AddHint(result_.plan, PlanHint::Stitch);
        if (withParts) {
            // Only the part stitches that ElementSewnInColor assigns to this colour are routed,
            // copied in design order.
            std::vector<TPartStitch> parts;
            for (const TPartStitch& part : ctx_.design.PartStitches) {
                if (ElementSewnInColor(part.Color, ctx_.model, col)) parts.push_back(part);
            }
            RouteCrossAndPartStitches(routing_, crossRegions, quarterRegions, parts,
                                      ctx_.design.width, ctx_.design.height, ctx_.rotateLeft, col);
        } else {
            RouteCrossRegions(routing_, crossRegions, quarterRegions, col);
        }
        AddHint(result_.plan, PlanHint::None);
    }

    void backStitches(TAlphaColor col, const TColorInfo& info) {
        // Checked before beginBlock, so a colour without back stitches adds neither a colour entry
        // nor a colour change.
        if (counts_.of(col).backStitches < 1) return;
        beginBlock(col, info);
        specialStitches(col, PlanHint::BackStitch, true, AddBackStitchEdges);
        advance();
    }

    // One kind of special stitch of a color as one graph on the half-cell lattice (halfCells)
    // or in sub-units, written between its hint and PlanHint::None. Rhodes stitches and French
    // knots write nothing when they add no edge; back stitches always write their hints.
    using AddSpecialEdges = std::int32_t (*)(const cscFile&, const TStitch&, TAlphaColor, bool,
                                             StitchGraph&);
    void specialStitches(TAlphaColor col, PlanHint hint, bool halfCells, AddSpecialEdges add) {
        // Each call builds a fresh graph, with the stride that SpecialStitchStride gives for the
        // chosen lattice, so no two kinds or colours share edges.
        StitchGraph graph(SpecialStitchStride(ctx_.design, ctx_.rotateLeft, halfCells));
        const std::int32_t added = add(ctx_.design, ctx_.model, col, ctx_.rotateLeft, graph);
        if (added < 1 && hint != PlanHint::BackStitch) return;
        AddHint(result_.plan, hint);
        RouteGraph(routing_, graph, col, halfCells);
        AddHint(result_.plan, PlanHint::None);
    }

    // One colour block done. Without used colours there is no fraction to show.
    void advance() {
        // Counts blocks, not colours. With total_ 6 and done_ 4, floor(1/6 * 4 * 100) reports 66.
        ++done_;
        if (total_ <= 0 || !ctx_.progress) return;
        ctx_.progress(static_cast<int>(std::floor((1.0 / total_) * done_ * 100)));
    }

    const StitchPlanContext& ctx_;
    GeneratedStitchPlan& result_;
    RoutingContext routing_;
    const ColorElementCounts counts_;  // of the piece, every colour from one pass
    ColorRegions regions_;             // of the piece, every colour's cells sorted once
    bool first_ = true;
    int done_ = 0;
    int total_ = 0;
};

// Runs `step`; returns the message of a failure the driver traps (the program's own errors and
// running out of memory), or an empty string.
template <typename Step>
std::string Trap(const char* prefix, Step step) {
    // Other exception types are not caught and leave through the caller. Running out of memory
    // returns kOutOfMemoryText without the prefix.
    try {
        step();
    } catch (const LoomgateError& e) {
        return prefix + std::string(e.what());
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryText;
    }
    return {};
}

}  // namespace

TStitchColorInfo MakeStitchColorInfo(TAlphaColor col, const TColorInfo& info,
                                     TStitchFileFormat format,
                                     const ColorReplaceEntries& ColorReplaceList) {
    TStitchColorInfo c;
    // Formats whose chart is the design's keep the design colour and its floss data, and use the
    // colour value itself as the ID. The other formats take the machine thread matched through
    // ColorReplaceList. The Orig_ fields below always describe the design colour.
    if (GetStitchFormat(format).chart == ThreadTable::Design) {
        c.Stitch_ID = static_cast<std::int32_t>(col);
        c.Stitch_AColor = col;
        c.Stitch_ColorName = info.colorName;
        c.Stitch_ThreadNo = info.colorID;
    } else {
        const std::int32_t id = GetMachineColorIndex(ColorReplaceList, col);
        c.Stitch_ID = id;
        c.Stitch_AColor = GetMachineThreadColor(id, format);
        c.Stitch_ColorName = GetMachineThreadName(id, format);
        c.Stitch_ThreadNo = GetMachineThreadNo(id, format);
    }
    c.Orig_AColor = col;
    c.Orig_PaletteName = info.colorPalette;
    c.Orig_PaletteSeries = info.colorSeries;
    c.Orig_OrderNumber = info.colorID;
    c.Orig_ColorName = info.colorName;
    return c;
}

std::string TrapGenerationFailure(const std::function<void()>& step) {
    return Trap(kGeneratingFailedPrefix, step);
}

GeneratedStitchPlan GenerateStitchPlan(const StitchPlanContext& ctx) {
    GeneratedStitchPlan generated;
    // The builder is created inside the trap, so a throw while counting or sorting the piece is
    // also caught. Lines written before a throw stay in generated.plan, because the builder writes
    // to it by reference.
    generated.failure = Trap(kGeneratingFailedPrefix, [&] { PlanBuilder(ctx, generated).build(); });
    generated.ok = generated.failure.empty();
    return generated;
}

StitchPlanResult CreateStitchPlan(const StitchPlanContext& ctx, TNeighborSides neighbors) {
    GeneratedStitchPlan generated = GenerateStitchPlan(ctx);
    StitchPlanResult result;
    result.plan = std::move(generated.plan);
    result.StitchColorsFinallyUsed = std::move(generated.StitchColorsFinallyUsed);
    result.generated = generated.ok;
    // Checked on the generated plan, before the conversion rewrites it.
    result.sewsDesign = std::any_of(result.plan.begin(), result.plan.end(),
                                    [](const PlanLine& line) { return line.op == PlanOp::Stitch; });
    result.failure = std::move(generated.failure);
    // Runs even when generation failed, and then converts the partial plan.
    const std::string failure = Trap(kConvertingFailedPrefix, [&] {
        const ConversionSettings conversion =
            MakeConversionSettings(ctx.settings, ctx.format, ctx.usedCrossSize, ctx.design.width,
                                   ctx.design.height, ctx.rotateLeft, neighbors);
        // result.size is assigned only when ConvertStitchPlan returns, so it stays empty after a
        // throw.
        result.size = ConvertStitchPlan(result.plan, conversion, &result.start);
    });
    result.converted = failure.empty();
    // A generation failure takes precedence; the conversion's message is kept only when generation
    // succeeded.
    if (result.failure.empty()) result.failure = failure;
    return result;
}

}  // namespace loomgate
