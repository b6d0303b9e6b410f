// The stitcher's own thread chart: the threads of the brand they sew with (brand, number, name
// and colour), read from a GIMP palette (".gpl", as many embroidery programs export their thread
// charts) or from a plain CSV file of brand, number, name and hex colour. Each machine colour is
// then shown with the chart's closest thread beside the design's floss.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/color_matching.h"
#include "core/convert/machine_colors.h"
#include "core/util/loomgate_error.h"

namespace loomgate {

// A chart that cannot be read: its text says why (with the line, where there is one).
class ThreadChartError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

struct ChartThread {
    std::string brand;
    std::string number;
    std::string name;
    TAlphaColor color = 0;  // 0xFFRRGGBB
    friend bool operator==(const ChartThread&, const ChartThread&) = default;
};

struct ThreadChart {
    std::string name;  // the palette's "Name:", the CSV's brands, else the file's name
    std::vector<ChartThread> threads;
    friend bool operator==(const ThreadChart&, const ThreadChart&) = default;
};

// A chart file is read only up to this size, and holds at most this many threads.
inline constexpr std::uintmax_t kMaxThreadChartBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxChartThreads = 20000;

enum class ThreadChartForm { GimpPalette, Csv };

// The form a file name stands for by its extension (".gpl" or ".csv", letter case ignored).
std::optional<ThreadChartForm> ThreadChartFormOf(std::string_view fileName);

// The chart in `text` (UTF-8; a byte order mark is skipped, text that is not UTF-8 is read as
// Windows-1252). `fileName` names the chart when the file does not (its name without folder
// and extension).
//
// GIMP palette: the first line "GIMP Palette"; then "Name: ..." (the chart's name and the
// threads' brand), "Columns: N" and "#" comments may come; every other line that is not empty
// is a colour: red, green and blue (0 to 255) and the thread's text, whose last word is its
// number when it holds a digit ("Sugar Pink 1624").
//
// CSV: one thread a line: brand, number, name, colour ("#RRGGBB" or "RRGGBB"), separated by
// commas (or semicolons, when the first line has no comma); fields may be quoted ("..." with ""
// for a quote). A first line whose colour field is a word ("color") is a heading.
//
// Throws ThreadChartError for a chart that cannot be used as a whole: the first damaged line
// with its number, or a chart without threads or with more than kMaxChartThreads.
ThreadChart ParseThreadChart(std::string_view text, ThreadChartForm form,
                             std::string_view fileName);

// Reads the chart file at `path` (text as core/util/file_names.h says): a regular file of at most
// kMaxThreadChartBytes with a ".gpl" or ".csv" name. Throws ThreadChartError.
ThreadChart ReadThreadChart(const std::string& path);

// The colours of the chart's threads, in its order.
std::vector<TAlphaColor> ChartColors(const ThreadChart& chart);

// The threads the stitcher loads for the design colours of `entries` (their amounts decide as
// in AssignThreads): the entries again, each PesID a 1-based index into the chart's threads.
ColorReplaceEntries MatchChartThreads(ColorReplaceEntries entries, const ThreadChart& chart,
                                      ThreadMatching matching);

// Fills the matches of every colour block: machineDeltaE (for PES and JEF; 0 for VP3) and,
// with a chart, ownThread from `chartMatches` (MatchChartThreads of the run's design colours).
void AddThreadMatches(StitchColorList& colors, TStitchFileFormat format, const ThreadChart* chart,
                      const ColorReplaceEntries& chartMatches);

}  // namespace loomgate
