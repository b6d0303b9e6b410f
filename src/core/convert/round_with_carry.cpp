#include <cmath>

#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

// Nearest whole number, halves to the even neighbour; never -0.
double RoundHalfEven(double v) {
    double r = std::round(v);  // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0) r -= std::copysign(1.0, v);
    return r + 0.0;
}

}  // namespace

StitchPlan RoundWithCarry(const StitchPlan& plan) {
    StitchPlan result;
    result.reserve(plan.size());
    double ex = 0, ey = 0;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) {
            result.push_back(line);
            continue;
        }
        const double vx = line.x + ex;
        const double vy = line.y + ey;
        const double rx = RoundHalfEven(vx);
        const double ry = RoundHalfEven(vy);
        ex = vx - rx;
        ey = vy - ry;
        result.push_back(MakeMove(line.op, rx, ry, NumberForm::Integer));
    }
    return result;
}

}  // namespace loomgate
