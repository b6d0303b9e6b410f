// Comparing pictures by their decoded pixels: how far apart two pictures are, and two folders of
// preview pictures (every "*_Preview.png" of the first folder against the same name in the
// second). For checking that a change to the drawing keeps the pictures the same within a
// tolerance; the PNG bytes themselves may differ.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace loomgate::testsupport {

struct PictureDifference {
    bool sameSize = true;
    int maxLevel = 0;            // largest difference of one channel (alpha, red, green, blue)
    std::int64_t pixels = 0;     // pixels compared
    std::int64_t differing = 0;  // pixels with any channel different
    double share() const { return pixels == 0 ? 0.0 : double(differing) / double(pixels); }
};

// Both pictures converted to ARGB32 (not premultiplied) first.
PictureDifference ComparePictures(const QImage& a, const QImage& b);

struct FolderDifference {
    int pictures = 0;         // pairs compared
    QStringList missing;      // names of the first folder without a readable match
    QStringList sizeChanged;  // names whose two pictures differ in size
    PictureDifference total;  // over all pairs of the same size
    QString worstName;        // the picture with the largest share of differing pixels
    double worstShare = 0.0;
};

FolderDifference ComparePreviewFolders(const QString& before, const QString& after,
                                       const QString& pattern = QStringLiteral("*_Preview.png"));

}  // namespace loomgate::testsupport
