// The texts of the colour table's rows, as the design page and loomgate-cli show them.
#pragma once

#include <string>
#include <vector>

#include "core/design/design.h"

namespace loomgate {

// The palette column: colorPalette alone when the series is "standard" or "std" in any case,
// otherwise colorPalette, "-" and colorSeries.
std::string PaletteText(const TColorInfo& color);

struct ColorTableRow {
    TAlphaColor color = 0;
    std::string palette;
    std::string number;
    std::string count;
    std::string name;
    friend bool operator==(const ColorTableRow&, const ColorTableRow&) = default;
};

// One row per entry of the list, in its order; entries whose colour is missing from the
// model are left out.
std::vector<ColorTableRow> ColorTableRows(const TStitch& model, const ColorSymbolList& list);

}  // namespace loomgate
