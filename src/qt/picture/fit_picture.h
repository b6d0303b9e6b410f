// The fit-and-centre picture scaler and the half-size preview picture saved as PNG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace loomgate {

inline constexpr QRgb kFitPictureBackground = 0xFF404040;

// `target` becomes W x H pixels of opaque dark grey with all of `source` drawn centred into it,
// as large as fits: scale s = min(W / source width, H / source height) as a 32-bit float, the
// drawn size rounded to whole pixels (halves to even), its position left fractional, smooth
// scaling. A source without pixels leaves the grey alone; W or H below 1 gives a null image.
void FitPicture(int W, int H, const QImage& source, QImage& target);

// The stitch preview as saved beside the stitch file: scaled with FitPicture into half its width
// and height (rounded down), without alpha channel (it is opaque).
QImage HalfSizePreview(const QImage& preview);

// `image` as PNG bytes (the bytes of Qt's PNG writer), deflated at the fastest level; the same
// image always gives the same bytes. Throws WriteError.
QByteArray EncodePng(const QImage& image);

// HalfSizePreview(preview) as PNG bytes. Throws WriteError for a preview smaller than 2 x 2
// pixels.
QByteArray PreviewPngBytes(const QImage& preview);

// Saves HalfSizePreview(preview) as PNG at `path`, replacing an existing file atomically.
// Throws WriteError for a preview smaller than 2 x 2 pixels, FileSaveError when the file cannot
// be written.
void SavePreviewPng(const QImage& preview, const QString& path);

}  // namespace loomgate
