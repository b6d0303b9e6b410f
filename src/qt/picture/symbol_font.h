// The font the colour symbols are drawn with, and a symbol colour that stays readable on its
// colour.
#pragma once

#include <QFont>
#include <QRgb>
#include <QString>

namespace loomgate {

inline constexpr char kSymbolFontFamily[] = "KestrunArtSymbols200";
// Used for characters the named family does not have (and for the family itself when it is
// not installed).
inline constexpr char kSymbolFallbackFamily[] = "DejaVu Sans";

// Registers the symbol font shipped with the program under kSymbolFontFamily, once. Returns
// whether the family is available.
bool RegisterSymbolFont();

// A font of `family` (kSymbolFontFamily when empty) falling back to kSymbolFallbackFamily.
QFont SymbolFont(const QString& family);

// Whether the symbol font of `family` (as SymbolFont makes it: the family, then the fallback
// family) has a glyph for `code`.
bool SymbolFontHas(const QString& family, char32_t code);

// The symbol shown for the colour at `position` (0-based, display order) when the font lacks its
// own: "A" to "Z", then "AA", "AB" ... (distinct for every colour).
QString FallbackSymbol(int position);

// The WCAG contrast ratio of two opaque colours (1 to 21).
double ContrastRatio(QRgb a, QRgb b);

// `symbol` when it stands out from `cell` (a contrast ratio of at least 3), else black or white,
// whichever stands out more.
QRgb ReadableSymbolColor(QRgb symbol, QRgb cell);

}  // namespace loomgate
