// What loomgate-cli does with a parsed command line.
#pragma once

#include <iosfwd>
#include <string>

#include "cli/options.h"
#include "core/design/design.h"
#include "core/design/design_reader.h"

namespace loomgate::cli {

// A design opened as the window opens it: read, colour table built and counted.
struct OpenedDesign {
    std::string path;  // the design file read (for an .xml document: the file unpacked from it)
    cscFile design;
    TStitch model;
    ColorSymbolList colors;
    DesignPictures pictures;
};

// An .xml document is first unpacked beside itself with "_FromXML" in the name.
OpenedDesign OpenDesign(const std::string& path);

// Converts the design; returns the exit status. Messages of the plan driver go to `err`
// and the run goes on; a failure throws.
int RunConversion(const CliOptions& options, const OpenedDesign& opened, std::ostream& out,
                  std::ostream& err);

}  // namespace loomgate::cli
