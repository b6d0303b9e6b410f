#include <cmath>

#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

// Nearest whole number, halves to the even neighbour; never -0. (nearbyint rounds so in the
// default rounding mode, which the program never changes.)
double RoundHalfEven(double v) { return std::nearbyint(v) + 0.0; }

}  // namespace

void RoundWithCarry(StitchPlan& plan) {
    double ex = 0, ey = 0;
    for (PlanLine& line : plan) {
        if (!line.isMove()) continue;
        const double vx = line.x + ex;
        const double vy = line.y + ey;
        const double rx = RoundHalfEven(vx);
        const double ry = RoundHalfEven(vy);
        ex = vx - rx;
        ey = vy - ry;
        line = MakeMove(line.op, rx, ry, NumberForm::Integer);
    }
}

}  // namespace loomgate
