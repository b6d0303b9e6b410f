/*
 * Puts the colour list into its display order. Each entry's colour is looked up once and its
 * colorID parsed once by ParseColorNumber; the sort then compares only those cached keys. Parsed
 * numbers sort first. The rest are compared by UTF-16 code units, which CompareUtf16Ordinal reads
 * one at a time through NextUnitKey. Ties fall to orderID and then the colour value.
 */
#include "core/design/color_sort.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/design/color_usage.h"

namespace loomgate {
namespace {

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// The next UTF-16 code unit sequence of a UTF-8 text as one comparable number: BMP characters
// are their own unit; supplementary ones sort as their leading surrogate (0xD800-0xDBFF)
// followed by the trailing one. Malformed bytes compare as their own value.
std::uint32_t NextUnitKey(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // An invalid lead byte, or a sequence that would run past the text, consumes just that byte
    // and returns its raw value, which is below 0x10000 and so sorts before every decoded
    // character except NUL.
    if (extra < 0 || (extra > 0 && pos + static_cast<std::size_t>(extra) >= s.size())) {
        ++pos;
        return lead;
    }
    std::uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    pos += static_cast<std::size_t>(extra) + 1;
    // BMP characters go into the high 16 bits with a zero low half. For example, 'A' (0x41) gives
    // 0x00410000.
    if (cp < 0x10000) return cp << 16;
    const std::uint32_t v = cp - 0x10000;
    // Example: U+1F600 gives v = 0xF600, lead 0xD83D and trail 0xDE00, so the key 0xD83DDE00 sorts
    // below U+E000's 0xE0000000, as UTF-16 code units do.
    return ((0xD800 + (v >> 10)) << 16) | (0xDC00 + (v & 0x3FF));
}

}  // namespace

std::optional<std::int32_t> ParseColorNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // The sign is read before the prefix, so "-$10" gives -16 but "$-10" fails on the '-'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;
    // The limit is one larger for negatives so that -2147483648 fits. Checking after each digit
    // keeps value below 2^35 + 16, well inside int64.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

int CompareUtf16Ordinal(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t ka = NextUnitKey(a, i), kb = NextUnitKey(b, j);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

void arrColorsSort(ColorSymbolList& list, const TStitch& model) {
    arrColorsSort(list, model.Colors);
}

void arrColorsSort(ColorSymbolList& list, const ColorTable<TColorInfo>& colors) {
    struct Keyed {
        TColorSymbols entry;
        const TColorInfo* info;
        std::optional<std::int32_t> number;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (const auto& entry : list) {
        const TColorInfo* info = colors.find(entry.Color);
        // A missing colour throws before any entry is written back, so the list keeps its old
        // order.
        if (!info) throw ColorLookupError(ColorNotInListMessage("", entry.Color));
        keyed.push_back({entry, info, ParseColorNumber(info->colorID)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& l, const Keyed& r) {
        if (l.number.has_value() != r.number.has_value()) return l.number.has_value();
        if (l.number && *l.number != *r.number) return *l.number < *r.number;
        if (!l.number) {
            const int c = CompareUtf16Ordinal(l.info->colorID, r.info->colorID);
            if (c != 0) return c < 0;
        }
        // Equal numbers, or equal non-numeric IDs, fall back to orderID and then the colour value.
        return std::tie(l.info->orderID, l.entry.Color) < std::tie(r.info->orderID, r.entry.Color);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].entry;
}

}  // namespace loomgate
