/*
 * Prints a design's footer text, then a tab-separated header and one row per colour from
 * ColorTableRows, then each of the opened design's notes on its own "Note:" line.
 */
#include "cli/info_command.h"

#include <filesystem>

#include "core/design/color_table_text.h"
#include "core/design/footer.h"

namespace loomgate::cli {

void PrintDesignInfo(const OpenedDesign& opened, std::ostream& out) {
    out << FooterText(opened.path.filename().string(), opened.design) << '\n';
    out << "Palette\tNumber\tCount\tName\n";
    for (const auto& row : ColorTableRows(opened.model, opened.colors)) {
        out << row.palette << '\t' << row.number << '\t' << row.count << '\t' << row.name << '\n';
    }
    for (const std::string& note : opened.notes) out << "Note: " << note << '\n';
}

}  // namespace loomgate::cli
