#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

PlanSize GetPlanSize(const StitchPlan& plan) {
    long long x = 0, y = 0;
    long long minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool reached = false;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) continue;
        x += plan_numbers::ReadIntegerX(line);
        y += plan_numbers::ReadIntegerY(line);
        if (!reached) {
            minX = maxX = x;
            minY = maxY = y;
            reached = true;
            continue;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return {static_cast<double>(maxX - minX) / 10, static_cast<double>(maxY - minY) / 10};
}

std::string FormatPlanSize(const PlanSize& size) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f x %.1f", size.width, size.height);
    return buf;
}

int TenthsRoundedUp(double mm) {
    const double tenths = std::ceil(mm * 10);
    if (!(tenths >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (tenths > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(tenths);
}

}  // namespace loomgate
