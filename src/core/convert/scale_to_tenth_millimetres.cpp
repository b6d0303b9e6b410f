/*
 * Turns each move's integer sub-unit offsets into tenths of a millimetre, written with six
 * decimals.
 */
#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

void ScaleToTenthMillimetres(StitchPlan& plan, double usedCrossSize) {
    for (PlanLine& line : plan) {
        if (!line.isMove()) continue;
        const int x = plan_numbers::ReadIntegerX(line);
        const int y = plan_numbers::ReadIntegerY(line);
        // A move of SubUnitsPerCell sub-units with a 3.0 mm cross size becomes 30 tenths.
        const double tx = static_cast<double>(x) / SubUnitsPerCell * usedCrossSize * 10;
        const double ty = static_cast<double>(y) / SubUnitsPerCell * usedCrossSize * 10;
        line = plan_numbers::SixDecimalMove(line.op, tx, ty);
    }
}

}  // namespace loomgate
