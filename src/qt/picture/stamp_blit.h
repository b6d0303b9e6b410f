// Copying a small premultiplied picture (a stamp) "source over" onto a larger one, with exactly
// the pixels the raster paint engine's QPainter::drawImage gives at full opacity and a
// whole-pixel position, but without its per-call cost (painter state, clipping, a blend loop
// over every pixel of the stamp's rectangle).
//
// Per pixel, with s the stamp's premultiplied pixel and d the target's:
//   alpha(s) == 0    d stays (a valid premultiplied pixel of alpha 0 is all zero)
//   alpha(s) == 255  d = s
//   otherwise        d = s + ByteMul(d, 255 - alpha(s))
// The last formula also gives the first two results exactly (ByteMul(d, 255) == d and
// ByteMul(d, 0) == 0), which the blit uses to blend a few opaque or transparent pixels along
// with translucent ones where that is cheaper.
//
// A stamp is described once (StampRuns): its translucent pixels in groups that are blended, its
// runs of opaque pixels in groups that are copied; transparent pixels are skipped and cost
// nothing.
//
// Measured (bench_qt_stamp_blit, docs/performance.md): 108 ns a ring stamp against 286 ns with
// drawImage, 157 ns against 454 ns a line stamp; the run with previews of the large benchmark
// design takes 0.87 times the CPU. The pixels are the raster engine's by this arithmetic alone,
// on every processor and whichever libraries Qt was built with; the AVX2, SSE2 and plain paths
// give the same bytes (the tests run all of them, see SetBlitPathForTests). What it assumes of
// Qt is that QPainter::drawImage still blends with the raster engine's BYTE_MUL rounding, which
// the tests check against drawImage itself.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <vector>

namespace loomgate {

// x times a / 255 per channel (x packed as 0xAARRGGBB), rounded as the raster engine's own
// blending rounds it (its BYTE_MUL).
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// The premultiplied pixel `source` laid "source over" the premultiplied pixel `target`.
inline std::uint32_t SourceOver(std::uint32_t source, std::uint32_t target) {
    return source + ByteMul(target, 255 - (source >> 24));
}

// A stamp described by its pixels in groups of four along its rows. Each group is one vector
// operation with no decisions inside it, and the groups of a kind are laid one after another in
// a single loop: a stamp's rows have runs of different lengths, and branching on every run's
// kind and length cost more than the pixels themselves.
struct StampRuns {
    struct Group {
        std::uint16_t x = 0;  // first pixel of the group in its row
        std::uint16_t y = 0;  // the row
    };

    QSize size;  // of the stamp; empty for none
    // Pixels per blended group: 4 (SSE2), or 8 (AVX2, where the processor has it).
    int blendWidth = 4;
    // No pixel belongs to two of the lists below or to two groups of one list, except that
    // copied groups of one run may overlap (they store the same pixels).
    //
    // Translucent pixels blended blendWidth at a time, with the opaque or transparent pixels
    // beside them that make up the group.
    std::vector<Group> blends;
    std::vector<QRgb> blendPixels;  // blendWidth per group
    // 255 - alpha of each pixel, twice (a 16-bit lane for each half of the pixel), 2 *
    // blendWidth per group: the factor the target is scaled by.
    std::vector<std::uint16_t> blendWeights;
    // Runs of four or more opaque pixels, copied four at a time; the last group of a run
    // overlaps the one before when the run's length is not a multiple of four.
    std::vector<Group> copies;
    std::vector<QRgb> copyPixels;  // four per group
    // Pixels blended one at a time (which copies an opaque one): translucent pixels where no
    // blended group fits, opaque pixels in runs shorter than four.
    std::vector<Group> singles;
    std::vector<QRgb> singlePixels;

    bool isNull() const { return size.isEmpty(); }
};

// The runs of `stamp` (converted to Format_ARGB32_Premultiplied if it has another format), with
// blended groups of `blendWidth` pixels (4 or 8; 0: 8 where the processor has AVX2 and most of
// the stamp's pixels are translucent, else 4).
// Either width blends correctly on any processor. A stamp wider or taller than 65535 pixels has
// no runs (isNull()).
StampRuns MakeStampRuns(const QImage& stamp, int blendWidth = 0);

// The pixels of a picture in Format_ARGB32_Premultiplied or Format_RGB32, written in place.
struct BlitTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
};

// The runs of the same shape as `mask` (a stamp drawn in opaque white: its coverage in every
// channel) in the opaque premultiplied `color`: each pixel becomes ByteMul(color, its alpha), as
// the raster engine draws `color` at that coverage. Equal to MakeStampRuns of the recoloured
// picture: with `color` opaque every pixel keeps its alpha, so the groups stay.
StampRuns RecoloredStampRuns(const StampRuns& mask, QRgb color);

// Blends `stamp` onto `target` with the stamp's top left pixel at `topLeft`, as
// QPainter::drawImage(topLeft, stamp) with no transformation, clipping or opacity does; the part
// outside the target is left out.
void BlendStamp(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp);

// The instructions the blit uses: Best is AVX2 for groups of eight where the processor has it,
// else SSE2 where the build targets it (every x86-64 build), else plain C++. Only the tests ask
// for Sse2 or Scalar, so that every path runs, on the same input, on a processor with AVX2 too;
// all of them give the same bytes. Also makes MakeStampRuns choose groups as on a processor
// without AVX2. Not meant to change while another thread blits.
enum class BlitPath { Best, Sse2, Scalar };
void SetBlitPathForTests(BlitPath path);

// The same on a picture in Format_ARGB32_Premultiplied or Format_RGB32 (others are left
// alone). The picture is detached first (QImage::bits()): while a QPainter paints on it, use
// the BlitTarget form with the painter's own pixels instead.
void BlendStamp(QImage& target, QPoint topLeft, const StampRuns& stamp);

}  // namespace loomgate
