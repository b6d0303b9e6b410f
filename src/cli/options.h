// Command-line options of loomgate-cli.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/settings/settings_core.h"
#include "core/util/loomgate_error.h"

namespace loomgate::cli {

// A command line that cannot be understood; main reports it with exit status 2.
class UsageError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

// The most designs --jobs converts at a time.
inline constexpr int kMaxJobs = 256;

struct HoopSize {
    double width = 0;   // millimetres
    double height = 0;  // millimetres
    friend bool operator==(const HoopSize&, const HoopSize&) = default;
};

// Everything the command line says. Unset optionals keep the value of the settings file.
struct CliOptions {
    bool help = false;     // -h, --help
    bool version = false;  // --version
    bool info = false;     // --info: print the design's summary and colour table
    // The positional arguments: design files, and folders whose designs are converted.
    std::vector<std::string> designs;
    bool recursive = false;   // -r, --recursive: the designs of subfolders too
    std::optional<int> jobs;  // -j, --jobs N: designs converted at a time (default: the cores)

    // Conversion.
    std::optional<TStitchFileFormat> format;  // -f, --format pes|jef|vp3|dst|exp|xxx|pec
    std::optional<double> crossSize;          // --cross-size MM
    std::optional<HoopSize> hoop;             // --hoop WxH (millimetres)
    bool rotateLeft = false;                  // --rotate-left
    std::optional<bool> frame;                // --frame / --no-frame
    std::optional<bool> frameDistance;        // --frame-distance / --no-frame-distance
    std::optional<bool> specialStitches;      // --special-stitches / --no-special-stitches
    std::optional<double> maxStitch;          // --max-stitch MM
    std::optional<double> maxRhodes;          // --max-rhodes MM
    std::optional<bool> pecThumbnails;        // --pec-thumbnails / --no-pec-thumbnails
    std::optional<bool> tieStitches;          // --tie-stitches / --no-tie-stitches
    std::optional<int> speed;                 // --speed N (stitches a minute)
    bool worksheet = false;                   // --worksheet: NAME_Worksheet.pdf after the pieces
    std::optional<PaperSize> paper;           // --paper a4|letter
    // --worksheet-pages all|no-templates|templates-only
    std::optional<WorksheetPages> worksheetPages;
    std::optional<ThreadMatching> threadMatching;  // --thread-matching document|perceptual
    std::optional<std::string> threads;            // --threads FILE: the stitcher's chart
    bool json = false;                             // --json: the run's summary as JSON on stdout
    std::optional<std::string> configFile;         // --config FILE
    std::optional<std::string> outputDir;          // -o, --output-dir DIR
    bool noPreview = false;                        // --no-preview
    bool dumpPlan = false;                         // --dump-plan
    bool quiet = false;                            // -q, --quiet
};

// Parses the arguments after the program name. Options take their value as the next argument
// or after "=" ("--format=pes"); "--" ends the options. Throws UsageError.
CliOptions ParseOptions(std::span<const std::string> args);

// The text --help prints.
std::string HelpText();

// The options that change a setting, over `settings` (those of the settings file); the others
// leave the settings as they are.
void ApplyOptions(const CliOptions& options, TSettingsCore& settings);

}  // namespace loomgate::cli
