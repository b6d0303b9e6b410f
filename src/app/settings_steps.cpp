/*
 * Formats and rounds the settings page's step values through std::to_chars in fixed notation. The
 * text shown and the value kept therefore come from the same rounding. SteppedValue builds on
 * RoundedAsShown, rounding both before it steps and after it clamps.
 */
#include "app/settings_steps.h"

#include <algorithm>
#include <charconv>

namespace loomgate {

namespace {
// The text of `value` with `decimals` fixed decimals into `buffer`; its length, or -1.
int FormatFixed(double value, int decimals, char (&buffer)[400]) {
    // std::to_chars rounds the exact binary value, ties to even (2.25 -> "2.2").
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // On a conversion error the result is -1, and the callers then fall back.
    if (result.ec != std::errc()) return -1;
    return static_cast<int>(result.ptr - buffer);
}
}  // namespace

QString FormatSettingValue(double value, int decimals) {
    char buffer[400];
    const int length = FormatFixed(value, decimals, buffer);
    // The fallback gives up to 17 significant digits in 'g' form.
    if (length < 0) return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, length);
}

double RoundedAsShown(double value, int decimals) {
    char buffer[400];
    const int length = FormatFixed(value, decimals, buffer);
    double rounded = value;
    // Parsing the text back gives the double nearest to the text shown; if writing or parsing
    // fails, the value is returned unchanged.
    if (length < 0 || std::from_chars(buffer, buffer + length, rounded).ec != std::errc())
        return value;
    return rounded;
}

double SteppedValue(double value, const StepRule& rule, StepDirection direction) {
    // The value is rounded before the step, so a stored 1.54 with cross size's rule shows as 1.5
    // and steps to 1.6. At the upper bound, 6.0 plus 0.1 is clamped back to 6.0.
    double stepped = RoundedAsShown(value, rule.decimals);
    stepped += direction == StepDirection::Plus ? rule.step : -rule.step;
    return RoundedAsShown(std::clamp(stepped, rule.lower, rule.upper), rule.decimals);
}

QString FramePresetText(const FramePreset& preset) {
    return QString::number(preset.width) + QLatin1Char('x') + QString::number(preset.height);
}

}  // namespace loomgate
