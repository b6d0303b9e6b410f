#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

StitchPlan ScaleToTenthMillimetres(const StitchPlan& plan, double usedCrossSize) {
    StitchPlan result;
    result.reserve(plan.size());
    for (const PlanLine& line : plan) {
        if (!line.isMove()) {
            result.push_back(line);
            continue;
        }
        const int x = plan_numbers::ReadIntegerX(line);
        const int y = plan_numbers::ReadIntegerY(line);
        const double tx = static_cast<double>(x) / SubUnitsPerCell * usedCrossSize * 10;
        const double ty = static_cast<double>(y) / SubUnitsPerCell * usedCrossSize * 10;
        result.push_back(plan_numbers::SixDecimalMove(line.op, tx, ty));
    }
    return result;
}

}  // namespace loomgate
