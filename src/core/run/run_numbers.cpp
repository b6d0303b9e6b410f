/*
 * Measures converted plans, whose moves are relative and in tenths of a millimetre. CountPlanLines
 * only tallies moves. MeasurePiece adds the moves up into absolute positions and splits the plan
 * into colour blocks at each ColorChange. Each block gets its counts, thread length, extent and
 * time estimate, and the blocks are summed into the piece's totals. EstimateSeconds turns counts
 * into time at the clamped machine speed, and FormatDuration shows that time as h:mm:ss.
 */
#include "core/run/run_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/settings/settings_core.h"

namespace loomgate {

namespace {

// The extremes of the positions reached, in tenths of a millimetre.
struct Extent {
    // Optional, so an extent that never received a point can be told apart from one at the origin;
    // size() returns an empty PlanSize for it.
    std::optional<double> minX, maxX, minY, maxY;

    void add(double x, double y) {
        minX = minX ? std::min(*minX, x) : x;
        maxX = maxX ? std::max(*maxX, x) : x;
        minY = minY ? std::min(*minY, y) : y;
        maxY = maxY ? std::max(*maxY, y) : y;
    }
    PlanSize size() const {
        if (!minX) return {};
        // Tenths to millimetres: x from -50 to 150 gives a width of 20.0 mm.
        return {(*maxX - *minX) / 10, (*maxY - *minY) / 10};
    }
};

BlockNumbers StartBlock(int index, const StitchColorList& colors) {
    BlockNumbers block;
    block.block = index;
    // A block beyond the colour list keeps a default colour record.
    if (static_cast<std::size_t>(index) < colors.size())
        block.color = colors[static_cast<std::size_t>(index)];
    return block;
}

void FinishBlock(BlockNumbers& block, const Extent& extent, std::int32_t speed) {
    block.size = extent.size();
    // Each block's time comes from its own counts only.
    block.numbers.estimatedSeconds = EstimateSeconds(block.numbers.counts, speed);
}

}  // namespace

PlanCounts& PlanCounts::operator+=(const PlanCounts& o) {
    stitches += o.stitches;
    jumps += o.jumps;
    trims += o.trims;
    colorChanges += o.colorChanges;
    return *this;
}

SewingNumbers& SewingNumbers::operator+=(const SewingNumbers& o) {
    counts += o.counts;
    threadLengthMm += o.threadLengthMm;
    estimatedSeconds += o.estimatedSeconds;
    return *this;
}

std::int32_t EstimateMachineSpeed(std::int32_t stitchesPerMinute) {
    return std::clamp(stitchesPerMinute, kMinMachineSpeed, kMaxMachineSpeed);
}

double EstimateSeconds(const PlanCounts& counts, std::int32_t stitchesPerMinute) {
    // Stitches and jumps take one machine cycle each. At 600 stitches per minute (if within the
    // bounds), 1000 stitches, 20 jumps, 3 trims and 2 colour changes give 102 + 15 + 120 = 237 s.
    const double perMove = 60.0 / EstimateMachineSpeed(stitchesPerMinute);
    return (static_cast<double>(counts.stitches) + counts.jumps) * perMove +
           counts.trims * kSecondsPerTrim + counts.colorChanges * kSecondsPerColorChange;
}

std::string FormatDuration(double seconds) {
    // Negative times show as 0:00:00. For example, 3909.4 s rounds to 3909 s, which gives 1 hour,
    // 65 % 60 = 5 minutes and 9 seconds: "1:05:09".
    const long long s = std::llround(std::max(seconds, 0.0));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buffer;
}

PlanCounts CountPlanLines(const StitchPlan& plan) {
    PlanCounts counts;
    for (const PlanLine& line : plan) {
        switch (line.op) {
            case PlanOp::Stitch: ++counts.stitches; break;
            case PlanOp::Jump: ++counts.jumps; break;
            case PlanOp::Trim: ++counts.trims; break;
            case PlanOp::ColorChange: ++counts.colorChanges; break;
            // Any other operation is not counted.
            default: break;
        }
    }
    return counts;
}

PieceNumbers MeasurePiece(const StitchPlan& plan, const StitchColorList& colors,
                          std::int32_t stitchesPerMinute) {
    PieceNumbers piece;
    Extent blockExtent;
    BlockNumbers block = StartBlock(0, colors);
    double x = 0, y = 0;
    for (const PlanLine& line : plan) {
        PlanCounts& counts = block.numbers.counts;
        switch (line.op) {
            case PlanOp::Stitch:
                ++counts.stitches;
                // A move of (30, 40) tenths adds 5.0 mm plus the 0.5 mm allowance, 5.5 mm in all.
                block.numbers.threadLengthMm +=
                    std::hypot(line.x, line.y) / 10 + kThreadAllowancePerNeedlePointMm;
                break;
            case PlanOp::Jump: ++counts.jumps; break;
            case PlanOp::Trim: ++counts.trims; break;
            // The colour change counts in the block it ends, and then a new block with the next
            // index begins. The continue keeps the change's own move out of the position and the
            // extent.
            case PlanOp::ColorChange: {
                ++counts.colorChanges;
                FinishBlock(block, blockExtent, stitchesPerMinute);
                const int next = block.block + 1;
                piece.blocks.push_back(std::move(block));
                block = StartBlock(next, colors);
                blockExtent = {};
                continue;
            }
            // Other operations neither count nor move; jumps and trims do move the position and
            // widen the extent.
            default: continue;
        }
        x += line.x;
        y += line.y;
        blockExtent.add(x, y);
    }
    // The last block is always added, even when empty, so n colour changes give n + 1 blocks.
    FinishBlock(block, blockExtent, stitchesPerMinute);
    piece.blocks.push_back(std::move(block));
    // The piece's totals, its time included, are the sums of its blocks' numbers.
    for (const BlockNumbers& b : piece.blocks) piece.numbers += b.numbers;
    // The piece's size and middle come from the plan helpers, not from the block extents.
    piece.size = GetPlanSize(plan);
    piece.middle = GetPlanMiddle(plan);
    return piece;
}

}  // namespace loomgate
