/*
 * Breaks up short jumps: each jump below kShortJumpThreshold on both axes first steps one
 * threshold toward the middle of the sewn area, then covers the remaining distance. The absolute
 * position is tracked by summing the relative moves, and the area comes from the same sums taken
 * in a first pass. Lines that are not moves and stitch moves are copied as they are. Other jumps
 * are written again with SixDecimalMove, so the net displacement never changes.
 */
#include <algorithm>
#include <cmath>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

struct SewnArea {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool contains(double x, double y) const {
        return x >= minX && x <= maxX && y >= minY && y <= maxY;
    }
};

// The extremes of the positions reached from (0, 0), the start included.
SewnArea MeasureSewnArea(const StitchPlan& plan) {
    // The area starts at (0, 0), so the start position always lies inside it.
    SewnArea area;
    double x = 0, y = 0;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) continue;
        x += line.x;
        y += line.y;
        area.minX = std::min(area.minX, x);
        area.maxX = std::max(area.maxX, x);
        area.minY = std::min(area.minY, y);
        area.maxY = std::max(area.maxY, y);
    }
    return area;
}

double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

}  // namespace

StitchPlan DetourShortJumps(const StitchPlan& plan) {
    const SewnArea area = MeasureSewnArea(plan);
    const double ccx = (area.minX + area.maxX) / 2;
    const double ccy = (area.minY + area.maxY) / 2;
    StitchPlan result;
    // An eighth extra is reserved for the lines that splitting adds.
    result.reserve(plan.size() + plan.size() / 8);
    double px = 0, py = 0;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) {
            result.push_back(line);
            continue;
        }
        const double dx = line.x;
        const double dy = line.y;
        if (line.op != PlanOp::Jump) {
            result.push_back(line);
        } else if (std::fabs(dx) < kShortJumpThreshold && std::fabs(dy) < kShortJumpThreshold) {
            const double ex = ccx - px;
            const double ey = ccy - py;
            // The step follows the axis farther from the middle, and a tie goes to X.
            const double stepX =
                std::fabs(ex) >= std::fabs(ey) ? Sign(ex) * kShortJumpThreshold : 0;
            const double stepY =
                std::fabs(ex) >= std::fabs(ey) ? 0 : Sign(ey) * kShortJumpThreshold;
            // The detour is taken only when the step stays inside the sewn area, and its two jumps
            // add up to the original dx and dy.
            if (area.contains(px + stepX, py + stepY)) {
                result.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, stepX, stepY));
                result.push_back(
                    plan_numbers::SixDecimalMove(PlanOp::Jump, dx - stepX, dy - stepY));
            } else {
                result.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, dx, dy));
            }
        } else {
            result.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, dx, dy));
        }
        // The position advances by the original move whether or not it was split.
        px += dx;
        py += dy;
    }
    return result;
}

}  // namespace loomgate
