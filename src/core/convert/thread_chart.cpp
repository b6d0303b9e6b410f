/*
 * Reads a stitcher's thread chart and matches design colours to it. ReadThreadChart picks the form
 * from the file's extension, reads at most kMaxThreadChartBytes and passes the bytes to
 * ParseThreadChart. ParseThreadChart makes the text UTF-8 and hands its lines to the GIMP palette
 * or CSV parser. Both parsers append threads through AddThread, which caps their number, and
 * report a bad line through Damaged with its 1-based number. MatchChartThreads then stores a
 * 1-based chart index for each design colour, and AddThreadMatches reads those indices back to
 * attach each colour block's thread and colour difference.
 */
#include "core/convert/thread_chart.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/convert/color_difference.h"
#include "core/design/windows1252.h"
#include "core/util/file_names.h"
#include "core/util/regular_file.h"

namespace loomgate {

namespace {

// Only ASCII A to Z change, whatever the locale; every other byte, including those of UTF-8
// sequences, passes through.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only these four characters count, so a vertical tab or form feed stays part of a word.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the same storage; text of only spaces gives an empty view.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Compares ASCII letters without case; an s shorter than the prefix is false at once.
bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(s[i]) != AsciiLower(prefix[i])) return false;
    return true;
}

// The sequence length comes from the lead byte alone, and each following byte must have the form
// 10xxxxxx. A sequence cut off by the end makes the whole text fail, and empty text passes.
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // For example, 0xC3 starts a two-byte sequence, while 0x80 or 0xC1 as a lead byte gives 0
        // and fails.
        int length = b < 0x80                   ? 1
                     : (b >= 0xC2 && b <= 0xDF) ? 2
                     : (b >= 0xE0 && b <= 0xEF) ? 3
                     : (b >= 0xF0 && b <= 0xF4) ? 4
                                                : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The text as UTF-8 without a byte order mark.
std::string Utf8Text(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The text is read one way as a whole: a single byte that is not UTF-8 makes all of it
    // Windows-1252.
    return IsUtf8(text) ? std::string(text) : DecodeWindows1252(text);
}

// Splits on \n and drops a trailing \r. Blank lines stay as empty entries, so index i is line i +
// 1 for messages, and a final newline adds no empty line: "a\r\nb\n" gives {"a", "b"}.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A short form of a damaged line for a message.
std::string Quoted(std::string_view line) {
    line = Trimmed(line);
    constexpr std::size_t kShown = 60;
    std::string shown(line.substr(0, kShown));
    if (line.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
}

// lineNumber is 1-based; callers pass i + 1.
[[noreturn]] void Damaged(std::size_t lineNumber, std::string_view line, const std::string& what) {
    throw ThreadChartError("Line " + std::to_string(lineNumber) + " of the thread chart " +
                           Quoted(line) + ": " + what);
}

// The whole word must be a decimal number from 0 to 255. An empty word, "256", "-1" and "12a" all
// give nullopt.
std::optional<int> Channel(std::string_view word) {
    int value = -1;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

// An optional '#', then exactly six hex digits; alpha is forced opaque, so "#00ff80" gives
// 0xFF00FF80. A text such as "0x1234" stops at the x and fails the end check.
std::optional<TAlphaColor> HexColor(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return 0xFF000000u | value;
}

// Throws when the chart is already full, so a chart holds at most kMaxChartThreads threads.
void AddThread(ThreadChart& chart, ChartThread thread) {
    if (chart.threads.size() == kMaxChartThreads)
        throw ThreadChartError("The thread chart holds more than " +
                               std::to_string(kMaxChartThreads) + " threads");
    chart.threads.push_back(std::move(thread));
}

// The first line must equal "GIMP Palette" without regard to case once trimmed: "gimp palette "
// passes and "GIMP Palette v2" fails. Threads before any "Name:" line get an empty brand.
ThreadChart ParseGimpPalette(std::string_view text, std::string_view fallbackName) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || !StartsWithIgnoringCase(Trimmed(lines[0]), "GIMP Palette") ||
        Trimmed(lines[0]).size() != std::string_view("GIMP Palette").size())
        throw ThreadChartError(
            "The thread chart is no GIMP palette: its first line must be "
            "\"GIMP Palette\"");
    ThreadChart chart;
    chart.name = std::string(fallbackName);
    std::string brand;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = Trimmed(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        if (StartsWithIgnoringCase(line, "Name:")) {
            brand = std::string(Trimmed(line.substr(5)));
            // A later "Name:" changes the brand of the threads that follow it. An empty one clears
            // the brand but keeps the chart name already set.
            if (!brand.empty()) chart.name = brand;
            continue;
        }
        if (StartsWithIgnoringCase(line, "Columns:")) continue;
        // Red, green and blue, then the thread's text.
        std::string_view rest = line;
        // Each channel is the next run of characters up to whitespace, so "255,0,0" is one word
        // and fails as a channel.
        int rgb[3] = {};
        for (int& channel : rgb) {
            rest = Trimmed(rest);
            std::size_t end = 0;
            while (end < rest.size() && !IsSpace(rest[end])) ++end;
            const auto value = Channel(rest.substr(0, end));
            if (!value)
                Damaged(i + 1, lines[i],
                        "a colour line starts with red, green and blue from 0 to 255");
            channel = *value;
            rest.remove_prefix(end);
        }
        rest = Trimmed(rest);
        ChartThread thread;
        thread.brand = brand;
        thread.color = 0xFF000000u | static_cast<TAlphaColor>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        // The last word is the thread's number when it holds a digit.
        const std::size_t space = rest.find_last_of(" \t");
        // "Sugar Pink 1624" gives number "1624" and name "Sugar Pink". "Black" gives name "Black"
        // and no number. "1624" alone gives that number and an empty name.
        const std::string_view last =
            space == std::string_view::npos ? rest : rest.substr(space + 1);
        if (std::any_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            thread.number = std::string(last);
            thread.name = std::string(Trimmed(
                space == std::string_view::npos ? std::string_view() : rest.substr(0, space)));
        } else {
            thread.name = std::string(rest);
        }
        AddThread(chart, std::move(thread));
    }
    return chart;
}

// The fields of one CSV line; false for a quote that is not closed.
bool CsvFields(std::string_view line, char separator, std::vector<std::string>& fields) {
    // A quote opens a quoted field only as the field's first non-space character, and only once
    // per field. Inside it, "" is a literal quote, and text after the closing quote is appended to
    // the same field. For example, a, "b,c" ,d gives {"a", "b,c", "d"}.
    fields.assign(1, std::string());
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"' && Trimmed(fields.back()).empty() && !wasQuoted) {
            fields.back().clear();
            quoted = wasQuoted = true;
        } else if (c == separator) {
            fields.emplace_back();
            wasQuoted = false;
        } else {
            fields.back() += c;
        }
    }
    // Trimming runs after parsing, so spaces at the edges of a quoted value are lost as well.
    for (std::string& field : fields) field = std::string(Trimmed(field));
    // On false, fields hold what was read up to the end of the line.
    return !quoted;
}

ThreadChart ParseCsv(std::string_view text, std::string_view fallbackName) {
    const std::vector<std::string_view> lines = Lines(text);
    // Decided from the very first line, even a blank one. Only a line with a semicolon and no
    // comma selects ';': "Brand;Nr;Name;Colour" uses ';' and a blank first line uses ','.
    const char separator = !lines.empty() && lines[0].find(',') == std::string_view::npos &&
                                   lines[0].find(';') != std::string_view::npos
                               ? ';'
                               : ',';
    ThreadChart chart;
    std::vector<std::string> brands;
    std::vector<std::string> fields;
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Trimmed(lines[i]).empty()) continue;
        // The heading test applies only to the first non-blank line. Any later line with the wrong
        // field count or a bad colour is damaged.
        const bool heading = first;
        first = false;
        if (!CsvFields(lines[i], separator, fields))
            Damaged(i + 1, lines[i], "a quote is not closed");
        if (fields.size() != 4) {
            if (heading) continue;
            Damaged(i + 1, lines[i],
                    "a thread has four fields: brand, number, name and colour (#RRGGBB)");
        }
        const auto color = HexColor(fields[3]);
        if (!color) {
            // A heading names its columns: its colour field is a word, not a damaged colour.
            const bool word = std::any_of(fields[3].begin(), fields[3].end(), [](char c) {
                return c != '#' && !std::isxdigit(static_cast<unsigned char>(c));
            });
            if (heading && word) continue;
            Damaged(i + 1, lines[i], "the colour must be #RRGGBB in hexadecimal digits");
        }
        // Brands are collected once each, and empty ones are ignored.
        if (std::find(brands.begin(), brands.end(), fields[0]) == brands.end() &&
            !fields[0].empty())
            brands.push_back(fields[0]);
        AddThread(chart, {fields[0], fields[1], fields[2], *color});
    }
    // Lines of brand A only give the chart the name A. Lines of brands A and B give it the file's
    // name.
    chart.name = brands.size() == 1 ? brands[0] : std::string(fallbackName);
    return chart;
}

}  // namespace

std::optional<ThreadChartForm> ThreadChartFormOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension;
    // The extension runs from the last dot and is lowered, so "chart.GPL" is a GIMP palette, while
    // "notes.csv.bak" and a name without a dot give nullopt.
    for (char c : fileName.substr(dot)) extension += AsciiLower(c);
    if (extension == ".gpl") return ThreadChartForm::GimpPalette;
    if (extension == ".csv") return ThreadChartForm::Csv;
    return std::nullopt;
}

ThreadChart ParseThreadChart(std::string_view text, ThreadChartForm form,
                             std::string_view fileName) {
    const std::string utf8 = Utf8Text(text);
    // A file named Silk.gpl gives the fallback name Silk.
    const std::string fallbackName = StripExtension(FileNamePart(std::string(fileName)));
    ThreadChart chart = form == ThreadChartForm::GimpPalette ? ParseGimpPalette(utf8, fallbackName)
                                                             : ParseCsv(utf8, fallbackName);
    // Checked after either parser, so a CSV holding only a heading, or a palette holding only
    // comments, throws here.
    if (chart.threads.empty()) throw ThreadChartError("The thread chart holds no threads");
    return chart;
}

ThreadChart ReadThreadChart(const std::string& path) {
    const auto form = ThreadChartFormOf(FileNamePart(path));
    // The form is checked before the file is read, so an unsupported name fails without opening
    // it. A file flagged tooLarge throws just like a read error.
    if (!form)
        throw ThreadChartError("A thread chart is a GIMP palette (.gpl) or a CSV file (.csv): " +
                               FileNamePart(path));
    const ReadFileResult read = ReadRegularFile(PathFromText(path), kMaxThreadChartBytes);
    if (read.error || read.tooLarge)
        throw ThreadChartError("Cannot read the thread chart " + path + ": " + read.reason());
    return ParseThreadChart(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
        *form, FileNamePart(path));
}

// Index k of the list is thread k. The 1-based PesID from AssignThreads can therefore address
// chart->threads[PesID - 1] in AddThreadMatches.
std::vector<TAlphaColor> ChartColors(const ThreadChart& chart) {
    std::vector<TAlphaColor> colors;
    colors.reserve(chart.threads.size());
    for (const ChartThread& thread : chart.threads) colors.push_back(thread.color);
    return colors;
}

ColorReplaceEntries MatchChartThreads(ColorReplaceEntries entries, const ThreadChart& chart,
                                      ThreadMatching matching) {
    // Each PesID is set to -1 before AssignThreads picks among the chart's colours, so no index
    // from the incoming entries is left to be read as a chart index.
    for (TColorReplaceEntry& entry : entries) entry.PesID = -1;
    AssignThreads(entries, ChartColors(chart), matching);
    return entries;
}

void AddThreadMatches(StitchColorList& colors, TStitchFileFormat format, const ThreadChart* chart,
                      const ColorReplaceEntries& chartMatches) {
    for (TStitchColorInfo& c : colors) {
        // machineDeltaE compares the design colour with the colour the block is stitched in; VP3
        // blocks get 0.
        c.machineDeltaE = format == sffVP3 ? 0.0 : DeltaE00(c.Orig_AColor, c.Stitch_AColor);
        // ownThread is reset first, so a block keeps none when there is no chart or when its index
        // falls outside 1 to the thread count, as -1 does.
        c.ownThread.reset();
        if (!chart) continue;
        const std::int32_t index = GetMachineColorIndex(chartMatches, c.Orig_AColor);
        if (index < 1 || index > static_cast<std::int32_t>(chart->threads.size())) continue;
        const ChartThread& thread = chart->threads[static_cast<std::size_t>(index - 1)];
        c.ownThread = OwnThread{thread.brand, thread.number, thread.name, thread.color,
                                DeltaE00(c.Orig_AColor, thread.color)};
    }
}

}  // namespace loomgate
