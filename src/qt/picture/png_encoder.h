// A PNG encoder for opaque 8-bit RGB pictures that gives exactly the bytes of Qt's PNG writer
// (libpng 1.6 over zlib), in less time: 16.7 ms against 26.5 ms of CPU for a half-size preview
// of 688 x 960 pixels (bench_qt_png, docs/performance.md); zlib's deflate, whose work is fixed
// by the bytes, is about 85 % of what remains.
//
// Identical bytes need Qt built against the system's libpng and zlib (as Debian's Qt is), so
// that its writer runs the same zlib this encoder links. Where Qt bundles its own (Qt's builds
// for Windows and macOS), the pictures are the same but the bytes may differ
// (docs/platforms.md).
//
// Qt's writer hands every row to libpng, which converts it (drops the fourth byte, swaps to
// R, G, B), tries the five row filters one after the other and keeps the one whose filtered
// bytes, read as signed, have the smallest sum of magnitudes (ties to the earlier of None, Sub,
// Up, Average, Paeth), then deflates the filter byte and the row. This encoder makes the same
// choices with one vectorised pass over the row for all five filters, converts straight from
// the picture's pixels, and drives zlib exactly as libpng does:
// - deflateInit2(level, Z_DEFLATED, window bits, memory level 8, Z_FILTERED), the window
//   shrunk for small pictures as libpng does (and the first bytes of the stream rewritten to
//   the smallest window that holds the picture, as libpng does);
// - one deflate call per filtered row without flushing, then one that finishes;
// - the compressed stream cut into IDAT chunks of libpng's 8192-byte buffer.
// The chunks are those Qt writes for such a picture: IHDR, pHYs (when a resolution is set),
// IDAT..., IEND.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace loomgate {

// `image` as an 8-bit RGB PNG: the bytes Qt's writer gives for
// image.convertToFormat(QImage::Format_RGB32) with the resolution (dotsPerMeterX,
// dotsPerMeterY) and deflate level `level` (-1 for zlib's default, 0..9; Qt's quality q maps to
// (100 - q) * 9 / 91). Takes Format_RGB32, and Format_ARGB32 or Format_ARGB32_Premultiplied
// when every pixel's alpha is 255 (their pixels then equal the RGB32 ones).
// Gives nothing for a picture it does not handle, for which the caller uses Qt's writer: other
// formats, a pixel that is not opaque, text, a colour space or an offset set on the picture, a
// side of more than 1,000,000 pixels (which libpng refuses), a zlib failure.
std::optional<QByteArray> EncodeRgbPng(const QImage& image, int level, int dotsPerMeterX,
                                       int dotsPerMeterY);

}  // namespace loomgate
