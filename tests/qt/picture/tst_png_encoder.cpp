// Our PNG encoder against Qt's PNG writer, byte for byte: pictures where each row filter wins,
// the sizes where libpng leaves filters out or shrinks the deflate window, data over several
// IDAT chunks, a drawn stitch preview, premultiplied input, and the pictures it leaves to Qt.
#include <QBuffer>
#include <QImageWriter>
#include <QTest>

#include <cstdint>
#include <optional>

#include "qt/picture/fit_picture.h"
#include "qt/picture/png_encoder.h"
#include "qt/picture/preview_canvas.h"

using namespace loomgate;

namespace {

constexpr int kDotsPerMeter = 3780;
constexpr int kQuality = 89;  // deflate level 1, as the previews are saved

// Qt's writer on `image` at `quality` (-1: none set) and 3780 dots per metre.
QByteArray QtPng(QImage image, int quality = kQuality) {
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) qFatal("Qt's writer failed: %s", qPrintable(writer.errorString()));
    return bytes;
}

int LevelOf(int quality) { return quality < 0 ? -1 : (100 - quality) * 9 / 91; }

// The chunk types of a PNG, in order.
QList<QByteArray> Chunks(const QByteArray& png) {
    QList<QByteArray> types;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const auto* p = reinterpret_cast<const uchar*>(png.constData() + at);
        const qsizetype length = (qsizetype(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        types.append(png.mid(at + 4, 4));
        at += 12 + length;
    }
    return types;
}

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

QImage Noise(int w, int h, std::uint32_t seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | Next(seed));
    return image;
}

QImage Flat(int w, int h, QRgb color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Horizontal, vertical or diagonal ramps of the three channels at different rates.
QImage Gradient(int w, int h, int dx, int dy) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = x * dx + y * dy;
            image.setPixel(x, y, qRgb(t & 255, (t * 3 / 2) & 255, (255 - t / 2) & 255));
        }
    return image;
}

// Smooth areas, hard edges and noise side by side, so that rows choose different filters.
QImage Mixed(int w, int h) {
    QImage image = Gradient(w, h, 1, 2);
    std::uint32_t seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((x / 16 + y / 8) % 3 == 0) image.setPixel(x, y, 0xFF000000u | Next(seed));
            if (y % 5 == 0 && x % 3 == 0) image.setPixel(x, y, 0xFFFFFFFFu);
        }
    return image;
}

// A stitch preview as a generation draws it: runs of translucent stitches with rings, jumps
// and markers on an opaque background.
QImage DrawnPreview() {
    PreviewCanvas canvas;
    canvas.reset(QSize(40 * 32 + 5, 30 * 32 + 3), 8, 0xFFF0F0F0u);
    const TAlphaColor colors[] = {0xFF2040C0u, 0xFFC03010u, 0xFF10A020u, 0xFF000000u};
    std::uint32_t seed = 99;
    QPoint last(0, 0);
    for (int i = 0; i < 3000; ++i) {
        const QPoint to(int(Next(seed) % 161), int(Next(seed) % 121));
        if (i % 40 == 0) {
            canvas.jump(last, to);
            canvas.mark(to, colors[(i / 400) % 4]);
        } else {
            canvas.stitch(last, to, colors[(i / 400) % 4]);
        }
        last = i % 40 == 0 ? to : to + QPoint(int(Next(seed) % 9) - 4, int(Next(seed) % 9) - 4);
    }
    return canvas.image().copy();
}

}  // namespace

class TestPngEncoder : public QObject {
    Q_OBJECT
  private slots:
    void sameBytesAsQt_data();
    void sameBytesAsQt();
    void drawnPreviewSavedWithTheSameBytes();
    void otherPicturesLeftToQt_data();
    void otherPicturesLeftToQt();
};

void TestPngEncoder::sameBytesAsQt_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("quality");
    // The fewest IDAT chunks the data must fill (more than one: it crosses 8192-byte cuts).
    QTest::addColumn<int>("minIdats");
    QTest::addColumn<bool>("windowShrunk");  // libpng declares a window below 32 KiB

    QTest::newRow("noise") << Noise(123, 77, 1) << kQuality << 3 << false;
    QTest::newRow("noise over many chunks") << Noise(301, 200, 2) << kQuality << 20 << false;
    QTest::newRow("noise, level 9") << Noise(64, 64, 3) << 0 << 1 << true;
    QTest::newRow("flat colour") << Flat(200, 150, 0xFF404040u) << kQuality << 1 << false;
    QTest::newRow("horizontal gradient") << Gradient(255, 100, 1, 0) << kQuality << 1 << false;
    QTest::newRow("vertical gradient") << Gradient(100, 255, 0, 1) << kQuality << 1 << false;
    QTest::newRow("diagonal gradient, zlib's default level")
        << Gradient(257, 131, 3, 2) << -1 << 1 << false;
    QTest::newRow("mixed") << Mixed(333, 211) << kQuality << 2 << false;
    QTest::newRow("width 1") << Noise(1, 50, 4) << kQuality << 1 << true;
    QTest::newRow("width 2") << Mixed(2, 40) << kQuality << 1 << true;
    QTest::newRow("width 3") << Mixed(3, 40) << kQuality << 1 << true;
    QTest::newRow("odd width") << Mixed(17, 9) << kQuality << 1 << true;
    QTest::newRow("height 1") << Noise(90, 1, 5) << kQuality << 1 << true;
    QTest::newRow("1 x 1") << Flat(1, 1, 0xFF123456u) << kQuality << 1 << true;
    QTest::newRow("tiny: window shrunk") << Gradient(8, 8, 5, 7) << kQuality << 1 << true;
    QTest::newRow("window shrunk to 8 KiB") << Noise(50, 50, 6) << kQuality << 1 << true;
    // Rows of 32768 bytes or more: libpng no longer estimates the data's size.
    QTest::newRow("very wide") << Mixed(11000, 3) << kQuality << 4 << false;
    QImage premultiplied = Mixed(151, 97).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("opaque premultiplied ARGB") << premultiplied << kQuality << 1 << false;
    QTest::newRow("opaque ARGB") << Noise(40, 30, 7).convertToFormat(QImage::Format_ARGB32)
                                 << kQuality << 1 << true;
    // An RGB32 pixel whose unused byte is not 255 (from reinterpreted data): ignored as by Qt.
    QImage unusedByte = Noise(31, 23, 8);
    unusedByte.setPixel(5, 5, 0x12345678u);
    QTest::newRow("RGB32 with a stray fourth byte") << unusedByte << kQuality << 1 << true;
}

void TestPngEncoder::sameBytesAsQt() {
    QFETCH(QImage, image);
    QFETCH(int, quality);
    QFETCH(int, minIdats);
    QFETCH(bool, windowShrunk);
    const QByteArray expected = QtPng(image.convertToFormat(QImage::Format_RGB32), quality);
    const std::optional<QByteArray> png =
        EncodeRgbPng(image, LevelOf(quality), kDotsPerMeter, kDotsPerMeter);
    QVERIFY(png.has_value());
    QCOMPARE(png->toHex(), expected.toHex());
    // The case is what its name says.
    const QList<QByteArray> chunks = Chunks(*png);
    QCOMPARE(chunks.first(), QByteArray("IHDR"));
    QCOMPARE(chunks[1], QByteArray("pHYs"));
    QVERIFY2(chunks.count("IDAT") >= minIdats, qPrintable(QString::number(chunks.count("IDAT"))));
    const auto cmf = static_cast<uchar>(png->at(8 + 25 + 21 + 8));  // the first IDAT's data
    QCOMPARE(cmf != 0x78, windowShrunk);
    if (image.format() == QImage::Format_RGB32) QCOMPARE(EncodePng(image), QtPng(image));
}

// A drawn preview saved at half size: the bytes Qt's writer gave for the half-size picture
// converted to RGB32, and HalfSizePreview the same picture as that conversion.
void TestPngEncoder::drawnPreviewSavedWithTheSameBytes() {
    const QImage preview = DrawnPreview();
    QImage half;
    FitPicture(preview.width() / 2, preview.height() / 2, preview, half);
    const QImage converted = half.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(HalfSizePreview(preview), converted);
    QCOMPARE(HalfSizePreview(preview).format(), QImage::Format_RGB32);
    const QByteArray expected = QtPng(converted);
    QVERIFY(Chunks(expected).count("IDAT") >= 2);
    QCOMPARE(PreviewPngBytes(preview).toHex(), expected.toHex());
    QCOMPARE(EncodePng(HalfSizePreview(preview)).toHex(), expected.toHex());
}

void TestPngEncoder::otherPicturesLeftToQt_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("rgbEncoderTakesIt");  // as RGB, for callers that drop the alpha
    QImage translucent = Mixed(40, 30).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    translucent.setPixel(39, 29, 0x80402010u);
    QTest::newRow("translucent pixel") << translucent << false;
    QTest::newRow("opaque premultiplied: Qt writes RGBA")
        << Mixed(40, 30).convertToFormat(QImage::Format_ARGB32_Premultiplied) << true;
    QTest::newRow("RGB888") << Mixed(40, 30).convertToFormat(QImage::Format_RGB888) << false;
    QTest::newRow("indexed") << Flat(20, 10, 0xFF00FF00u).convertToFormat(QImage::Format_Indexed8)
                             << false;
    QImage withText = Mixed(40, 30);
    withText.setText("Title", "rose");
    QTest::newRow("text") << withText << false;
    QImage withOffset = Mixed(40, 30);
    withOffset.setOffset(QPoint(3, 4));
    QTest::newRow("offset") << withOffset << false;
}

// Pictures our encoder does not make keep Qt's bytes.
void TestPngEncoder::otherPicturesLeftToQt() {
    QFETCH(QImage, image);
    QFETCH(bool, rgbEncoderTakesIt);
    QCOMPARE(EncodePng(image).toHex(), QtPng(image).toHex());
    QCOMPARE(EncodeRgbPng(image, 1, kDotsPerMeter, kDotsPerMeter).has_value(), rgbEncoderTakesIt);
}

QTEST_MAIN(TestPngEncoder)
#include "tst_png_encoder.moc"
