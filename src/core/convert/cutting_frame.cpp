#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

// A sub-unit count in tenths of a millimetre, computed as the scaling pass does.
double SubUnitsToTenths(int n, double usedCrossSize) {
    return static_cast<double>(n) / SubUnitsPerCell * usedCrossSize * 10;
}

void AddSide(StitchPlan& plan, double toX, double toY, double alongX, double alongY, double backX,
             double backY) {
    plan.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, toX, toY));
    plan.push_back(plan_numbers::SixDecimalMove(PlanOp::Stitch, alongX, alongY));
    plan.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, backX, backY));
}

}  // namespace

StitchPlan AddCuttingFrame(const StitchPlan& plan, int startX, int startY, int spanX, int spanY,
                           double distanceMm, double usedCrossSize, TNeighborSides neighbors) {
    StitchPlan result = plan;
    const double d = distanceMm * 10;
    // From the last position to the frame's top-left corner, and the frame's size.
    const double m = SubUnitsToTenths(startX, usedCrossSize) - d;
    const double o = SubUnitsToTenths(startY, usedCrossSize) - d;
    const double t = SubUnitsToTenths(spanX, usedCrossSize) + 2 * d;
    const double v = SubUnitsToTenths(spanY, usedCrossSize) + 2 * d;
    if (neighbors.contains(nsTop)) AddSide(result, m, o, t, 0, -m - t, -o);
    if (neighbors.contains(nsRight)) AddSide(result, m + t, o, 0, v, -(m + t), -o - v);
    if (neighbors.contains(nsBottom)) AddSide(result, m + t, o + v, -t, 0, t - (m + t), -(o + v));
    if (neighbors.contains(nsLeft)) AddSide(result, m, o, 0, v, -m, -o - v);
    return result;
}

}  // namespace loomgate
