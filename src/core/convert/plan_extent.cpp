/*
 * Finds the integer extremes of a plan's move targets and a centre between them; a non-integer
 * move throws.
 */
#include <algorithm>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

PlanExtent GetPlanExtent(const StitchPlan& plan) {
    PlanExtent e;
    bool first = true;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) continue;
        const int x = plan_numbers::ReadIntegerX(line);
        const int y = plan_numbers::ReadIntegerY(line);
        if (first) {
            e.minX = e.maxX = x;
            e.minY = e.maxY = y;
            first = false;
            continue;
        }
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
    // Adding half the span to the minimum rounds toward the minimum: minX -3, maxX 4 gives 7 / 2 =
    // 3, then cx 0.
    e.cx = (e.maxX - e.minX) / 2 + e.minX;
    e.cy = (e.maxY - e.minY) / 2 + e.minY;
    return e;
}

}  // namespace loomgate
