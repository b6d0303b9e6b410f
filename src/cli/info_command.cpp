#include "cli/info_command.h"

#include <filesystem>

#include "core/design/color_table_text.h"
#include "core/design/color_usage.h"
#include "core/design/design_reader.h"
#include "core/design/footer.h"

namespace loomgate::cli {

void PrintDesignInfo(const std::string& path, std::ostream& out) {
    TStitch model;
    model.ffilename = path;
    DesignPictures pictures;
    cscFile design = ReadDesignFile(path, model, pictures);
    BuildColorTable(design, model);
    ColorSymbolList colors;
    CountColorUsage(design, model, colors);

    out << FooterText(std::filesystem::path(path).filename().string(), design) << '\n';
    out << "Palette\tNumber\tCount\tName\n";
    for (const auto& row : ColorTableRows(model, colors)) {
        out << row.palette << '\t' << row.number << '\t' << row.count << '\t' << row.name << '\n';
    }
}

}  // namespace loomgate::cli
