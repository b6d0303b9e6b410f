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

// Only ASCII letters are folded; any other byte, including UTF-8 bytes, must match exactly.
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
    // i must be below s.size(); the loop in AppendJsonString ensures it.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF, and stray continuation bytes, fall to the replacement
    // below.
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
    // A sequence cut off by the end of the text is replaced instead of being read past the end.
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // A bad continuation byte consumes only the lead byte, so the byte that broke the sequence
        // is decoded afresh on the next call.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogate halves and values above U+10FFFF are refused. E0 80 80 would give
    // 0, below the 0x800 minimum, so it becomes U+FFFD plus two more for the lone continuation
    // bytes.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

void AppendUnicodeEscape(std::string& out, unsigned unit) {
    char buffer[8];
    // Masking to 16 bits keeps exactly four uppercase hex digits, which fits the buffer with its
    // terminator.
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
    // Any unit below 32 or above 127 is escaped, so only ASCII is written; the short escapes above
    // take precedence.
    if (unit < 32 || unit > 127) AppendUnicodeEscape(out, unit);
    else out += static_cast<char>(unit);
}

// Builds the object one member at a time: "key":value separated by commas.
class ObjectWriter {
  public:
    // Moves the text out, so finish must be the last call on the writer.
    std::string finish() { return std::move(text_) + "}"; }

    void string(SettingsKey key, const std::string& value) {
        writeKey(key);
        AppendJsonString(text_, value);
    }
    void boolean(SettingsKey key, bool value) {
        writeKey(key);
        text_ += value ? "true" : "false";
    }
    void number(SettingsKey key, double value) {
        writeKey(key);
        text_ += FormatSettingsDouble(value);
    }
    void integer(SettingsKey key, std::int32_t value) {
        writeKey(key);
        text_ += std::to_string(value);
    }
    void strings(SettingsKey key, const std::vector<std::string>& values) {
        array(key, values, [this](const std::string& v) { AppendJsonString(text_, v); });
    }
    void numbers(SettingsKey key, const std::vector<double>& values) {
        array(key, values, [this](double v) { text_ += FormatSettingsDouble(v); });
    }
    void integers(SettingsKey key, const std::vector<std::int32_t>& values) {
        array(key, values, [this](std::int32_t v) { text_ += std::to_string(v); });
    }

  private:
    void writeKey(SettingsKey key) {
        // Only the first member has no leading comma; the output contains no whitespace.
        text_ += first_ ? "" : ",";
        first_ = false;
        // Key names go through the same escaping as values.
        AppendJsonString(text_, std::string(SettingsKeyName(key)));
        text_ += ':';
    }
    template <typename T, typename Emit>
    void array(SettingsKey key, const std::vector<T>& values, Emit emit) {
        writeKey(key);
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
    // Matches a key name ignoring ASCII case, or that name after one extra leading f or F:
    // "fthreadthik" finds ThreadThik. The loop index becomes the key, so kSettingsKeyNames must
    // list the names in the enum's order.
    for (std::size_t i = 0; i < kSettingsKeyNames.size(); ++i) {
        const std::string_view key = kSettingsKeyNames[i];
        const bool withF = name.size() == key.size() + 1 && AsciiLower(name[0]) == 'f' &&
                           EqualsIgnoringCase(name.substr(1), key);
        if (EqualsIgnoringCase(name, key) || withF) return static_cast<SettingsKey>(i);
    }
    return std::nullopt;
}

// Every value except Letter is written as A4.
const char* PaperSizeName(PaperSize paper) { return paper == PaperSize::Letter ? "Letter" : "A4"; }

std::optional<PaperSize> FindPaperSize(std::string_view name) {
    for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
        if (EqualsIgnoringCase(name, PaperSizeName(paper))) return paper;
    }
    return std::nullopt;
}

const char* WorksheetPagesName(WorksheetPages pages) {
    switch (pages) {
        case WorksheetPages::NoTemplates: return "noTemplates";
        case WorksheetPages::TemplatesOnly: return "templatesOnly";
        case WorksheetPages::All: break;
    }
    // All, and any value outside the enum, is written as "all".
    return "all";
}

std::optional<WorksheetPages> FindWorksheetPages(std::string_view name) {
    for (WorksheetPages pages :
         {WorksheetPages::All, WorksheetPages::NoTemplates, WorksheetPages::TemplatesOnly}) {
        if (EqualsIgnoringCase(name, WorksheetPagesName(pages))) return pages;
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
    // NaN, infinities and negative zero are all written as 0.0.
    if (!std::isfinite(value) || value == 0.0) value = 0.0;  // no "-0.0"
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    const std::size_t exponent = text.find('e');
    const std::string mantissa = text.substr(0, exponent);
    // Inserts ".0" when the mantissa has no point, so the value reads back as a number with a
    // fraction: 3 gives "3.0" and 1e+20 gives "1.0e+20".
    if (mantissa.find('.') == std::string::npos)
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    return text;
}

std::string WriteSettingsText(const TSettingsCore& s) {
    using K = SettingsKey;
    // Paper size and worksheet pages are written with the names that FindPaperSize and
    // FindWorksheetPages accept.
    ObjectWriter w;
    w.string(K::LanguageCode, s.FLanguageCode);
    w.number(K::ThreadThik, s.FThreadThik);
    w.number(K::WidthofCrosses, s.FWidthofCrosses);
    w.number(K::HeightofCrosses, s.FHeightofCrosses);
    w.boolean(K::WriteBackStitches, s.FWriteBackStitches);
    w.boolean(K::StitchLikeCross, s.FStitchLikeCross);
    w.boolean(K::BackStitchesAtEnd, s.FBackStitchesAtEnd);
    w.string(K::StyleLook, s.FStyleLook);
    w.boolean(K::SmallColorTable, s.FSmallColorTable);
    w.boolean(K::AddFrameAround, s.FAddFrameAround);
    w.boolean(K::AddFrameDistance, s.FAddFrameDistance);
    w.number(K::MachineFrameSizeX, s.FMachineFrameSizeX);
    w.number(K::MachineFrameSizeY, s.FMachineFrameSizeY);
    w.number(K::MaxStitchLengthGen, s.FMaxStitchLengthGen);
    w.number(K::MaxStitchLengthRho, s.FMaxStitchLengthRho);
    w.strings(K::RecentFiles, s.FRecentFiles);
    w.strings(K::RecentThumbs, s.FRecentThumbs);
    w.numbers(K::RecentSaveDates, s.FRecentSaveDates);
    w.strings(K::RecentTitles, s.FRecentTitles);
    w.integers(K::RecentColors, s.FRecentColors);
    w.integers(K::RecentXSizes, s.FRecentXSizes);
    w.integers(K::RecentYSizes, s.FRecentYSizes);
    w.numbers(K::RecentGridSizes, s.FRecentGridSizes);
    // Written as ISO text, unlike the recent save dates, which go out as plain numbers.
    w.string(K::UpdateCheckerLastDateTimeChecked,
             FormatIsoDateTime(s.FUpdateCheckerLastDateTimeChecked));
    w.boolean(K::PecThumbnails, s.FPecThumbnails);
    w.boolean(K::TieStitches, s.FTieStitches);
    w.integer(K::MachineSpeed, s.FMachineSpeed);
    w.string(K::PaperSize, PaperSizeName(s.FPaperSize));
    w.boolean(K::WriteWorksheet, s.FWriteWorksheet);
    w.string(K::ThreadMatching, ThreadMatchingName(s.FThreadMatching));
    w.string(K::ThreadChart, s.FThreadChart);
    w.string(K::WorksheetPages, WorksheetPagesName(s.FWorksheetPages));
    return w.finish();
}

}  // namespace loomgate

namespace loomgate {

// Makes the seven companion lists exactly as long as FRecentFiles, cutting extra entries or
// padding with empty texts and zeros. Reports whether any list changed; FRecentFiles itself is
// left as it is.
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
