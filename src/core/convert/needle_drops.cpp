#include "core/convert/plan_passes.h"

namespace loomgate {

StitchPlan AddNeedleDrops(const StitchPlan& plan) {
    StitchPlan result;
    result.reserve(plan.size() + plan.size() / 8);
    // The needle is up: a jump, a trim or a colour change came last, and no stitch since.
    bool needleUp = false;
    for (const PlanLine& line : plan) {
        switch (line.op) {
            case PlanOp::Jump:
            case PlanOp::Trim:
            case PlanOp::ColorChange: needleUp = true; break;
            case PlanOp::Stitch:
                // A stitch in place is itself the needle drop where the needle landed.
                if (needleUp && (line.x != 0 || line.y != 0)) {
                    result.push_back(MakeMove(PlanOp::Stitch, 0, 0, NumberForm::Integer));
                }
                needleUp = false;
                break;
            case PlanOp::Hint:
            case PlanOp::End: break;
        }
        result.push_back(line);
    }
    return result;
}

}  // namespace loomgate
