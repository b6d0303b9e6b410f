// How readable a text is in a picture of it: the contrast of the text's colour against the
// background it is drawn on, measured on the picture's pixels (the WCAG contrast ratio; 4.5 : 1
// is the least for normal text).
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

namespace loomgate::testsupport {

struct TextContrast {
    QRgb background = 0;  // the colour most pixels of the area have
    QRgb text = 0;        // the text's colour (see MeasureTextContrast)
    int textPixels = 0;   // how many pixels have it (0: no text found)
    double ratio = 1.0;   // contrast of text against background, 1 to 21
};

// The text in `area` of `picture`. The background is the area's most frequent colour. Glyphs are
// smoothed at their edges, but their stems are drawn in the text's own colour: the text is the
// colour, of those at least `minimumPixels` pixels have, that stands out most from the
// background.
TextContrast MeasureTextContrast(const QImage& picture, const QRect& area, int minimumPixels = 4);

}  // namespace loomgate::testsupport
