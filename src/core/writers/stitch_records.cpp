/*
 * Turns a plan's relative moves into absolute records and keeps in planLine the source line of
 * each record, so later checks can name it. Positions are summed in 64 bits, and each one is
 * range-checked before it is narrowed to 32 bits.
 */
#include "core/writers/stitch_records.h"

#include <algorithm>
#include <string>

#include "core/writers/converted_moves.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

std::int32_t CheckedPosition(std::int64_t v, std::string_view format, const PlanLine& line,
                             std::size_t index) {
    // Checking before the cast keeps it from wrapping, since 10,000,000 fits in 32 bits.
    if (v < -kMaxRecordPosition || v > kMaxRecordPosition) {
        throw WriteError(std::string(format) +
                         " files cannot hold a design reaching more than 1000 m from its start: " +
                         DescribePlanLine(line, index));
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace

StitchRecords ParseStitchRecords(const StitchPlan& plan, std::string_view format) {
    StitchRecords out;
    out.recs.reserve(plan.size());
    out.planLine.reserve(plan.size());
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanLine& line = plan[i];
        std::uint8_t cmd = kRecStitch;
        switch (line.op) {
            case PlanOp::Stitch:
            case PlanOp::Jump: {
                const IntMove m = ReadConvertedMove(line, i);
                x += m.dx;
                y += m.dy;
                cmd = line.op == PlanOp::Stitch ? kRecStitch : kRecJump;
                break;
            }
            case PlanOp::Trim: {
                const IntMove m = ReadConvertedMove(line, i);
                // A Trim record keeps the current position, so a Trim with a move would lose that
                // move.
                if (m.dx != 0 || m.dy != 0) {
                    throw WriteError(std::string(format) +
                                     " files cannot hold a Trim that moves the needle: " +
                                     DescribePlanLine(line, i));
                }
                cmd = kRecTrim;
                break;
            }
            case PlanOp::ColorChange:
                cmd = kRecColorChange;
                ++out.colorChanges;
                break;
            case PlanOp::End: cmd = kRecEnd; break;
            // Hint lines get no record and no planLine entry.
            case PlanOp::Hint: continue;
        }
        TStitchRec rec;
        rec.X = CheckedPosition(x, format, line, i);
        rec.Y = CheckedPosition(y, format, line, i);
        rec.Cmd = cmd;
        out.recs.push_back(rec);
        out.planLine.push_back(i);
        // The End record is kept but not measured. Since the extremes start at 0, the origin
        // always lies inside them.
        if (cmd == kRecEnd) break;
        out.minX = std::min(out.minX, rec.X);
        out.maxX = std::max(out.maxX, rec.X);
        out.minY = std::min(out.minY, rec.Y);
        out.maxY = std::max(out.maxY, rec.Y);
    }
    return out;
}

}  // namespace loomgate
