/*
 * Builds the text cells of the colour table. Each list entry's colour is looked up in the model
 * and becomes one row of palette, number, count and name, with PaletteText joining palette and
 * series.
 */
#include "core/design/color_table_text.h"

namespace loomgate {
namespace {

// Only A-Z are folded, so any other byte must match exactly.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::string PaletteText(const TColorInfo& color) {
    const std::string series = AsciiLower(color.colorSeries);
    if (series == "standard" || series == "std") return color.colorPalette;
    return color.colorPalette + "-" + color.colorSeries;
}

std::vector<ColorTableRow> ColorTableRows(const TStitch& model, const ColorSymbolList& list) {
    std::vector<ColorTableRow> rows;
    rows.reserve(list.size());
    for (const auto& entry : list) {
        const TColorInfo* info = model.Colors.find(entry.Color);
        if (!info) continue;
        rows.push_back({entry.Color, PaletteText(*info), info->colorID,
                        std::to_string(info->colorCount), info->colorName});
    }
    return rows;
}

}  // namespace loomgate
