/*
 * Puts the shipped symbol font into Qt's font database once, builds fonts that fall back to a
 * second family, and checks which family really has a glyph. It also picks symbol colours by WCAG
 * relative luminance, switching to black or white below a contrast ratio of 3.
 */
#include "qt/picture/symbol_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace loomgate {

namespace {

constexpr double kMinimumSymbolContrast = 3.0;

// Undoes the sRGB transfer curve: linear below 0.04045, else a 2.4 power.
double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb color) {
    return 0.2126 * Channel(qRed(color)) + 0.7152 * Channel(qGreen(color)) +
           0.0722 * Channel(qBlue(color));
}

bool LoadShippedFont() {
    QFile file(QStringLiteral(":/fonts/KestrunArtSymbols200.ttf"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(
                          QString::fromLatin1(kSymbolFontFamily));
}

}  // namespace

bool RegisterSymbolFont() {
    // A function-local static: the lookup or load runs only on the first call, and its outcome is
    // kept even when it failed.
    static const bool registered =
        QFontDatabase::hasFamily(QString::fromLatin1(kSymbolFontFamily)) || LoadShippedFont();
    return registered;
}

QFont SymbolFont(const QString& family) {
    QFont font;
    font.setFamilies({family.isEmpty() ? QString::fromLatin1(kSymbolFontFamily) : family,
                      QString::fromLatin1(kSymbolFallbackFamily)});
    font.setBold(false);
    font.setItalic(false);
    return font;
}

bool SymbolFontHas(const QString& family, char32_t code) {
    // Checks the family first, then the fallback, in the order SymbolFont gives them.
    for (const QString& name : SymbolFont(family).families()) {
        QFont font(name);
        font.setPixelSize(22);
        const QRawFont raw = QRawFont::fromFont(font);
        // A family that is not installed comes back as another one: that does not count.
        if (raw.isValid() && raw.familyName().compare(name, Qt::CaseInsensitive) == 0 &&
            raw.supportsCharacter(code))
            return true;
    }
    return false;
}

QString FallbackSymbol(int position) {
    QString text;
    // Bijective base 26 with letters prepended: position 0 gives n 1 and "A"; position 26 gives n
    // 27, first (27-1)%26 = 0 for "A", then n 1 for another "A", so "AA". Negative positions count
    // as 0.
    for (int n = std::max(position, 0) + 1; n > 0; n = (n - 1) / 26)
        text.prepend(QChar(u'A' + (n - 1) % 26));
    return text;
}

double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Lighter over darker, each plus 0.05: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb ReadableSymbolColor(QRgb symbol, QRgb cell) {
    if (ContrastRatio(symbol, cell) >= kMinimumSymbolContrast) return symbol | 0xFF000000u;
    constexpr QRgb black = 0xFF000000u, white = 0xFFFFFFFFu;
    // On a tie, black wins.
    return ContrastRatio(black, cell) >= ContrastRatio(white, cell) ? black : white;
}

}  // namespace loomgate
