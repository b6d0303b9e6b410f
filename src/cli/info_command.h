// loomgate-cli --info: the footer line of the design page and the colour table.
#pragma once

#include <ostream>

#include "cli/commands.h"

namespace loomgate::cli {

// Writes the footer text, a header line and one tab-separated row per used colour (palette,
// number, count, name) in display order.
void PrintDesignInfo(const OpenedDesign& opened, std::ostream& out);

}  // namespace loomgate::cli
