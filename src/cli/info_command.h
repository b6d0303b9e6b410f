// loomgate-cli --info: the footer line of the design page and the colour table.
#pragma once

#include <ostream>
#include <string>

namespace loomgate::cli {

// Reads the design, builds and counts its colour table and writes the footer text, a header
// line and one tab-separated row per used colour (palette, number, count, name) in display
// order. Throws DesignError.
void PrintDesignInfo(const std::string& path, std::ostream& out);

}  // namespace loomgate::cli
