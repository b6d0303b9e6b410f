/*
 * Tests the stamp blit, in which MakeStampRuns describes a premultiplied stamp as StampRuns and
 * BlendStamp writes those runs into a target at a point. The runs hold groups of four opaque
 * pixels to copy, groups of blendWidth pixels to blend with per-pixel weights, and single pixels
 * to blend. Random stamps and targets from a fixed-seed mt19937 are blitted and compared pixel for
 * pixel with QPainter::drawImage on each forced BlitPath, while ExpectSoundGroups checks the
 * structure each StampRuns must have. A forced path stays set until set back, so BlitPathScope
 * restores BlitPath::Best on leaving. Other tests check the grouping on hand-made rows, runs
 * recoloured from a white mask by RecoloredStampRuns, conversion from other formats, and null runs
 * for null or very wide stamps.
 */
#include "qt/picture/stamp_blit.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace loomgate {
namespace {

// Eight uppercase hex digits, AARRGGBB, for readable failure messages.
std::string Hex(QRgb v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

// A valid premultiplied pixel of alpha `a`: no channel above a.
QRgb Premultiplied(std::mt19937& random, int a) {
    // With alpha 0 every channel must be 0, so transparent has only one valid value.
    if (a == 0) return 0;
    // Channels are drawn from 0 to a so none exceeds alpha, as premultiplied storage requires.
    std::uniform_int_distribution<int> channel(0, a);
    return qRgba(channel(random), channel(random), channel(random), a);
}

enum class StampKind {
    Mixed,        // stretches of transparent, opaque (one color or several) and translucent
    Translucent,  // every pixel translucent
    OneColor,     // opaque, all one color, in a transparent frame
    Ring,         // an antialiased ring drawn with a 10-pixel pen, as the preview's rings
    Line,         // an antialiased translucent line, as the preview's stitch lines
};

QImage MakeStamp(StampKind kind, QSize size, std::mt19937& random) {
    // The premultiplied format lets rows from scanLine be written as QRgb values directly.
    QImage stamp(size, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    // The range 1 to 254 leaves out 0 and 255, so these pixels are strictly translucent.
    std::uniform_int_distribution<int> translucent(1, 254);
    switch (kind) {
        case StampKind::Mixed:
            for (int y = 0; y < size.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(stamp.scanLine(y));
                // x advances in the inner loop, which lays runs of 1 to 9 pixels of one kind: 0
                // transparent, 1 one repeated opaque colour, 2 varied opaque, 3 translucent. The
                // inner bound cuts the last run at the row end.
                for (int x = 0; x < size.width();) {
                    const int length = std::uniform_int_distribution<int>(1, 9)(random);
                    const int what = std::uniform_int_distribution<int>(0, 3)(random);
                    const QRgb color = Premultiplied(random, 255);
                    for (int i = 0; i < length && x < size.width(); ++i, ++x) {
                        row[x] = what == 0   ? 0
                                 : what == 1 ? color
                                 : what == 2 ? Premultiplied(random, 255)
                                             : Premultiplied(random, translucent(random));
                    }
                }
            }
            break;
        case StampKind::Translucent:
            for (int y = 0; y < size.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(stamp.scanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    row[x] = Premultiplied(random, translucent(random));
                }
            }
            break;
        case StampKind::OneColor: {
            const QRgb color = Premultiplied(random, 255);
            // Starting at 1 and stopping one short leaves a one-pixel transparent frame; a 4 x 4
            // stamp gets an opaque 2 x 2 at (1, 1) to (2, 2).
            for (int y = 1; y + 1 < size.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(stamp.scanLine(y));
                for (int x = 1; x + 1 < size.width(); ++x) row[x] = color;
            }
            break;
        }
        case StampKind::Ring:
        case StampKind::Line: {
            QPainter painter(&stamp);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // QPen takes an unpremultiplied colour, so the random pixel is unpremultiplied first,
            // which changes nothing at alpha 255.
            QPen pen(QColor::fromRgba(qUnpremultiply(Premultiplied(random, 255))));
            pen.setWidthF(10);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            const QPointF centre(size.width() / 2.0, size.height() / 2.0);
            if (kind == StampKind::Ring) {
                painter.drawEllipse(centre, 4.0, 4.0);
            } else {
                // Opacity 0.3 makes even fully covered line pixels translucent.
                painter.setOpacity(0.3);
                // The 6-pixel inset keeps the round caps of the 10-pixel pen, radius 5, inside the
                // stamp.
                painter.drawLine(QPointF(6, 6), QPointF(size.width() - 6, size.height() - 6));
            }
            break;
        }
    }
    return stamp;
}

enum class TargetKind { Translucent, Opaque, Rgb32 };

QImage MakeTarget(TargetKind kind, QSize size, std::mt19937& random) {
    // RGB32 targets have no alpha; Translucent targets draw a random alpha from 0 to 255 for each
    // pixel, Opaque and RGB32 use 255.
    QImage target(size, kind == TargetKind::Rgb32 ? QImage::Format_RGB32
                                                  : QImage::Format_ARGB32_Premultiplied);
    std::uniform_int_distribution<int> alpha(0, 255);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            row[x] = Premultiplied(random, kind == TargetKind::Translucent ? alpha(random) : 255);
        }
    }
    return target;
}

// What makes the blit exact (and fast): groups lie within the stamp; copied groups hold only
// opaque pixels; no pixel is written by two kinds of groups or by two blends; every pixel that
// is not transparent is written; the stored pixels and weights are the stamp's.
void ExpectSoundGroups(const QImage& stamp, const StampRuns& runs) {
    const int w = stamp.width();
    // Per-pixel counts of how often copies and blends write each pixel, indexed y * w + x.
    std::vector<int> copied(static_cast<std::size_t>(w * stamp.height()));
    std::vector<int> blended(copied.size());
    auto check = [&](const std::vector<StampRuns::Group>& groups, const std::vector<QRgb>& pixels,
                     int width, bool blend) {
        // Each group owns width consecutive entries, so pixel k of group i sits at i * width + k.
        ASSERT_EQ(pixels.size(), groups.size() * width);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const StampRuns::Group g = groups[i];
            ASSERT_LT(g.y, stamp.height());
            // A group may never run past the row end.
            ASSERT_LE(g.x + width, w);
            for (int k = 0; k < width; ++k) {
                const QRgb pixel = stamp.pixel(g.x + k, g.y);
                ASSERT_EQ(pixels[i * width + k], pixel);
                if (blend) {
                    ++blended[g.y * w + g.x + k];
                } else {
                    ASSERT_EQ(qAlpha(pixel), 255) << "(" << g.x + k << ", " << g.y << ")";
                    ++copied[g.y * w + g.x + k];
                }
            }
        }
    };
    check(runs.copies, runs.copyPixels, 4, false);
    check(runs.blends, runs.blendPixels, runs.blendWidth, true);
    // Singles count as blends, so a pixel cannot be both a single and part of a blend group, or
    // both a single and copied.
    check(runs.singles, runs.singlePixels, 1, true);
    ASSERT_EQ(runs.blendWeights.size(), runs.blendPixels.size() * 2);
    for (std::size_t i = 0; i < runs.blendPixels.size(); ++i) {
        // Each blended pixel has two equal weight entries of 255 minus its alpha; alpha 0x40 gives
        // 191 twice.
        ASSERT_EQ(runs.blendWeights[2 * i], 255 - qAlpha(runs.blendPixels[i]));
        ASSERT_EQ(runs.blendWeights[2 * i + 1], 255 - qAlpha(runs.blendPixels[i]));
    }
    for (int y = 0; y < stamp.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(stamp.pixel(x, y));
            const int b = blended[y * w + x];
            const int c = copied[y * w + x];
            // Copies may overlap because they write the same opaque values, but a second blend
            // would apply the stamp twice.
            ASSERT_LE(b, 1) << "(" << x << ", " << y << ") blended twice";
            ASSERT_TRUE(b == 0 || c == 0) << "(" << x << ", " << y << ") blended and copied";
            // Translucent pixels must be blended. Opaque pixels may be copied or blended inside a
            // group, and transparent pixels may be left out or blended, since a weight of 255 with
            // a zero pixel leaves the target as it was.
            if (a > 0 && a < 255) {
                ASSERT_EQ(b, 1) << "(" << x << ", " << y << ")";
            }
            if (a == 255) {
                ASSERT_GE(b + c, 1) << "(" << x << ", " << y << ")";
            }
        }
    }
}

struct BlitCase {
    const char* name;
    StampKind stamp;
    QSize stampSize;
    TargetKind target;
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }

class StampBlitTest : public ::testing::TestWithParam<BlitCase> {};

// Asks the blit for one path, and gives it back its best on leaving.
class BlitPathScope {
  public:
    // Forces one blit path until the destructor sets it back.
    explicit BlitPathScope(BlitPath path) { SetBlitPathForTests(path); }
    ~BlitPathScope() { SetBlitPathForTests(BlitPath::Best); }
    BlitPathScope(const BlitPathScope&) = delete;
    BlitPathScope& operator=(const BlitPathScope&) = delete;
};

// The blit gives exactly drawImage's pixels on every path (the best the processor has: AVX2 for
// groups of eight where it has it; SSE2; plain C++), with blended groups of four and of eight:
// the same stamps laid over one another at the same places all over the target, half outside
// it on every side and entirely outside it.
TEST_P(StampBlitTest, SameAsDrawImage) {
    const BlitCase c = GetParam();
    const std::pair<BlitPath, const char*> paths[] = {
        {BlitPath::Best, "best"}, {BlitPath::Sse2, "SSE2"}, {BlitPath::Scalar, "plain C++"}};
    for (const auto& [path, pathName] : paths)
        for (const int blendWidth : {4, 8}) {
            // The scope sits inside the inner loop, so each pass forces its path and restores Best
            // on leaving.
            const BlitPathScope scope(path);
            SCOPED_TRACE(std::string(pathName) + ", groups of " + std::to_string(blendWidth));
            // Reseeding on every pass gives each path and width the same stamps, places and
            // target, so results are comparable and failures reproducible.
            std::mt19937 random(20261213u);
            const QSize targetSize(61, 47);
            QImage blitted = MakeTarget(c.target, targetSize, random);
            // Both images start from the same random pixels.
            QImage drawn = blitted.copy();
            const int w = c.stampSize.width();
            const int h = c.stampSize.height();
            // x ranges from -w - 2, wholly off the left, to width + 2, wholly off the right, so
            // clipping on each side and no overlap at all both occur.
            std::uniform_int_distribution<int> left(-w - 2, targetSize.width() + 2);
            std::uniform_int_distribution<int> top(-h - 2, targetSize.height() + 2);
            for (int i = 0; i < 150; ++i) {
                const QImage stamp = MakeStamp(c.stamp, c.stampSize, random);
                const StampRuns runs = MakeStampRuns(stamp, blendWidth);
                ASSERT_EQ(runs.size, stamp.size());
                ASSERT_EQ(runs.blendWidth, blendWidth);
                ExpectSoundGroups(stamp, runs);
                QPoint at(left(random), top(random));
                // std::max(0, ...) keeps clamp's bounds ordered when the stamp is bigger than the
                // target; the 70-wide stamp in the 61-wide target is placed at x 0.
                if (i % 3 == 0) {  // wholly inside where it fits
                    at = QPoint(std::clamp(at.x(), 0, std::max(0, targetSize.width() - w)),
                                std::clamp(at.y(), 0, std::max(0, targetSize.height() - h)));
                }
                // Stamps pile up on both images, so later stamps are checked over earlier
                // translucent results.
                BlendStamp(blitted, at, runs);
                QPainter painter(&drawn);
                painter.drawImage(at, stamp);
                // Ends the painter so drawImage has finished before drawn's pixels are read.
                painter.end();
                for (int y = 0; y < targetSize.height(); ++y) {
                    const auto* got = reinterpret_cast<const QRgb*>(blitted.constScanLine(y));
                    const auto* want = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
                    for (int x = 0; x < targetSize.width(); ++x) {
                        // ASSERT stops at the first differing pixel and names the stamp and place.
                        ASSERT_EQ(Hex(got[x]), Hex(want[x]))
                            << "pixel (" << x << ", " << y << ") after stamp " << i << " at ("
                            << at.x() << ", " << at.y() << ")";
                    }
                }
            }
        }
}

// Widths 1, 2, 3 and 5 give rows shorter than a group of four or of eight; the 70-wide stamp is
// wider than the target.
INSTANTIATE_TEST_SUITE_P(
    Stamps, StampBlitTest,
    ::testing::Values(
        BlitCase{"MixedOnTranslucent", StampKind::Mixed, QSize(23, 23), TargetKind::Translucent},
        BlitCase{"MixedOnOpaque", StampKind::Mixed, QSize(23, 23), TargetKind::Opaque},
        BlitCase{"MixedOnRgb32", StampKind::Mixed, QSize(17, 9), TargetKind::Rgb32},
        BlitCase{"WideMixed", StampKind::Mixed, QSize(70, 5), TargetKind::Translucent},
        BlitCase{"OnePixelWide", StampKind::Mixed, QSize(1, 12), TargetKind::Translucent},
        BlitCase{"TwoPixelsWide", StampKind::Mixed, QSize(2, 7), TargetKind::Opaque},
        BlitCase{"ThreePixelsWide", StampKind::Mixed, QSize(3, 7), TargetKind::Translucent},
        BlitCase{"FivePixelsWide", StampKind::Mixed, QSize(5, 6), TargetKind::Translucent},
        BlitCase{"TranslucentOnTranslucent", StampKind::Translucent, QSize(13, 11),
                 TargetKind::Translucent},
        BlitCase{"TranslucentOnOpaque", StampKind::Translucent, QSize(6, 19), TargetKind::Opaque},
        BlitCase{"OneColorOnTranslucent", StampKind::OneColor, QSize(21, 8),
                 TargetKind::Translucent},
        BlitCase{"OneColorOnOpaque", StampKind::OneColor, QSize(4, 4), TargetKind::Opaque},
        BlitCase{"RingOnOpaque", StampKind::Ring, QSize(23, 23), TargetKind::Opaque},
        BlitCase{"RingOnTranslucent", StampKind::Ring, QSize(23, 23), TargetKind::Translucent},
        BlitCase{"LineOnOpaque", StampKind::Line, QSize(44, 44), TargetKind::Opaque},
        BlitCase{"LineOnRgb32", StampKind::Line, QSize(44, 20), TargetKind::Rgb32}),
    [](const ::testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

// The description that makes the blit cheap: transparent pixels cost nothing, runs of opaque
// pixels are copied, and translucent pixels are blended in groups of four.
TEST(StampRuns, TransparentPixelsAreSkippedAndOpaqueRunsCopied) {
    QImage stamp(12, 3, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    // A fully transparent stamp gives no groups at all.
    const StampRuns empty = MakeStampRuns(stamp, 4);
    EXPECT_TRUE(empty.copies.empty() && empty.blends.empty() && empty.singles.empty());

    for (int x = 2; x < 9; ++x) stamp.setPixel(x, 1, 0xFF102030u);  // 7 opaque pixels
    const StampRuns copied = MakeStampRuns(stamp, 4);
    ExpectSoundGroups(stamp, copied);
    // Seven opaque pixels need two groups of four; the second is moved left to end at 8, so pixel
    // 5 is copied twice with the same value.
    ASSERT_EQ(copied.copies.size(), 2u);  // 2..5 and 5..8
    EXPECT_EQ(copied.copies[0].x, 2);
    EXPECT_EQ(copied.copies[1].x, 5);
    EXPECT_EQ(copied.copies[1].y, 1);
    EXPECT_TRUE(copied.blends.empty());
    EXPECT_TRUE(copied.singles.empty());
}

TEST(StampRuns, TranslucentEdgesAreBlendedAroundAnOpaqueMiddle) {
    // One row as a ring's: transparent, translucent edges, an opaque middle, transparent.
    QImage stamp(16, 1, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    stamp.setPixel(1, 0, 0x40101010u);
    for (int x = 2; x < 13; ++x) stamp.setPixel(x, 0, 0xFF808080u);
    stamp.setPixel(13, 0, 0x80202020u);
    stamp.setPixel(14, 0, 0x20080808u);
    // The translucent pixels are 1, 13 and 14.
    const StampRuns runs = MakeStampRuns(stamp, 4);
    ExpectSoundGroups(stamp, runs);
    ASSERT_EQ(runs.blends.size(), 2u);
    EXPECT_EQ(runs.blends[0].x, 1);     // 1..4: pixel 0, transparent, is never touched
    EXPECT_EQ(runs.blends[1].x, 12);    // 12..15: moved left to end with the row
    ASSERT_EQ(runs.copies.size(), 2u);  // the opaque pixels between: 5..8, 8..11
    EXPECT_EQ(runs.copies[0].x, 5);
    EXPECT_EQ(runs.copies[1].x, 8);

    // Groups of eight: 1..8; no second group fits after it, so pixels 13 and 14 are blended
    // alone and the opaque 9..12 copied.
    const StampRuns wide = MakeStampRuns(stamp, 8);
    ExpectSoundGroups(stamp, wide);
    ASSERT_EQ(wide.blends.size(), 1u);
    EXPECT_EQ(wide.blends[0].x, 1);
    ASSERT_EQ(wide.copies.size(), 1u);
    EXPECT_EQ(wide.copies[0].x, 9);
    ASSERT_EQ(wide.singles.size(), 2u);
    EXPECT_EQ(wide.singles[0].x, 13);
    EXPECT_EQ(wide.singles[1].x, 14);
    // With groups of four no pixel is left over for singles.
    EXPECT_TRUE(runs.singles.empty());
}

TEST(StampRuns, NarrowStampsAreBlendedPixelByPixel) {
    QImage stamp(3, 2, QImage::Format_ARGB32_Premultiplied);
    // Three columns is narrower than a group of four, so each non-transparent pixel becomes a
    // single: 6 pixels less the cleared one at (1, 1) leaves 5.
    stamp.fill(0x80404040u);
    stamp.setPixel(1, 1, 0);
    const StampRuns runs = MakeStampRuns(stamp, 4);
    ExpectSoundGroups(stamp, runs);
    EXPECT_TRUE(runs.copies.empty());
    EXPECT_TRUE(runs.blends.empty());
    EXPECT_EQ(runs.singles.size(), 5u);
}

// A ring's coverage mask (drawn in white) recoloured gives the runs of the ring drawn in that
// color: the same groups, the pixels the raster engine leaves for the color at each coverage.
TEST(StampRuns, RecolouredMaskEqualsTheRecolouredStamp) {
    QImage mask(23, 23, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::white);
    pen.setWidthF(10);
    painter.setPen(pen);
    painter.drawEllipse(QPointF(11.5, 11), 4.0, 4.0);
    painter.end();
    const StampRuns maskRuns = MakeStampRuns(mask);
    for (const QRgb color : {0xFF2040C0u, 0xFF000000u, 0xFFFFFFFFu, 0xFF7F0180u}) {
        QImage colored(mask.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x) {
                // ByteMul scales the colour by the mask's coverage alpha, giving the expected
                // stamp from the same coverage.
                colored.setPixel(x, y, ByteMul(color, qAlpha(mask.pixel(x, y))));
            }
        }
        const StampRuns expected = MakeStampRuns(colored);
        // The recoloured runs must match the runs made from the coloured stamp, array for array.
        // The colours include black, white and mixed channels.
        const StampRuns got = RecoloredStampRuns(maskRuns, color);
        ExpectSoundGroups(colored, got);
        EXPECT_EQ(got.blendPixels, expected.blendPixels) << Hex(color);
        EXPECT_EQ(got.blendWeights, expected.blendWeights) << Hex(color);
        EXPECT_EQ(got.copyPixels, expected.copyPixels) << Hex(color);
        EXPECT_EQ(got.singlePixels, expected.singlePixels) << Hex(color);
        EXPECT_EQ(got.blends.size(), expected.blends.size());
        EXPECT_EQ(got.copies.size(), expected.copies.size());
    }
}

TEST(StampRuns, OtherFormatsAreConvertedAndHugeStampsHaveNoRuns) {
    QImage stamp(3, 2, QImage::Format_ARGB32);
    // A non-premultiplied source must give the same result as drawImage of the same image.
    stamp.fill(QColor(255, 0, 0, 128));
    const StampRuns runs = MakeStampRuns(stamp);
    ASSERT_EQ(runs.size, QSize(3, 2));
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QImage expected = target.copy();
    BlendStamp(target, QPoint(1, 1), runs);
    QPainter painter(&expected);
    painter.drawImage(QPoint(1, 1), stamp);
    painter.end();
    EXPECT_EQ(target, expected);

    // A 70000-pixel-wide stamp and a null image both give null runs.
    EXPECT_TRUE(MakeStampRuns(QImage(70000, 1, QImage::Format_ARGB32_Premultiplied)).isNull());
    EXPECT_TRUE(MakeStampRuns(QImage()).isNull());
}

}  // namespace
}  // namespace loomgate
