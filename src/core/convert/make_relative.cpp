/*
 * Rewrites each move line's absolute integer position as an offset from the previous move's
 * position, in place, skipping all other lines.
 */
#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

PlanPosition MakeRelative(StitchPlan& plan, PlanPosition start) {
    PlanPosition pos = start;
    for (PlanLine& line : plan) {
        if (!line.isMove()) continue;
        const int x = plan_numbers::ReadIntegerX(line);
        const int y = plan_numbers::ReadIntegerY(line);
        // From start (5, 5), moves to (7, 5) then (7, 9) become (2, 0) and (0, 4).
        line = MakeMove(line.op, x - pos.x, y - pos.y, NumberForm::Integer);
        pos = {x, y};
    }
    return pos;
}

}  // namespace loomgate
