#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

RelativePlan MakeRelative(const StitchPlan& plan, PlanPosition start) {
    RelativePlan result;
    result.plan.reserve(plan.size());
    PlanPosition pos = start;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) {
            result.plan.push_back(line);
            continue;
        }
        const int x = plan_numbers::ReadIntegerX(line);
        const int y = plan_numbers::ReadIntegerY(line);
        result.plan.push_back(MakeMove(line.op, x - pos.x, y - pos.y, NumberForm::Integer));
        pos = {x, y};
    }
    result.last = pos;
    return result;
}

}  // namespace loomgate
