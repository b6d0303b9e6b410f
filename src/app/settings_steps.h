// The step values of the settings page: how far one press moves a value, its bounds and how
// it is shown, and the hoop presets of the quick-set list.
#pragma once

#include <QString>

#include "core/settings/settings_core.h"

namespace loomgate {

struct StepRule {
    double step;
    double lower;
    double upper;
    int decimals;  // 1 for "0.0", 0 for "0"
};

inline constexpr StepRule kCrossSizeStep{0.1, 1.5, 6.0, 1};
inline constexpr StepRule kThreadThicknessStep{0.1, 0.3, 1.0, 1};
inline constexpr StepRule kMachineFrameStep{5.0, kMinHoopSideMm, kMaxHoopSideMm, 0};
inline constexpr StepRule kMaxStitchLengthStep{0.1, kMinStitchLimitMm, kMaxStitchLimitMm, 1};
inline constexpr StepRule kMachineSpeedStep{50.0, kMinMachineSpeed, kMaxMachineSpeed, 0};

enum class StepDirection { Minus, Plus };

// A value as the settings page shows it: fixed decimals, "." as decimal separator, halves of
// the last place to the even neighbour.
QString FormatSettingValue(double value, int decimals);

// `value` rounded as FormatSettingValue shows it (the nearest double to the text shown).
double RoundedAsShown(double value, int decimals);

// One press of a step button on `value`: the shown value moved by one step, clamped to the
// bounds and rounded as shown.
double SteppedValue(double value, const StepRule& rule, StepDirection direction);

// The hoop presets of the quick-set list, after its first item "Quick Set": width x height mm.
struct FramePreset {
    int width;
    int height;
};
inline constexpr FramePreset kFramePresets[] = {{160, 260}, {130, 180}, {100, 100}};

// A preset's item text: "160x260".
QString FramePresetText(const FramePreset& preset);

}  // namespace loomgate
