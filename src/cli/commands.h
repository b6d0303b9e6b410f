// What loomgate-cli does with a parsed command line.
#pragma once

#include <exception>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/stop_signals.h"
#include "core/convert/thread_chart.h"
#include "core/run/batch_run.h"
#include "qt/design/open_design.h"

namespace loomgate::cli {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A failure as main reports it: the exit status and the message after "loomgate-cli: ".
struct Failure {
    int status = kExitFailure;
    std::string message;
};
Failure DescribeFailure(std::exception_ptr failure);

// The settings of a conversion: --config FILE, else the user's Config.cfg when it exists (read
// only; one that cannot be used is reported on `err` and the defaults are used), else the
// built-in defaults; the options over them.
TSettingsCore ConversionSettings(const CliOptions& options, std::ostream& err);

// One design converted with those settings: the exit status, and the run's result when it
// gave one. Prints what RunConversion prints.
struct Conversion {
    int status = 0;
    std::optional<RunDescription> run;
    GenerationResult result;
};
Conversion ConvertDesign(const CliOptions& options, const TSettingsCore& settings,
                         const OpenedDesign& opened, TemporaryFiles& temporaryFiles,
                         const StopSignals& stop, std::ostream& out, std::ostream& err,
                         const ThreadChart* threadChart = nullptr);

// The stitcher's thread chart of a conversion: --threads FILE, else the chart the settings
// choose (kept in the folder of the settings file read); empty when neither names one. Throws
// ThreadChartError for a chart that cannot be read.
std::optional<ThreadChart> ConversionThreadChart(const CliOptions& options,
                                                 const TSettingsCore& settings);

// Converts the design; returns the exit status. A piece whose plan fails ends the run with
// GenerationError; any other failure throws too.
int RunConversion(const CliOptions& options, const OpenedDesign& opened,
                  TemporaryFiles& temporaryFiles, const StopSignals& stop, std::ostream& out,
                  std::ostream& err);

// Several designs, or folders of them: each converted as RunConversion would, --jobs at a time;
// everything printed in the order the designs were given, then a table of them all (or, with
// --json, one document). Returns the exit status.
int RunBatch(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace loomgate::cli
