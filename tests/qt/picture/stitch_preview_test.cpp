#include "qt/picture/stitch_preview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/plan/route_crosses.h"
#include "support/reference/grid.h"
#include "support_qt/picture_compare.h"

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

// The speed-up of the preview rests on this rule: a ring, a marker, a stitch line or a jump
// copied from its stamp gives the same pixels as the shape drawn directly with the painter. A
// picture of a real piece's size spans coordinates of every order of magnitude up to 2048,
// where the rasterizer rounds differently; shapes lie on and across the powers of two, the
// picture's edges, over each other and over translucent lines of other colours. Lines and jumps
// of many vectors come again and again (their stamps are made from the second time). One pair of
// canvases is drawn at every scale in turn, as the pieces of a run are.
TEST(PreviewStamps, ShapesFromStampsEqualShapesDrawnDirectly) {
    PreviewCanvas stamped;
    PreviewCanvas direct;
    direct.setStampsEnabled(false);
    const TAlphaColor colors[] = {kThread,     0xFFC03010u, 0xFF10A020u, 0xFFFFFFFFu, 0xFF000000u,
                                  0xFF7F7F80u, 0xFF123456u, 0xFFFEDCBAu, 0xFF010203u, 0xFFE0E8F0u};
    // Short and long stitch lines, and some too long for stamps.
    const QPoint vectors[] = {{4, 4},   {-4, 4}, {4, -4},   {-4, -4}, {4, 0},   {0, -4},
                              {2, 2},   {-2, 0}, {0, 0},    {8, 8},   {-8, 3},  {9, 0},
                              {1, -7},  {12, 5}, {12, 12},  {-4, 12}, {0, -12}, {16, -16},
                              {-16, 9}, {13, 0}, {-9, -16}, {17, 3},  {3, -24}};
    const QPoint jumps[] = {{2, 0},   {-8, 2},   {12, 0},  {0, 0},  {-4, 2}, {16, 16},
                            {-16, 7}, {5, -16},  {1, 1},   {0, 9},  {-3, 0}, {11, -13},
                            {20, -4}, {-17, 40}, {33, 15}, {0, -2}, {7, 7},  {-15, -15}};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % n);
    };
    for (const int scale : {8, 7, 6, 5, 4, 3, 2, 1}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // 43 x 66 cells at 8 pixels a sub-unit, about as many pixels at the smaller scales.
        const int width = 43 * 32 / scale;
        const int height = 66 * 32 / scale;
        const QSize size(width * scale, height * scale);
        stamped.reset(size, scale, kOpaqueBackground);
        direct.reset(size, scale, kOpaqueBackground);
        QPoint last(0, 0);
        // A picture handed out halfway stays as it was while both canvases draw on.
        QImage halfwayStamped;
        QImage halfwayDirect;
        for (int i = 0; i < 6000; ++i) {
            if (i == 3000) {
                halfwayStamped = stamped.image();
                halfwayDirect = direct.image().copy();
            }
            const TAlphaColor color = colors[(i / 300) % std::size(colors)];  // runs of one color
            // Points all over, and along the edges and the powers of two (16, 32, ... pixels).
            QPoint to(next(width + 1), next(height + 1));
            if (i % 7 == 0) to.setX((1 << next(12)) / scale);
            if (i % 13 == 0) to.setY((1 << next(12)) / scale);
            if (i % 11 == 0) to.setY(next(2) == 0 ? 0 : height);
            if (i % 17 == 0) to.setX(next(2) == 0 ? 0 : width);  // corners too, with the above
            if (i % 19 == 0) to.setX(next(2) == 0 ? 1 : width - 1);
            if (i % 50 == 0) {
                stamped.jump(last, to);
                direct.jump(last, to);
                stamped.mark(to, color);
                direct.mark(to, color);
            } else if (i % 4 == 0) {
                const QPoint from = to - jumps[next(std::size(jumps))];
                stamped.jump(from, to);
                direct.jump(from, to);
            } else {
                const QPoint from = to - vectors[next(std::size(vectors))];
                stamped.stitch(from, to, color);
                direct.stitch(from, to, color);
            }
            last = to;
        }
        EXPECT_GT(stamped.jumpStampCount(), 0u);
        const testsupport::PictureDifference d =
            testsupport::ComparePictures(stamped.image(), direct.image());
        ASSERT_TRUE(d.sameSize);
        EXPECT_EQ(d.differing, 0) << "largest difference " << d.maxLevel;
        const testsupport::PictureDifference halfway =
            testsupport::ComparePictures(halfwayStamped, halfwayDirect);
        EXPECT_EQ(halfway.differing, 0) << "largest difference " << halfway.maxLevel;
        EXPECT_GT(testsupport::ComparePictures(halfwayStamped, stamped.image()).differing, 0);
    }
}

struct ScaleCase {
    int widthCells;
    int heightCells;
    int scale;
};

class PreviewScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// 32 pixels per cell while the picture stays within 64 megapixels, else the largest smaller whole
// number of pixels per sub-unit that fits, else none.
TEST_P(PreviewScaleTest, LargestWholeScaleWithin64Megapixels) {
    const ScaleCase c = GetParam();
    EXPECT_EQ(PreviewCanvas::scaleFor(c.widthCells, c.heightCells), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PreviewScaleTest,
    ::testing::Values(ScaleCase{43, 60, 8}, ScaleCase{1, 1, 8},
                      ScaleCase{250, 250, 8},    // 8000 x 8000: exactly 64 000 000 pixels
                      ScaleCase{250, 251, 7},    // one row more: 7000 x 7028
                      ScaleCase{285, 285, 7},    // 7980 x 7980
                      ScaleCase{286, 286, 6},    // 8008 x 8008 at 7 is too many
                      ScaleCase{4000, 250, 2},   // 32 000 x 2000
                      ScaleCase{2000, 2000, 1},  // 8000 x 8000 at 1 pixel a sub-unit
                      ScaleCase{100000, 2, 4},   // 1 600 000 x 32 pixels
                      ScaleCase{2001, 2000, 0}, ScaleCase{20000, 20000, 0}));

TEST(StitchPreview, PieceTooLargeForAnyScaleHasNoPictureButKeepsTheLastPoint) {
    StitchPreview preview;
    preview.ImagePreviewSetSize(2001, 2000, false, kBackground);
    EXPECT_EQ(preview.scale(), 0);
    EXPECT_TRUE(preview.image().isNull());
    preview.PreviewJump(3, 5);
    preview.PreviewMarkStart(kThread);
    preview.PreviewStitch(7, 9, kThread);
    EXPECT_EQ(preview.lastPoint(), QPoint(7, 9));
    preview.ImagePreviewSetSize(2, 1, false, kBackground);  // the next piece has a picture again
    EXPECT_EQ(preview.scale(), 8);
    EXPECT_EQ(preview.image().size(), QSize(64, 32));
}

// Below 8 pixels a sub-unit the pens and radii shrink in proportion: the white dot of a marker
// has radius 4 at scale 8 and 2 at scale 4.
TEST(PreviewCanvas, PensAndRadiiInProportionToTheScale) {
    EXPECT_DOUBLE_EQ(PreviewCanvas::stitchWidth(7), 8.75);
    EXPECT_DOUBLE_EQ(PreviewCanvas::jumpWidth(4), 0.5);
    EXPECT_DOUBLE_EQ(PreviewCanvas::dotRadius(6), 3.0);
    EXPECT_DOUBLE_EQ(PreviewCanvas::ringRadius(2), 0.5);
    for (const int scale : {8, 4}) {
        PreviewCanvas canvas;
        canvas.reset(QSize(160, 160), scale, kOpaqueBackground);
        const QPoint at(80 / scale, 80 / scale);  // pixel (80, 80)
        canvas.mark(at, kThread);
        const QImage& image = canvas.image();
        ExpectPixel(image, 80, 80, kWhite);
        // pixel (82, 80) has its centre 2.5 pixels from the point: inside the dot of radius 4,
        // outside the dot of radius 2 (there the faint ring shows).
        if (scale == 8) {
            ExpectPixel(image, 82, 80, kWhite);
        } else {
            EXPECT_LT(qRed(image.pixel(82, 80)), 0xF8) << Hex(image.pixel(82, 80));
        }
        ExpectPixel(image, 80 + 2 * scale, 80, kOpaqueBackground);  // beyond the ring's pen
    }
}

}  // namespace
}  // namespace loomgate
