#include "core/settings/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/convert/color_matching.h"
#include "core/settings/date_time.h"

namespace loomgate {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Decodes one code point starting at `i`; an invalid sequence yields U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

void AppendUnicodeEscape(std::string& out, unsigned unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", unit & 0xFFFFu);
    out += buffer;
}

void AppendUnit(std::string& out, char16_t unit) {
    switch (unit) {
        case u'"': out += "\\\""; return;
        case u'\\': out += "\\\\"; return;
        case u'/': out += "\\/"; return;
        case u'\b': out += "\\b"; return;
        case u'\t': out += "\\t"; return;
        case u'\n': out += "\\n"; return;
        case u'\f': out += "\\f"; return;
        case u'\r': out += "\\r"; return;
        default: break;
    }
    if (unit < 32 || unit > 127) AppendUnicodeEscape(out, unit);
    else out += static_cast<char>(unit);
}

// Builds the object one member at a time: "key":value separated by commas.
class ObjectWriter {
  public:
    std::string Finish() { return std::move(text_) + "}"; }

    void String(SettingsKey key, const std::string& value) {
        Key(key);
        AppendJsonString(text_, value);
    }
    void Bool(SettingsKey key, bool value) {
        Key(key);
        text_ += value ? "true" : "false";
    }
    void Double(SettingsKey key, double value) {
        Key(key);
        text_ += FormatSettingsDouble(value);
    }
    void Integer(SettingsKey key, std::int32_t value) {
        Key(key);
        text_ += std::to_string(value);
    }
    void Strings(SettingsKey key, const std::vector<std::string>& values) {
        Array(key, values, [this](const std::string& v) { AppendJsonString(text_, v); });
    }
    void Doubles(SettingsKey key, const std::vector<double>& values) {
        Array(key, values, [this](double v) { text_ += FormatSettingsDouble(v); });
    }
    void Integers(SettingsKey key, const std::vector<std::int32_t>& values) {
        Array(key, values, [this](std::int32_t v) { text_ += std::to_string(v); });
    }

  private:
    void Key(SettingsKey key) {
        text_ += first_ ? "" : ",";
        first_ = false;
        AppendJsonString(text_, std::string(SettingsKeyName(key)));
        text_ += ':';
    }
    template <typename T, typename Emit>
    void Array(SettingsKey key, const std::vector<T>& values, Emit emit) {
        Key(key);
        text_ += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) text_ += ',';
            emit(values[i]);
        }
        text_ += ']';
    }

    std::string text_ = "{";
    bool first_ = true;
};

}  // namespace

std::optional<SettingsKey> FindSettingsKey(std::string_view name) {
    for (std::size_t i = 0; i < kSettingsKeyNames.size(); ++i) {
        const std::string_view key = kSettingsKeyNames[i];
        const bool withF = name.size() == key.size() + 1 && AsciiLower(name[0]) == 'f' &&
                           EqualsIgnoringCase(name.substr(1), key);
        if (EqualsIgnoringCase(name, key) || withF) return static_cast<SettingsKey>(i);
    }
    return std::nullopt;
}

const char* PaperSizeName(PaperSize paper) { return paper == PaperSize::Letter ? "Letter" : "A4"; }

std::optional<PaperSize> FindPaperSize(std::string_view name) {
    for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
        if (EqualsIgnoringCase(name, PaperSizeName(paper))) return paper;
    }
    return std::nullopt;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<char16_t>(cp));
        }
    }
    out += '"';
}

std::string FormatSettingsDouble(double value) {
    if (!std::isfinite(value) || value == 0.0) value = 0.0;  // no "-0.0"
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    const std::size_t exponent = text.find('e');
    const std::string mantissa = text.substr(0, exponent);
    if (mantissa.find('.') == std::string::npos)
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    return text;
}

std::string WriteSettingsText(const TSettingsCore& s) {
    using K = SettingsKey;
    ObjectWriter w;
    w.String(K::LanguageCode, s.FLanguageCode);
    w.Double(K::ThreadThik, s.FThreadThik);
    w.Double(K::WidthofCrosses, s.FWidthofCrosses);
    w.Double(K::HeightofCrosses, s.FHeightofCrosses);
    w.Bool(K::WriteBackStitches, s.FWriteBackStitches);
    w.Bool(K::StitchLikeCross, s.FStitchLikeCross);
    w.Bool(K::BackStitchesAtEnd, s.FBackStitchesAtEnd);
    w.String(K::StyleLook, s.FStyleLook);
    w.Bool(K::SmallColorTable, s.FSmallColorTable);
    w.Bool(K::AddFrameAround, s.FAddFrameAround);
    w.Bool(K::AddFrameDistance, s.FAddFrameDistance);
    w.Double(K::MachineFrameSizeX, s.FMachineFrameSizeX);
    w.Double(K::MachineFrameSizeY, s.FMachineFrameSizeY);
    w.Double(K::MaxStitchLengthGen, s.FMaxStitchLengthGen);
    w.Double(K::MaxStitchLengthRho, s.FMaxStitchLengthRho);
    w.Strings(K::RecentFiles, s.FRecentFiles);
    w.Strings(K::RecentThumbs, s.FRecentThumbs);
    w.Doubles(K::RecentSaveDates, s.FRecentSaveDates);
    w.Strings(K::RecentTitles, s.FRecentTitles);
    w.Integers(K::RecentColors, s.FRecentColors);
    w.Integers(K::RecentXSizes, s.FRecentXSizes);
    w.Integers(K::RecentYSizes, s.FRecentYSizes);
    w.Doubles(K::RecentGridSizes, s.FRecentGridSizes);
    w.String(K::UpdateCheckerLastDateTimeChecked,
             FormatIsoDateTime(s.FUpdateCheckerLastDateTimeChecked));
    w.Bool(K::PecThumbnails, s.FPecThumbnails);
    w.Bool(K::TieStitches, s.FTieStitches);
    w.Integer(K::MachineSpeed, s.FMachineSpeed);
    w.String(K::PaperSize, PaperSizeName(s.FPaperSize));
    w.Bool(K::WriteWorksheet, s.FWriteWorksheet);
    w.String(K::ThreadMatching, ThreadMatchingName(s.FThreadMatching));
    w.String(K::ThreadChart, s.FThreadChart);
    return w.Finish();
}

}  // namespace loomgate

namespace loomgate {

bool FitRecentListsToRecentFiles(TSettingsCore& s) {
    const std::size_t n = s.FRecentFiles.size();
    bool changed = false;
    auto fit = [n, &changed](auto& list) {
        if (list.size() != n) {
            list.resize(n);  // empty texts and zeros
            changed = true;
        }
    };
    fit(s.FRecentThumbs);
    fit(s.FRecentSaveDates);
    fit(s.FRecentTitles);
    fit(s.FRecentColors);
    fit(s.FRecentXSizes);
    fit(s.FRecentYSizes);
    fit(s.FRecentGridSizes);
    return changed;
}

}  // namespace loomgate
