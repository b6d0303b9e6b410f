/*
 * Converts both pictures to ARGB32 and compares them pixel by pixel, counting the pixels, the
 * differing ones and the largest single-channel gap. The folder comparison runs this for each
 * matching name of the first folder, sorts unreadable pairs and size changes into their own lists,
 * and sums the rest into one total.
 */
#include "support_qt/picture_compare.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace loomgate::testsupport {

PictureDifference ComparePictures(const QImage& a, const QImage& b) {
    PictureDifference d;
    if (a.size() != b.size()) {
        d.sameSize = false;
        // Nothing is counted here, so pixels stays 0 and share() gives 0.
        return d;
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            ++d.pixels;
            if (p[col] == q[col]) continue;
            ++d.differing;
            // p = (255,10,20,30) against q = (255,13,20,25) gives level 5, the larger of 3 and 5.
            const int level = std::max({std::abs(qAlpha(p[col]) - qAlpha(q[col])),
                                        std::abs(qRed(p[col]) - qRed(q[col])),
                                        std::abs(qGreen(p[col]) - qGreen(q[col])),
                                        std::abs(qBlue(p[col]) - qBlue(q[col]))});
            d.maxLevel = std::max(d.maxLevel, level);
        }
    }
    return d;
}

FolderDifference ComparePreviewFolders(const QString& before, const QString& after,
                                       const QString& pattern) {
    FolderDifference result;
    const QStringList names = QDir(before).entryList({pattern}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QImage a(QDir(before).filePath(name));
        const QImage b(QDir(after).filePath(name));
        // A file missing from the second folder loads as a null image, so it is listed here
        // instead of failing.
        if (a.isNull() || b.isNull()) {
            result.missing << name;
            continue;
        }
        // Size-changed pairs are counted here too, before the size check.
        ++result.pictures;
        const PictureDifference d = ComparePictures(a, b);
        if (!d.sameSize) {
            result.sizeChanged << name;
            continue;
        }
        result.total.pixels += d.pixels;
        result.total.differing += d.differing;
        result.total.maxLevel = std::max(result.total.maxLevel, d.maxLevel);
        // The first same-size pair always sets worstName, even at share 0. A later pair replaces
        // it only with a strictly larger share, so ties keep the earlier name.
        if (result.worstName.isEmpty() || d.share() > result.worstShare) {
            result.worstName = name;
            result.worstShare = d.share();
        }
    }
    return result;
}

}  // namespace loomgate::testsupport
