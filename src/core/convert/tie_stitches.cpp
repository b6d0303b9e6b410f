#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"

namespace loomgate {

namespace {

struct Step {
    int x = 0;
    int y = 0;
};

// The step of a lock stitch along the move (dx, dy), not both zero: the longest whole multiple
// of the move's smallest lattice step that stays within kTieStitchLength and the move itself,
// so the needle point lies exactly on the move. Where even the smallest step is longer (a
// move longer than the tie without a lattice point near its start), the point 0.9 mm along the
// move, rounded to whole tenths: within half a tenth of the line on each axis, and shorter than
// the tie. (64 bits: the magnitude of the smallest int has no int.)
Step TieStep(std::int64_t dx, std::int64_t dy) {
    const std::int64_t g = std::gcd(dx, dy);
    const std::int64_t ux = dx / g;
    const std::int64_t uy = dy / g;
    const double unit = std::hypot(static_cast<double>(ux), static_cast<double>(uy));
    const auto fit = static_cast<std::int64_t>(std::floor(kTieStitchLength / unit));
    const std::int64_t multiples = std::min(g, fit);
    if (multiples >= 1) return {static_cast<int>(ux * multiples), static_cast<int>(uy * multiples)};
    const double scale =
        (kTieStitchLength - 1) / std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    return {static_cast<int>(std::lround(static_cast<double>(dx) * scale)),
            static_cast<int>(std::lround(static_cast<double>(dy) * scale))};
}

void AddTie(StitchPlan& out, Step s, int sign) {
    out.push_back(MakeMove(PlanOp::Stitch, sign * s.x, sign * s.y, NumberForm::Integer));
    out.push_back(MakeMove(PlanOp::Stitch, -sign * s.x, -sign * s.y, NumberForm::Integer));
}

bool EndsRun(PlanOp op) { return op != PlanOp::Stitch && op != PlanOp::Hint; }

}  // namespace

StitchPlan AddTieStitches(const StitchPlan& plan) {
    StitchPlan result;
    result.reserve(plan.size() + plan.size() / 8);
    std::size_t i = 0;
    while (i < plan.size()) {
        if (plan[i].op != PlanOp::Stitch) {
            result.push_back(plan[i++]);
            continue;
        }
        // A run: from this stitch to the next move that is not a stitch, a colour change or
        // the end; hints inside it belong to it.
        std::size_t end = i;
        while (end < plan.size() && !EndsRun(plan[end].op)) ++end;
        std::optional<std::size_t> first, last;
        for (std::size_t k = i; k < end; ++k) {
            if (plan[k].op != PlanOp::Stitch) continue;
            const int dx = plan_numbers::ReadIntegerX(plan[k]);
            const int dy = plan_numbers::ReadIntegerY(plan[k]);
            if (dx == 0 && dy == 0) continue;
            if (!first) first = k;
            last = k;
        }
        for (std::size_t k = i; k < end; ++k) {
            const PlanLine& line = plan[k];
            // Tie-in: forth and back along the first stitch that moves, from where it starts.
            if (first && k == *first)
                AddTie(
                    result,
                    TieStep(static_cast<std::int64_t>(line.x), static_cast<std::int64_t>(line.y)),
                    1);
            result.push_back(line);
            // Tie-off: back and forth along the last stitch that moves, from where it ends.
            if (last && k == *last)
                AddTie(
                    result,
                    TieStep(static_cast<std::int64_t>(line.x), static_cast<std::int64_t>(line.y)),
                    -1);
        }
        i = end;
    }
    return result;
}

}  // namespace loomgate
