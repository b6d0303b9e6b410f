/*
 * Tests FitPicture, which scales a source uniformly to fit a target size, centres it and fills the
 * rest with kFitPictureBackground, and tests saving a half-size preview as PNG. Each FitPicture
 * test builds a one-colour source with Solid, draws it into a reused QImage target and probes
 * chosen pixels through ExpectPixels. The PNG tests check that the file on disk holds exactly
 * EncodePng of HalfSizePreview and replaces an older file without leaving any other file. They
 * also check that failures throw and leave the directory empty.
 */
#include "qt/picture/fit_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/util/atomic_file.h"
#include "core/writers/write_error.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// Uses fromRgba so the colour's alpha byte is kept, not forced opaque.
QImage Solid(int w, int h, QRgb color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(color));
    return image;
}

// Eight uppercase hex digits in AARRGGBB order, so a failed EXPECT_EQ prints readable pixels; the
// 16-byte buffer holds them and the terminator.
std::string Hex(QRgb v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

// Checks a list of pixels of `image` (compared after conversion to plain ARGB).
void ExpectPixels(const QImage& image, std::initializer_list<std::tuple<int, int, QRgb>> pixels) {
    // Converting first makes pixel() read the same way whatever format the image under test uses.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (const auto& [x, y, color] : pixels)
        EXPECT_EQ(Hex(argb.pixel(x, y)), Hex(color)) << "pixel (" << x << ", " << y << ")";
}

TEST(FitPicture, WideSourceIsCentredVerticallyWithGreyBands) {
    QImage target;
    // Scale is min(100 / 200, 80 / 100) = 0.5, giving 100 x 50; top (80 - 50) / 2 = 15, so rows 15
    // to 64 are red and rows 0 to 14 and 65 to 79 are grey.
    FitPicture(100, 80, Solid(200, 100, kRed), target);  // s = 0.5: 100 x 50 at top 15
    ASSERT_EQ(target.size(), QSize(100, 80));
    ExpectPixels(target, {{50, 0, kFitPictureBackground},
                          {50, 14, kFitPictureBackground},
                          {0, 15, kRed},
                          {50, 40, kRed},
                          {99, 64, kRed},
                          {50, 65, kFitPictureBackground},
                          {99, 79, kFitPictureBackground}});
}

TEST(FitPicture, TallSourceIsCentredHorizontallyAndEnlarged) {
    QImage target;
    // Scale is min(100 / 10, 80 / 20) = 4, so the source is enlarged; left is (100 - 40) / 2 = 30,
    // so columns 30 to 69 are blue.
    FitPicture(100, 80, Solid(10, 20, kBlue), target);  // s = 4: 40 x 80 at left 30
    ExpectPixels(target, {{29, 40, kFitPictureBackground},
                          {30, 0, kBlue},
                          {69, 79, kBlue},
                          {70, 40, kFitPictureBackground}});
}

TEST(FitPicture, DrawnSizeIsRoundedHalvesToEven) {
    QImage target;
    // 5 x 2 at s = 0.5: 2.5 rounds down to 2, so columns 4 and 5 only.
    FitPicture(10, 1, Solid(5, 2, kRed), target);
    // Target 10 x 1 and scale min(10 / 5, 1 / 2) = 0.5; the drawn width of 2 gives a left of (10 -
    // 2) / 2 = 4.
    ExpectPixels(
        target,
        {{3, 0, kFitPictureBackground}, {4, 0, kRed}, {5, 0, kRed}, {6, 0, kFitPictureBackground}});
    // 7 x 2 at s = 0.5: 3.5 rounds up to 4, columns 3 to 6.
    FitPicture(10, 1, Solid(7, 2, kRed), target);
    // A width of 4 gives a left of (10 - 4) / 2 = 3.
    ExpectPixels(
        target,
        {{2, 0, kFitPictureBackground}, {3, 0, kRed}, {6, 0, kRed}, {7, 0, kFitPictureBackground}});
}

TEST(FitPicture, ScaleIsA32BitFloat) {
    // s = 100 / 600 as a float is slightly above 1/6, so 3 x s is just above 0.5 and rounds to one
    // row; in double precision it would be exactly 0.5 and round to none.
    QImage target;
    FitPicture(100, 11, Solid(600, 3, kRed), target);
    // Scale 1/6 gives width 100 and one row; the top is (11 - 1) / 2 = 5, so only row 5 is red.
    ExpectPixels(target,
                 {{50, 4, kFitPictureBackground}, {50, 5, kRed}, {50, 6, kFitPictureBackground}});
}

TEST(FitPicture, FractionalEdgeCoversItsPixelPartly) {
    QImage target;
    // Scale min(11 / 2, 4 / 2) = 2, so the image is 4 x 4; left (11 - 4) / 2 = 3.5 leaves columns
    // 3 and 7 half covered.
    FitPicture(11, 4, Solid(2, 2, kRed), target);  // s = 2: 4 x 4 at left 3.5
    ExpectPixels(
        target,
        {{2, 1, kFitPictureBackground}, {4, 1, kRed}, {6, 1, kRed}, {8, 1, kFitPictureBackground}});
    const QImage argb = target.convertToFormat(QImage::Format_ARGB32);
    // The half-covered edge columns must be partly red, below full red, and still fully opaque.
    for (const int x : {3, 7}) {
        const QRgb edge = argb.pixel(x, 1);
        EXPECT_GT(qRed(edge), 0x40) << x;
        EXPECT_LT(qRed(edge), 0xFF) << x;
        EXPECT_EQ(qAlpha(edge), 0xFF) << x;
    }
}

TEST(FitPicture, TransparentSourceShowsTheGrey) {
    QImage source = Solid(4, 2, kRed);
    // Source column 3 is made fully transparent.
    for (int y = 0; y < 2; ++y) source.setPixel(3, y, 0x00000000);
    QImage target;
    // Scale min(20 / 4, 10 / 2) = 5 fills the target; source column 3 lands on target columns 15
    // to 19, where the grey must show, so the source is laid over the background rather than
    // copied.
    FitPicture(20, 10, source, target);  // s = 5: each source pixel becomes 5 x 5
    ExpectPixels(target, {{2, 5, kRed}, {12, 5, kRed}, {17, 5, kFitPictureBackground}});
}

TEST(FitPicture, SourceWithoutPixelsAndEmptyTargets) {
    QImage target;
    // A null source still yields a target of the requested size, all background.
    FitPicture(4, 3, QImage(), target);
    ASSERT_EQ(target.size(), QSize(4, 3));
    ExpectPixels(target, {{0, 0, kFitPictureBackground}, {3, 2, kFitPictureBackground}});
    // A zero-width target replaces the earlier content with a null image.
    FitPicture(0, 3, Solid(2, 2, kRed), target);
    EXPECT_TRUE(target.isNull());
}

TEST(PreviewPng, HalfSizeDeterministicAndReplacedAtomically) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Columns 0 to 32 are red and columns 33 to 64 blue, so in the 32 x 16 half the pixel at x 4
    // is red and at x 28 blue.
    QImage preview = Solid(65, 33, kRed);  // halves rounded down: 32 x 16
    for (int y = 0; y < 33; ++y)
        for (int x = 33; x < 65; ++x) preview.setPixel(x, y, kBlue);
    const QString path = temp.filePath("rose_Preview.png");
    {
        // A file with other content already at the path shows that saving replaces it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    SavePreviewPng(preview, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, EncodePng(HalfSizePreview(preview)));
    // Encoding a copy gives identical bytes, so the output depends only on the pixels.
    EXPECT_EQ(EncodePng(HalfSizePreview(preview)), EncodePng(HalfSizePreview(preview.copy())));

    const QImage saved = QImage::fromData(bytes, "png");
    ASSERT_EQ(saved.size(), QSize(32, 16));
    ExpectPixels(saved, {{4, 8, kRed}, {28, 8, kBlue}});
    // Hidden files are listed too, so no temporary file may remain beside the preview.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"rose_Preview.png"});
}

TEST(PreviewPng, Failures) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A 1 x 40 picture halves to 0 x 20 and is refused with WriteError.
    EXPECT_THROW_MESSAGE(SavePreviewPng(Solid(1, 40, kRed), temp.filePath("p.png")), WriteError,
                         "The preview picture of 1 x 40 pixels is too small to be saved");
    // A missing parent directory gives FileSaveError.
    EXPECT_THROW(SavePreviewPng(Solid(4, 4, kRed), temp.filePath("missing/p.png")), FileSaveError);
    // Neither failure may leave any file or directory behind.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
}

}  // namespace
}  // namespace loomgate
