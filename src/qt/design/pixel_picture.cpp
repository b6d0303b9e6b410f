/*
 * Decodes a picture file with Qt into top-to-bottom ARGB pixels and hands them to
 * DesignFromPixels; any reading failure becomes a DesignReadError naming the path and Qt's reason.
 */
#include "qt/design/pixel_picture.h"

#include <QImage>
#include <QImageReader>

#include <string>
#include <vector>

#include "core/design/pixel_design.h"
#include "core/util/file_names.h"
#include "qt/util/file_io.h"

namespace loomgate {

cscFile ReadPixelPicture(const std::filesystem::path& path) {
    QImageReader reader(FromFsPath(path));
    const auto fail = [&](const QString& reason) {
        throw DesignReadError(std::string(kCannotReadPictureText) + " \"" + PathText(path) +
                              "\": " + reason.toStdString());
    };
    if (!reader.canRead()) fail(reader.errorString());
    const QSize size = reader.size();
    // The size from the file's header is checked before decoding; a reader that cannot tell the
    // size skips the check here.
    if (size.isValid()) CheckPixelPictureSize(size.width(), size.height());
    // Converted to ARGB32 so each scan line is a run of QRgb words that can be copied as they are.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) fail(reader.errorString());
    std::vector<TAlphaColor> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) *
                   static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    return DesignFromPixels(image.width(), image.height(), pixels);
}

}  // namespace loomgate
