// The step buttons of the settings page: how far one press moves a value, its bounds and how
// it is shown, and the hoop presets of the quick-set list.
#pragma once

#include <QString>

#include <optional>
#include <utility>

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

// A value label's text as a number ("." as decimal separator), or nothing when it does not
// parse.
std::optional<double> ParseSettingValue(const QString& text);

// One press of a step button on a label showing `text`: a text that does not parse counts as
// the lower bound; the result is clamped to the bounds and formatted.
QString StepSettingValue(const QString& text, const StepRule& rule, StepDirection direction);

inline constexpr const char* kFrameQuickSetItems[] = {"Quick Set", "160x260", "130x180", "100x100"};

// A hoop preset "160x260" split at the first "x" into its two trimmed parts; nothing when the
// text holds no "x".
std::optional<std::pair<QString, QString>> SplitFramePreset(const QString& preset);

}  // namespace loomgate
