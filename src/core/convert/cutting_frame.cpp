/*
 * Adds a stitched cutting frame on the sides of a piece that have neighbours, and finds the
 * piece's middle with that frame included. Sub-unit counts are turned into tenths of a millimetre
 * the same way the scaling pass does it, and the frame stands distanceMm outside the piece's span.
 * Every side is a jump to a corner, a stitch along the side and a jump back, so each side returns
 * to the position it started from. ShiftFirstMove moves the first move of a plan by an offset.
 */
#include <algorithm>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

// A sub-unit count in tenths of a millimetre, computed as the scaling pass does.
double SubUnitsToTenths(double n, double usedCrossSize) {
    return n / SubUnitsPerCell * usedCrossSize * 10;
}

// The extremes of a set of points.
struct Bounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    void add(double x, double y) {
        // The first point sets all four extremes, and the min and max after it then change
        // nothing.
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

void AddSide(StitchPlan& plan, double toX, double toY, double alongX, double alongY, double backX,
             double backY) {
    plan.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, toX, toY));
    plan.push_back(plan_numbers::SixDecimalMove(PlanOp::Stitch, alongX, alongY));
    plan.push_back(plan_numbers::SixDecimalMove(PlanOp::Jump, backX, backY));
}

}  // namespace

StitchPlan AddCuttingFrame(const StitchPlan& plan, double startX, double startY, int spanX,
                           int spanY, double distanceMm, double usedCrossSize,
                           TNeighborSides neighbors) {
    StitchPlan result = plan;
    // Millimetres become tenths; distanceMm = 2 gives d = 20, so t is the span plus 40.
    const double d = distanceMm * 10;
    // From the last position to the frame's top-left corner, and the frame's size.
    const double m = SubUnitsToTenths(startX, usedCrossSize) - d;
    const double o = SubUnitsToTenths(startY, usedCrossSize) - d;
    const double t = SubUnitsToTenths(spanX, usedCrossSize) + 2 * d;
    const double v = SubUnitsToTenths(spanY, usedCrossSize) + 2 * d;
    // The top runs left to right, the right side and the left side top to bottom, and the bottom
    // right to left. The three moves of each side sum to zero, so any combination of sides can be
    // added in any order.
    if (neighbors.contains(nsTop)) AddSide(result, m, o, t, 0, -m - t, -o);
    if (neighbors.contains(nsRight)) AddSide(result, m + t, o, 0, v, -(m + t), -o - v);
    if (neighbors.contains(nsBottom)) AddSide(result, m + t, o + v, -t, 0, t - (m + t), -(o + v));
    if (neighbors.contains(nsLeft)) AddSide(result, m, o, 0, v, -m, -o - v);
    return result;
}

PlanPoint FramedPieceMiddle(const PlanExtent& extent, bool sews, int spanX, int spanY,
                            double distanceMm, double usedCrossSize, TNeighborSides neighbors) {
    const auto tenths = [&](int n) { return SubUnitsToTenths(n, usedCrossSize); };
    // With no neighbours there is no frame, and the extent's own centre is returned in tenths.
    if (neighbors.empty()) return {tenths(extent.cx), tenths(extent.cy)};
    Bounds b;
    // A piece that sews nothing is measured by its frame corners alone.
    if (sews) {
        b.add(tenths(extent.minX), tenths(extent.minY));
        b.add(tenths(extent.maxX), tenths(extent.maxY));
    }
    // The frame's corners; each side runs between two of them.
    const double d = distanceMm * 10;
    const double left = -d, top = -d, right = tenths(spanX) + d, bottom = tenths(spanY) + d;
    // Only the corners of the sides present are counted; a top side alone adds just the two top
    // corners.
    if (neighbors.contains(nsTop) || neighbors.contains(nsLeft)) b.add(left, top);
    if (neighbors.contains(nsTop) || neighbors.contains(nsRight)) b.add(right, top);
    if (neighbors.contains(nsBottom) || neighbors.contains(nsRight)) b.add(right, bottom);
    if (neighbors.contains(nsBottom) || neighbors.contains(nsLeft)) b.add(left, bottom);
    return {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
}

void ShiftFirstMove(StitchPlan& plan, double dx, double dy) {
    for (PlanLine& line : plan) {
        // Lines that are not moves are skipped, only the first move changes, and a plan without
        // moves is left as it is.
        if (!line.isMove()) continue;
        line = plan_numbers::SixDecimalMove(line.op, line.x + dx, line.y + dy);
        return;
    }
}

}  // namespace loomgate
