/*
 * Checks the text helpers for a design's footer, palette label and colour table. FooterText gets
 * designs with chosen colour counts, sizes and grids, including zero, negative, tiny and infinite
 * grids. PaletteText drops standard series names, and ColorTableRows must follow the order of the
 * list it is given.
 */
#include "core/design/footer.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/design/color_table_text.h"

namespace loomgate {
namespace {

TEST(FooterText, DescribesTheDesign) {
    const struct {
        std::int32_t colors, width, height;
        double grid;
        const char* expected;
    } table[] = {
        {12, 100, 80, 2.5, "rose.csd (Colors: 12, Size: 100x80px/250x200mm, Grid: 2.5mm)"},
        {3, 60, 60, 0, "rose.csd (Colors: 3, Size: 60x60px/0x0mm, Grid: 0mm)"},  // no grid
        {1, 10, 7, 3, "rose.csd (Colors: 1, Size: 10x7px/30x21mm, Grid: 3mm)"},
        {2, 14, 15, 25.4 / 14,
         "rose.csd (Colors: 2, Size: 14x15px/26x28mm, Grid: 1.81428571428571mm)"},
        {0, 3, 1, 0.1, "rose.csd (Colors: 0, Size: 3x1px/1x1mm, Grid: 0.1mm)"},  // 0.3000...04
        {0, 3, 0, -0.1, "rose.csd (Colors: 0, Size: 3x0px/0x0mm, Grid: -0.1mm)"},
        {0, 0, 0, 1e-20, "rose.csd (Colors: 0, Size: 0x0px/0x0mm, Grid: 1e-20mm)"},
    };
    // Millimetres are size times grid, rounded up: 100 x 2.5 is 250, 14 x 25.4/14 is 25.4 and
    // shows 26, and 3 x 0.1 lies just above 0.3 and shows 1; a negative grid shows 0. The grid
    // keeps 15 significant digits, and tiny values take exponent form.
    for (const auto& row : table) {
        cscFile d;
        d.usedColors = row.colors;
        d.width = row.width;
        d.height = row.height;
        d.designGrid = row.grid;
        EXPECT_EQ(FooterText("rose.csd", d), row.expected);
    }
}

TEST(FooterText, DamagedGridValuesStillGiveText) {
    cscFile d;
    d.width = 2;
    d.height = 1;
    d.designGrid = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FooterText("a.csd", d), "a.csd (Colors: 0, Size: 2x1px/infxinfmm, Grid: infmm)");
    // 2 x 1e300 is finite and printed in full digits, so only the start of the text is compared.
    d.designGrid = 1e300;
    EXPECT_EQ(FooterText("a.csd", d).substr(0, 35), "a.csd (Colors: 0, Size: 2x1px/20000");
}

TEST(PaletteText, StandardSeriesShowOnlyThePalette) {
    const struct {
        const char* palette;
        const char* series;
        const char* expected;
    } table[] = {{"DMC", "Standard", "DMC"},    {"DMC", "STANDARD", "DMC"},
                 {"DMC", "Std", "DMC"},         {"DMC", "std", "DMC"},
                 {"DMC", "Satin", "DMC-Satin"}, {"Anchor", "Standards", "Anchor-Standards"},
                 {"DMC", "", "DMC-"},           {"", "", "-"}};
    // "Standard" and "Std" match in any letter case and show only the palette; any other series,
    // even "Standards" or an empty one, is joined with a hyphen.
    for (const auto& row : table) {
        TColorInfo c;
        c.colorPalette = row.palette;
        c.colorSeries = row.series;
        EXPECT_EQ(PaletteText(c), row.expected) << row.series;
    }
}

TEST(ColorTableRows, FollowTheListOrder) {
    TStitch model;
    TColorInfo a;
    a.colorPalette = "DMC";
    a.colorSeries = "Standard";
    a.colorID = "310";
    a.colorCount = 12;
    a.colorName = "Black";
    TColorInfo b = a;
    b.colorID = "B5200";
    b.colorCount = 3;
    b.colorName = "Snow White";
    b.colorSeries = "Satin";
    model.Colors.insert_or_assign(1, a);
    model.Colors.insert_or_assign(2, b);
    // Rows follow the order of the list, not of the colour keys; each row holds the key, the
    // palette text, the id, the count as text and the name.
    const auto rows = ColorTableRows(model, {{2, 0}, {1, 0}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ColorTableRow{2, "DMC-Satin", "B5200", "3", "Snow White"}));
    EXPECT_EQ(rows[1], (ColorTableRow{1, "DMC", "310", "12", "Black"}));
}

}  // namespace
}  // namespace loomgate
