#include "app/settings_steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace loomgate {

QString FormatSettingValue(double value, int decimals) {
    // std::to_chars rounds the exact binary value, ties to even (2.25 -> "2.2").
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> ParseSettingValue(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString StepSettingValue(const QString& text, const StepRule& rule, StepDirection direction) {
    double value = ParseSettingValue(text).value_or(rule.lower);
    value += direction == StepDirection::Plus ? rule.step : -rule.step;
    value = std::clamp(value, rule.lower, rule.upper);
    return FormatSettingValue(value, rule.decimals);
}

std::optional<std::pair<QString, QString>> SplitFramePreset(const QString& preset) {
    const qsizetype at = preset.indexOf(QLatin1Char('x'));
    if (at < 0) return std::nullopt;
    return std::make_pair(preset.left(at).trimmed(), preset.mid(at + 1).trimmed());
}

}  // namespace loomgate
