#include "qt/picture/stitch_preview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/plan/route_crosses.h"
#include "support/reference/grid.h"

namespace loomgate {
namespace {

using namespace testsupport;

constexpr TAlphaColor kBackground = 0x00E0E8F0u;  // a design background: alpha 0
constexpr QRgb kOpaqueBackground = 0xFFE0E8F0u;
constexpr TAlphaColor kThread = 0xFF2040C0u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

std::string Hex(QRgb v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

// `over` laid over `under` with the given opacity, per channel.
QRgb Blend(QRgb under, QRgb over, double opacity) {
    auto mix = [&](int u, int o) { return static_cast<int>(u + (o - u) * opacity + 0.5); };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)),
                mix(qBlue(under), qBlue(over)));
}

// Antialiasing and premultiplied storage round a little: allow 3 per channel.
void ExpectPixel(const QImage& image, int x, int y, QRgb expected) {
    const QRgb got = image.pixel(x, y);
    const bool close = std::abs(qRed(got) - qRed(expected)) <= 3 &&
                       std::abs(qGreen(got) - qGreen(expected)) <= 3 &&
                       std::abs(qBlue(got) - qBlue(expected)) <= 3 && qAlpha(got) == 255;
    EXPECT_TRUE(close) << "pixel (" << x << ", " << y << ") is " << Hex(got) << ", expected "
                       << Hex(expected);
}

TEST(StitchPreview, SizedAt32PixelsPerCellAndClearedOpaque) {
    StitchPreview preview;
    int repaints = 0;
    preview.setRepaintHandler([&] { ++repaints; });
    preview.ImagePreviewSetSize(3, 2, false, kBackground);
    EXPECT_EQ(preview.image().size(), QSize(96, 64));
    EXPECT_GE(repaints, 1);
    ExpectPixel(preview.image(), 0, 0, kOpaqueBackground);
    ExpectPixel(preview.image(), 95, 63, kOpaqueBackground);
    preview.ImagePreviewSetSize(3, 2, true, kBackground);
    EXPECT_EQ(preview.image().size(), QSize(64, 96));
    preview.ImagePreviewSetSize(0, 2, false, kBackground);
    EXPECT_TRUE(preview.image().isNull());
    preview.PreviewStitch(4, 4, kThread);  // nothing to draw on, but the point moves
    EXPECT_EQ(preview.lastPoint(), QPoint(4, 4));
}

TEST(StitchPreview, SingleCellShowsStitchesRingsAndRunMarkers) {
    StitchPreview preview;
    preview.ImagePreviewSetSize(1, 1, false, kBackground);
    StitchPlan plan;
    RoutingContext ctx(plan, &preview);
    RouteCrosses(ctx, {{1}}, {}, kThread);
    const QImage& image = preview.image();
    ASSERT_EQ(image.size(), QSize(32, 32));

    ExpectPixel(image, 1, 1, kWhite);  // start and end dot at (0, 0)
    // Pixel centres lie at +0.5; the opaque rings (radius 4, pen 10) cover 1 to 9 pixels out.
    ExpectPixel(image, 20, 16, kThread);  // ring around the centre stitch end (16, 16)
    ExpectPixel(image, 5, 5, kThread);    // ring around the last stitch end (0, 0)
    ExpectPixel(image, 31, 1, kThread);   // ring at (32, 0)
    // On the diagonal between the rings: two stitch lines at opacity 0.3.
    ExpectPixel(image, 8, 8, Blend(kOpaqueBackground, kThread, 1.0 - 0.7 * 0.7));
    ExpectPixel(image, 16, 3, kOpaqueBackground);  // between the diagonals: untouched
    EXPECT_EQ(preview.lastPoint(), QPoint(0, 0));
}

TEST(StitchPreview, MarkerIsAWhiteDotInAFaintRing) {
    StitchPreview preview;
    preview.ImagePreviewSetSize(2, 2, false, kBackground);
    preview.PreviewJump(4, 4);
    preview.PreviewMarkStart(kThread);
    const QImage& image = preview.image();
    ExpectPixel(image, 32, 32, kWhite);
    ExpectPixel(image, 32 + 2, 32 - 2, kWhite);
    // Radius 2 ring of a 10-pixel pen: covers out to 7 pixels at opacity 0.1.
    ExpectPixel(image, 32 + 6, 32, Blend(kOpaqueBackground, kThread, 0.1));
    ExpectPixel(image, 32 + 12, 32, kOpaqueBackground);
}

TEST(StitchPreview, JumpsAreThinAndStartFromTheLastPointOfThePlanBefore) {
    StitchPreview preview;
    preview.ImagePreviewSetSize(4, 4, false, kBackground);
    preview.PreviewJump(16, 2);  // from (0, 0): a thin line to pixel (128, 16)
    auto darkened = [&](int x, int y) {
        const QRgb p = preview.image().pixel(x, y);
        return qRed(p) < qRed(kOpaqueBackground) && qBlue(p) < qBlue(kOpaqueBackground) &&
               qRed(p) > qRed(kOpaqueBackground) - 0x20;
    };
    EXPECT_TRUE(darkened(64, 7) || darkened(64, 8));
    ExpectPixel(preview.image(), 64, 20, kOpaqueBackground);

    // A new plan clears the picture but keeps the last point.
    preview.ClearStitchPreview(kBackground);
    ExpectPixel(preview.image(), 64, 8, kOpaqueBackground);
    EXPECT_EQ(preview.lastPoint(), QPoint(16, 2));
    preview.PreviewJump(0, 2);  // from (128, 16) to (0, 16)
    EXPECT_TRUE(darkened(64, 15) || darkened(64, 16));
    ExpectPixel(preview.image(), 64, 8, kOpaqueBackground);
}

}  // namespace
}  // namespace loomgate
