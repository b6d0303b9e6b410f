#include "core/convert/plan_passes.h"

namespace loomgate {

StitchPlan InsertTrims(const StitchPlan& plan) {
    StitchPlan result;
    result.reserve(plan.size() + plan.size() / 8);
    bool afterStitch = false;  // the nearest earlier line that is not a hint is a Stitch
    for (const PlanLine& line : plan) {
        if (line.op == PlanOp::Jump && afterStitch) {
            result.push_back(MakeMove(PlanOp::Trim, 0, 0, NumberForm::Integer));
        }
        result.push_back(line);
        if (line.op != PlanOp::Hint) afterStitch = line.op == PlanOp::Stitch;
    }
    return result;
}

}  // namespace loomgate
