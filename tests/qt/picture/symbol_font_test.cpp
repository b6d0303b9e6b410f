/*
 * Checks that ReadableSymbolColor keeps a symbol's own colour when it contrasts enough with its
 * cell and otherwise returns black or white, that ContrastRatio runs from 1 for equal colours to
 * 21 for black on white, and that SymbolFont puts the named family, or a default one for an empty
 * name, ahead of a fallback family.
 */
#include "qt/picture/symbol_font.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

namespace loomgate {
namespace {

// One parameter row; its name becomes the test's suffix through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct SymbolCase {
    const char* name;
    QRgb symbol;
    QRgb cell;
    QRgb expected;
};

class ReadableSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(ReadableSymbols, ColorStandsOutFromTheCell) {
    const SymbolCase& c = GetParam();
    const QRgb shown = ReadableSymbolColor(c.symbol, c.cell);
    EXPECT_EQ(shown, c.expected);
    // Besides the exact colour, every row must reach at least 3:1 against its cell.
    EXPECT_GE(ContrastRatio(shown, c.cell), 3.0);
}

// In the grey row the symbol's own grey is too close to the cell, and black beats white against
// 0x909090, so black is expected.
INSTANTIATE_TEST_SUITE_P(
    Colors, ReadableSymbols,
    ::testing::Values(
        SymbolCase{"OwnColourKept", 0xFF000000, 0xFFFFFF00, 0xFF000000},
        SymbolCase{"OwnWhiteKeptOnNavy", 0xFFFFFFFF, 0xFF000080, 0xFFFFFFFF},
        SymbolCase{"BlackOnBlackBecomesWhite", 0xFF000000, 0xFF000000, 0xFFFFFFFF},
        SymbolCase{"BlackOnDarkRedBecomesWhite", 0xFF000000, 0xFF600000, 0xFFFFFFFF},
        SymbolCase{"WhiteOnSnowBecomesBlack", 0xFFFFFFFF, 0xFFF8F8F8, 0xFF000000},
        SymbolCase{"NoSymbolColourOnYellowBecomesBlack", 0x00000000, 0xFFFFE000, 0xFF000000},
        SymbolCase{"GreyOnGreyPicksTheBetterOne", 0xFF808080, 0xFF909090, 0xFF000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadableSymbols, ContrastRatioEnds) {
    EXPECT_NEAR(ContrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFF123456, 0xFF123456), 1.0, 1e-9);
}

TEST(SymbolFontFamily, NamedFamilyFirstThenTheFallback) {
    EXPECT_EQ(SymbolFont(QString()).families(),
              QStringList({"KestrunArtSymbols200", "DejaVu Sans"}));
    EXPECT_EQ(SymbolFont("Arial").families(), QStringList({"Arial", "DejaVu Sans"}));
}

}  // namespace
}  // namespace loomgate
