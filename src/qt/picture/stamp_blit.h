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
// A stamp is described once when it is made (StampRuns): per row, the runs of fully opaque
// pixels (copied, or filled when they are all one color) and the runs of translucent pixels
// (blended); transparent pixels are skipped and cost nothing.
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

// A stamp described by runs of pixels along its rows.
struct StampRuns {
    enum class Kind : std::uint8_t {
        Fill,   // opaque pixels all of one color (`value`)
        Copy,   // opaque pixels: pixels[value ...] copied
        Blend,  // any pixels, mostly translucent: pixels[value ...] blended
    };
    struct Run {
        std::uint16_t y = 0;  // row in the stamp
        std::uint16_t x = 0;  // first pixel of the run in that row
        std::uint16_t length = 0;
        Kind kind = Kind::Fill;
        std::uint32_t value = 0;  // the color (Fill), else the index of the first pixel
    };

    QSize size;                // of the stamp; empty for none
    std::vector<Run> runs;     // row by row, left to right, never overlapping
    std::vector<QRgb> pixels;  // the source pixels of Copy and Blend runs, one after another

    bool isNull() const { return size.isEmpty(); }
};

// The runs of `stamp` (converted to Format_ARGB32_Premultiplied if it has another format). A
// stamp wider or taller than 65535 pixels has no runs (isNull()).
StampRuns MakeStampRuns(const QImage& stamp);

// The pixels of a picture in Format_ARGB32_Premultiplied or Format_RGB32, written in place.
struct BlitTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
};

// Blends `stamp` onto `target` with the stamp's top left pixel at `topLeft`, as
// QPainter::drawImage(topLeft, stamp) with no transformation, clipping or opacity does; the part
// outside the target is left out.
void BlendStamp(const BlitTarget& target, QPoint topLeft, const StampRuns& stamp);

// The same on a picture in Format_ARGB32_Premultiplied or Format_RGB32 (others are left
// alone). The picture is detached first (QImage::bits()): while a QPainter paints on it, use
// the BlitTarget form with the painter's own pixels instead.
void BlendStamp(QImage& target, QPoint topLeft, const StampRuns& stamp);

}  // namespace loomgate
