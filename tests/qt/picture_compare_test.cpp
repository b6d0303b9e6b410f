/*
 * Tests ComparePictures and ComparePreviewFolders. ComparePictures reports whether two pictures
 * share a size, how many pixels differ, and the largest difference in any one channel.
 * ComparePreviewFolders pairs the _Preview.png files of two folders by name and lists the ones
 * that are missing or resized. It sums the differences of the remaining pairs and names the pair
 * that differs most.
 */
#include "support_qt/picture_compare.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace loomgate::testsupport {
namespace {

QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(colour));
    return image;
}

TEST(PictureCompare, LargestChannelDifferenceAndShareOfDifferingPixels) {
    const QImage a = Solid(10, 10, 0xFF808080u);
    QImage b = a;
    b.setPixel(0, 0, 0xFF818080u);  // red +1
    b.setPixel(9, 9, 0xFF807D80u);  // green -3
    const PictureDifference d = ComparePictures(a, b);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.pixels, 100);
    EXPECT_EQ(d.differing, 2);
    // The largest single-channel gap is used, not a sum: red differs by 1 and green by 3, so the
    // result is 3.
    EXPECT_EQ(d.maxLevel, 3);
    // share() is differing over pixels: 2 / 100 = 0.02.
    EXPECT_DOUBLE_EQ(d.share(), 0.02);
    // Premultiplied storage of the same opaque pixels compares equal.
    EXPECT_EQ(ComparePictures(a, a.convertToFormat(QImage::Format_ARGB32_Premultiplied)).differing,
              0);
    // A height mismatch alone clears sameSize.
    EXPECT_FALSE(ComparePictures(a, Solid(10, 11, 0xFF808080u)).sameSize);
}

TEST(PictureCompare, FoldersOfPreviewsByName) {
    QTemporaryDir before, after;
    ASSERT_TRUE(before.isValid() && after.isValid());
    QImage changed = Solid(4, 4, 0xFF000000u);
    changed.setPixel(1, 1, 0xFF000002u);
    ASSERT_TRUE(Solid(4, 4, 0xFF000000u).save(QDir(before.path()).filePath("a_Preview.png")));
    ASSERT_TRUE(changed.save(QDir(after.path()).filePath("a_Preview.png")));
    ASSERT_TRUE(Solid(2, 2, 0xFFFFFFFFu).save(QDir(before.path()).filePath("b_Preview.png")));
    ASSERT_TRUE(Solid(2, 3, 0xFFFFFFFFu).save(QDir(after.path()).filePath("b_Preview.png")));
    ASSERT_TRUE(Solid(2, 2, 0xFFFFFFFFu).save(QDir(before.path()).filePath("c_Preview.png")));
    ASSERT_TRUE(Solid(2, 2, 0xFFFFFFFFu).save(QDir(before.path()).filePath("other.png")));

    const FolderDifference d = ComparePreviewFolders(before.path(), after.path());
    // Only pair a is compared. Pair b changed size and is listed in sizeChanged, and c is missing
    // from the after folder. other.png has no _Preview.png ending, so it is neither counted nor
    // listed as missing.
    EXPECT_EQ(d.pictures, 2);
    EXPECT_EQ(d.missing, QStringList{"c_Preview.png"});
    EXPECT_EQ(d.sizeChanged, QStringList{"b_Preview.png"});
    // The totals come from a alone: 16 pixels, one of them off by 2 in blue.
    EXPECT_EQ(d.total.pixels, 16);
    EXPECT_EQ(d.total.differing, 1);
    EXPECT_EQ(d.total.maxLevel, 2);
    EXPECT_EQ(d.worstName, "a_Preview.png");
}

}  // namespace
}  // namespace loomgate::testsupport
