// What loomgate-cli does with a parsed command line.
#pragma once

#include <iosfwd>

#include "cli/options.h"
#include "cli/stop_signals.h"
#include "qt/design/open_design.h"

namespace loomgate::cli {

// Converts the design; returns the exit status. A piece whose plan fails ends the run with
// GenerationError; any other failure throws too.
int RunConversion(const CliOptions& options, const OpenedDesign& opened,
                  TemporaryFiles& temporaryFiles, const StopSignals& stop, std::ostream& out,
                  std::ostream& err);

}  // namespace loomgate::cli
