/*
 * Takes the area's most frequent colour as the background. Among the other colours with at least
 * minimumPixels pixels, it picks the one with the highest contrast ratio against that background.
 */
#include "support_qt/text_contrast.h"

#include <QHash>

#include "qt/picture/symbol_font.h"

namespace loomgate::testsupport {

TextContrast MeasureTextContrast(const QImage& picture, const QRect& area, int minimumPixels) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Alpha is forced opaque so equal colours share one count; the intersection skips any part
        // of the area outside the picture.
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[line[x] | 0xFF000000u];
    }
    TextContrast result;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // When two colours have equal counts, the first one in the hash's unordered iteration
        // wins.
        if (it.value() <= most) continue;
        most = it.value();
        result.background = it.key();
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == result.background || it.value() < minimumPixels) continue;
        const double ratio = ContrastRatio(it.key(), result.background);
        // Only a ratio above the starting 1.0 is taken, so a single-colour or empty area returns
        // textPixels 0.
        if (ratio <= result.ratio) continue;
        result.ratio = ratio;
        result.text = it.key();
        result.textPixels = it.value();
    }
    return result;
}

}  // namespace loomgate::testsupport
