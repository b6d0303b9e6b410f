#include <algorithm>
#include <cstdlib>

#include "core/convert/plan_numbers.h"
#include "core/convert/plan_passes.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

// The limit of one move: stitches by the user's lengths and the format, Rhodes stitches by
// their own length and the format's stitches, jumps by the format, anything else by what any
// format holds.
int LimitFor(PlanOp op, bool inRhodes, int maxGeneral, int maxRhodes, const StitchFormat& row) {
    switch (op) {
        case PlanOp::Stitch: return std::min(inRhodes ? maxRhodes : maxGeneral, row.maxStitch);
        case PlanOp::Jump: return row.maxJump;
        default: return kLargestMove;
    }
}

// Piece s of one component: |d| split into n parts, the larger ones first, with d's sign.
int Piece(long long magnitude, long long n, long long s, int sign) {
    const long long q = magnitude / n;
    const long long k = magnitude % n;
    return sign * static_cast<int>(s <= k ? q + 1 : q);
}

void AppendCut(StitchPlan& out, PlanOp op, int dx, int dy, int limit) {
    if (limit < 1) {
        throw ConvertError("The maximum stitch length is below 0.1 mm");
    }
    const long long ax = std::llabs(dx);
    const long long ay = std::llabs(dy);
    const long long n = std::max({(ax + limit - 1) / limit, (ay + limit - 1) / limit, 1LL});
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    for (long long s = 1; s <= n; ++s) {
        out.push_back(MakeMove(op, Piece(ax, n, s, sx), Piece(ay, n, s, sy), NumberForm::Integer));
    }
}

}  // namespace

StitchPlan LimitStitchLength(const StitchPlan& plan, int maxGeneral, int maxRhodes,
                             TStitchFileFormat format) {
    const StitchFormat& row = GetStitchFormat(format);
    StitchPlan result;
    result.reserve(plan.size());
    bool inRhodes = false;
    for (const PlanLine& line : plan) {
        if (line.op == PlanOp::Hint) inRhodes = line.hint == PlanHint::Rhode;
        if (!line.isMove()) {
            result.push_back(line);
            continue;
        }
        const int dx = plan_numbers::ReadIntegerX(line);
        const int dy = plan_numbers::ReadIntegerY(line);
        const int limit = LimitFor(line.op, inRhodes, maxGeneral, maxRhodes, row);
        if (std::llabs(dx) <= limit && std::llabs(dy) <= limit) {
            result.push_back(line);
        } else {
            AppendCut(result, line.op, dx, dy, limit);
        }
    }
    return result;
}

}  // namespace loomgate
