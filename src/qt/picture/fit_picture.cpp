#include "qt/picture/fit_picture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/util/atomic_file.h"
#include "core/writers/write_error.h"
#include "qt/picture/png_encoder.h"
#include "qt/util/file_io.h"

namespace loomgate {

namespace {
constexpr int kPngDotsPerMeter = 3780;  // 96 dpi
// Qt's PNG writer maps a quality q of 0..100 to the deflate level (100 - q) * 9 / 91: 89 gives
// level 1, the fastest that still compresses.
constexpr int kPngQuality = 89;
constexpr int kPngDeflateLevel = (100 - kPngQuality) * 9 / 91;
}  // namespace

void FitPicture(int W, int H, const QImage& source, QImage& target) {
    if (W < 1 || H < 1) {
        target = QImage();
        return;
    }
    target = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor::fromRgba(kFitPictureBackground));
    const int sw = source.width();
    const int sh = source.height();
    if (sw < 1 || sh < 1) return;

    const float s = std::min(static_cast<float>(static_cast<double>(W) / sw),
                             static_cast<float>(static_cast<double>(H) / sh));
    const double dw = std::nearbyint(sw * static_cast<double>(s));  // halves to even
    const double dh = std::nearbyint(sh * static_cast<double>(s));
    const QRectF destination((W - dw) / 2.0, (H - dh) / 2.0, dw, dh);

    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scaled drawing covers the pixels of a fractional edge partly; an unscaled source is
    // placed on whole pixels by the raster engine.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(1.0);
    painter.drawImage(destination, source);
}

namespace {

// The preview scaled into half its width and height, as drawn (premultiplied ARGB).
QImage FitHalf(const QImage& preview) {
    QImage half;
    FitPicture(preview.width() / 2, preview.height() / 2, preview, half);
    return half;
}

bool IsOpaque(const QImage& image) {
    QRgb all = 0xFFFFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) all &= pixels[x];
    }
    return qAlpha(all) == 255;
}

// Opaque by construction (grey, then the picture over it): without an alpha channel the PNG
// holds three bytes a pixel instead of four.
void DropAlpha(QImage& half) {
    // Opaque premultiplied pixels are the RGB32 ones: only the format changes, no copy.
    if (IsOpaque(half)) half.reinterpretAsFormat(QImage::Format_RGB32);
    else half.convertTo(QImage::Format_RGB32);
    half.setDotsPerMeterX(kPngDotsPerMeter);  // as saved, so that encoding copies nothing
    half.setDotsPerMeterY(kPngDotsPerMeter);
}

WriteError TooSmallToSave(const QImage& preview) {
    return WriteError("The preview picture of " + std::to_string(preview.width()) + " x " +
                      std::to_string(preview.height()) + " pixels is too small to be saved");
}

}  // namespace

QImage HalfSizePreview(const QImage& preview) {
    QImage half = FitHalf(preview);
    if (!half.isNull()) DropAlpha(half);
    return half;
}

QByteArray EncodePng(const QImage& source) {
    // The resolution a new image gets depends on the screen, when there is one; a fixed
    // 96 dpi keeps the bytes the same wherever they are made.
    // Qt writes a picture with an alpha channel as RGBA: only RGB32 goes to our encoder.
    if (source.format() == QImage::Format_RGB32) {
        if (std::optional<QByteArray> png =
                EncodeRgbPng(source, kPngDeflateLevel, kPngDotsPerMeter, kPngDotsPerMeter))
            return std::move(*png);
    }
    // Setting it detaches a shared picture (a copy of every pixel): only when it differs.
    QImage image = source;
    if (image.dotsPerMeterX() != kPngDotsPerMeter || image.dotsPerMeterY() != kPngDotsPerMeter) {
        image.setDotsPerMeterX(kPngDotsPerMeter);
        image.setDotsPerMeterY(kPngDotsPerMeter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image))
        throw WriteError("Cannot encode the preview picture: " +
                         writer.errorString().toStdString());
    return bytes;
}

QByteArray PreviewPngBytes(const QImage& preview) {
    QImage half = FitHalf(preview);
    if (half.isNull()) throw TooSmallToSave(preview);
    // Encoded straight from the drawn pixels: the same bytes as EncodePng(HalfSizePreview()).
    if (std::optional<QByteArray> png =
            EncodeRgbPng(half, kPngDeflateLevel, kPngDotsPerMeter, kPngDotsPerMeter))
        return std::move(*png);
    DropAlpha(half);
    return EncodePng(half);
}

void SavePreviewPng(const QImage& preview, const QString& path) {
    const QByteArray png = PreviewPngBytes(preview);
    SaveFileAtomically(ToFsPath(path), [&png](const ByteSink& sink) {
        sink(png.constData(), static_cast<std::size_t>(png.size()));
    });
}

}  // namespace loomgate
