// The numbers of a generation run: per piece and per colour block the moves of the converted
// plan, the size, the length of thread sewn and an estimated sewing time; and the totals of the
// run. They are measured once, from the plan that is written, and read by everything that shows
// them (the command line, its JSON summary, the window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/convert/plan_passes.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// Thread used at each needle point beyond the stitch itself: the loop pulled through the fabric
// to lock with the bobbin thread.
inline constexpr double kThreadAllowancePerNeedlePointMm = 0.5;
// Time the machine needs per trim (cutting and pulling up the thread).
inline constexpr double kSecondsPerTrim = 5.0;
// Time per colour change: the machine stops and the thread is changed by hand.
inline constexpr double kSecondsPerColorChange = 60.0;

struct PlanCounts {
    int stitches = 0;
    int jumps = 0;
    int trims = 0;
    int colorChanges = 0;
    PlanCounts& operator+=(const PlanCounts& o);
    friend bool operator==(const PlanCounts&, const PlanCounts&) = default;
};

// What one stretch of a plan takes: its moves, the thread it sews and its time.
struct SewingNumbers {
    PlanCounts counts;
    double threadLengthMm = 0;    // sum of the stitch lengths plus the allowance per stitch
    double estimatedSeconds = 0;  // stitches and jumps at the machine's speed, plus trims and
                                  // colour changes at their fixed times
    SewingNumbers& operator+=(const SewingNumbers& o);
};

// One colour block of a piece: its thread (the machine's colour and the design's real thread)
// and its numbers. The colour change that ends a block counts in that block.
struct BlockNumbers {
    int block = 0;  // 0-based, in sewing order
    TStitchColorInfo color;
    SewingNumbers numbers;
    PlanSize size;  // extent of the positions the block's moves reach, millimetres
};

struct PieceNumbers {
    SewingNumbers numbers;
    PlanSize size;      // as GetPlanSize measures it
    PlanMiddle middle;  // as GetPlanMiddle measures it: the point centred in the hoop
    std::vector<BlockNumbers> blocks;
};

// The speed the estimate uses: the setting kept within kMinMachineSpeed..kMaxMachineSpeed.
std::int32_t EstimateMachineSpeed(std::int32_t stitchesPerMinute);

// The time of the given moves at `stitchesPerMinute` (kept within its bounds).
double EstimateSeconds(const PlanCounts& counts, std::int32_t stitchesPerMinute);

// "1:05:09" (hours, minutes, seconds), rounded to whole seconds: how a time is shown.
std::string FormatDuration(double seconds);

// Counts every Stitch, Jump, Trim and ColorChange line.
PlanCounts CountPlanLines(const StitchPlan& plan);

// The numbers of a converted plan (whole tenths of a millimetre) and its colour list (entry i
// describes colour block i; a block without an entry gets an empty colour record).
PieceNumbers MeasurePiece(const StitchPlan& plan, const StitchColorList& colors,
                          std::int32_t stitchesPerMinute);

}  // namespace loomgate
