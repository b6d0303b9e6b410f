// The one settings object: every value the program keeps between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace loomgate {

// Days since 30 December 1899 00:00; the fraction is the time of day.
using TDateTime = double;

// The bounds within which the settings page (and loomgate-cli's options) keep the hoop sides
// and the two longest-stitch limits, in millimetres.
inline constexpr double kMinHoopSideMm = 20.0;
inline constexpr double kMaxHoopSideMm = 2000.0;
inline constexpr double kMinStitchLimitMm = 3.0;
inline constexpr double kMaxStitchLimitMm = 10.0;

// The machine's sewing speed in stitches a minute, for the estimated sewing time: its default
// and the bounds the settings page and loomgate-cli keep it in.
inline constexpr std::int32_t kDefaultMachineSpeed = 600;
inline constexpr std::int32_t kMinMachineSpeed = 100;
inline constexpr std::int32_t kMaxMachineSpeed = 1500;

// The recent list holds at most this many designs, newest first.
inline constexpr int kMaxRecentDesigns = 20;
// A recent design's path longer than a path can be (in UTF-8 bytes) is no design of this
// computer: Windows paths reach 32767 UTF-16 code units, others 4096 bytes.
#if defined(_WIN32)
inline constexpr std::size_t kMaxRecentPathBytes = 3 * 32767;
#else
inline constexpr std::size_t kMaxRecentPathBytes = 4096;
#endif

// The paper the worksheet is printed on.
enum class PaperSize { A4, Letter };

// How design colours are matched to threads: "document" by a weighted RGB distance, one colour
// at a time, most used first; "perceptual" by CIEDE2000, all colours at once so that the sum of
// the differences is the smallest.
enum class ThreadMatching { Document, Perceptual };

// What the worksheet holds: everything (the overview, a sheet per piece and the placement
// templates), everything but the templates, or the templates alone.
enum class WorksheetPages { All, NoTemplates, TemplatesOnly };

struct TSettingsCore {
    std::string FLanguageCode;
    double FThreadThik = 0.3;
    double FWidthofCrosses = 3.0;
    double FHeightofCrosses = 3.0;
    bool FWriteBackStitches = true;
    bool FStitchLikeCross = true;
    bool FBackStitchesAtEnd = true;
    std::string FStyleLook = "Dark";
    bool FSmallColorTable = false;
    bool FAddFrameAround = false;
    bool FAddFrameDistance = true;
    double FMachineFrameSizeX = 130.0;
    double FMachineFrameSizeY = 180.0;
    double FMaxStitchLengthGen = 5.7;
    double FMaxStitchLengthRho = 9.0;
    std::vector<std::string> FRecentFiles;
    std::vector<std::string> FRecentThumbs;
    std::vector<TDateTime> FRecentSaveDates;
    std::vector<std::string> FRecentTitles;
    std::vector<std::int32_t> FRecentColors;
    std::vector<std::int32_t> FRecentXSizes;
    std::vector<std::int32_t> FRecentYSizes;
    std::vector<double> FRecentGridSizes;
    TDateTime FUpdateCheckerLastDateTimeChecked = 0;
    // Added after the first version's keys; a file without them keeps these defaults.
    bool FPecThumbnails = false;  // PES: the design's picture on the machine's screen
    bool FTieStitches = false;    // lock stitches at the start and end of each run
    std::int32_t FMachineSpeed = kDefaultMachineSpeed;  // stitches a minute
    // The worksheet's paper; the programs' default follows the system's country (Letter in the
    // United States and Canada), the file's value holds once it is there.
    PaperSize FPaperSize = PaperSize::A4;
    bool FWriteWorksheet = false;  // the window writes the worksheet with every run
    ThreadMatching FThreadMatching = ThreadMatching::Document;
    // The stitcher's own thread chart: a file name in the settings folder's "Thread Charts";
    // empty: none.
    std::string FThreadChart;
    WorksheetPages FWorksheetPages = WorksheetPages::All;

    TSettingsCore() = default;
    // The defaults, with the update-check date set to `now` minus 100 days.
    explicit TSettingsCore(TDateTime now) : FUpdateCheckerLastDateTimeChecked(now - 100.0) {}

    friend bool operator==(const TSettingsCore&, const TSettingsCore&) = default;
};

}  // namespace loomgate
