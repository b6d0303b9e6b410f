/*
 * Measures a plan whose moves hold relative integer offsets in tenths of a millimetre.
 * MeasureReached sums the offsets into positions and keeps their extremes, and GetPlanSize and
 * GetPlanMiddle turn those extremes into millimetres.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

// The extremes of the positions reached from (0, 0), in tenths of a millimetre.
struct ReachedExtent {
    long long minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Non-move lines are skipped, and (0, 0) counts only when a move reaches it; a plan without moves
// gives all zeros. Moves (+10, 0) then (+5, -3) reach x from 10 to 15 and y from -3 to 0.
ReachedExtent MeasureReached(const StitchPlan& plan) {
    long long x = 0, y = 0;
    ReachedExtent e;
    bool reached = false;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) continue;
        x += plan_numbers::ReadIntegerX(line);
        y += plan_numbers::ReadIntegerY(line);
        if (!reached) {
            e.minX = e.maxX = x;
            e.minY = e.maxY = y;
            reached = true;
            continue;
        }
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
    return e;
}

}  // namespace

PlanSize GetPlanSize(const StitchPlan& plan) {
    const ReachedExtent e = MeasureReached(plan);
    return {static_cast<double>(e.maxX - e.minX) / 10, static_cast<double>(e.maxY - e.minY) / 10};
}

PlanMiddle GetPlanMiddle(const StitchPlan& plan) {
    const ReachedExtent e = MeasureReached(plan);
    // The mean of two extremes in tenths, hence /20: x from 10 to 15 gives a middle of 1.25 mm.
    return {static_cast<double>(e.minX + e.maxX) / 20, static_cast<double>(e.minY + e.maxY) / 20};
}

std::string FormatPlanSize(const PlanSize& size) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f x %.1f", size.width, size.height);
    return buf;
}

int TenthsRoundedUp(double mm) {
    const double tenths = std::ceil(mm * 10);
    // The negated >= also sends NaN to the lowest int. For 1.23 mm, ceil(12.3) gives 13.
    if (!(tenths >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (tenths > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(tenths);
}

}  // namespace loomgate
