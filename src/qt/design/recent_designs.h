// The list of recently opened designs, kept in the settings as eight parallel arrays (entry 0
// the newest), their thumbnails in the thumbnails folder, and the texts the window shows for a
// design.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/design/design.h"
#include "core/settings/recent_list.h"
#include "core/settings/settings_core.h"
#include "core/util/file_save_error.h"
#include "qt/translation/text_translator.h"

namespace loomgate {

inline constexpr int kThumbnailWidth = 100;
inline constexpr int kThumbnailHeight = 80;

// The MD5 digest of the UTF-8 bytes of `path` in 32 lower-case hexadecimal digits, then ".png".
QString ThumbnailFileName(const QString& path);

// Whether `name` has the form ThumbnailFileName gives (32 lower-case hexadecimal digits and
// ".png", no folder). Only such a name from the settings is read, shown or deleted, and only
// inside the thumbnails folder: any other name counts as no thumbnail and is never touched.
bool IsThumbnailName(std::string_view name);

// The full path of thumbnail `name` in `thumbnailsDir`; empty for a name that is not of the
// thumbnails' form.
QString ThumbnailPath(const QString& thumbnailsDir, const std::string& name);

// A thumbnail file is read only when it is a regular file no larger than a 100 x 80 picture's
// PNG file can be (with a margin); a larger one is no thumbnail of ours.
inline constexpr std::uintmax_t kMaxThumbnailFileBytes = 100 * 80 * 4 + 80 + 32768;

// The picture of the thumbnail file at `file` (a regular PNG file of at most
// kMaxThumbnailFileBytes); a null picture for an empty path and for any other file.
QImage ReadThumbnailFile(const QString& file);

// A design's save date "dd.MM.yyyy HH:nn:ss" as a date and time; "30.12.1899 00:00:00" and a
// text that is no valid date and time give 0 (unknown).
TDateTime SaveDateFromText(std::string_view text);

// The 100 x 80 thumbnail of a design picture (fit and centred on dark grey; all grey for a
// picture without pixels).
QImage MakeThumbnail(const QImage& picture);

// Writes the thumbnail of `picture` as PNG named ThumbnailFileName(path) into `thumbnailsDir`
// (created with its parents when missing), replacing an existing file. Returns the file name.
// Throws FileSaveError (the window then opens the design without a thumbnail).
QString SaveThumbnail(const QString& thumbnailsDir, const QString& path, const QImage& picture);

// The entry of a design opened from `path`, with the given thumbnail file name (the title
// bounded as the recent list keeps it).
RecentDesign RecentDesignFor(const QString& path, const QString& thumbnail, const cscFile& design);

int RecentCount(const TSettingsCore& settings);
RecentDesign RecentDesignAt(const TSettingsCore& settings, int index);
// Removes entry `index` from all eight arrays (nothing for an index outside them).
void EraseRecentDesign(TSettingsCore& settings, int index);
// Puts `entry` first: an entry of the same path (letter case counts) is taken out, and entries
// beyond kMaxRecentDesigns are dropped from the end (their thumbnails stay on disk).
void PutRecentDesignFirst(TSettingsCore& settings, const RecentDesign& entry);

// Drops every entry whose design file is gone, deleting its thumbnail (only one of the
// thumbnails' form, inside `thumbnailsDir`). Throws FileSaveError when a thumbnail exists but
// cannot be deleted; that entry and the ones before it stay. Returns whether an entry went.
bool DropMissingRecentDesigns(TSettingsCore& settings, const QString& thumbnailsDir);

// Deletes entry `index`'s thumbnail (only one of the thumbnails' form, inside `thumbnailsDir`)
// and removes the entry. Throws FileSaveError when the thumbnail cannot be deleted; the entry
// stays then.
void RemoveRecentDesign(TSettingsCore& settings, const QString& thumbnailsDir, int index);

// The texts of a recent row: "rose.csd / Title" (the file name alone without a title),
// "Size: 100x80px/250x200mm, Grid: 2.5mm", "Modified: 05.03.2024 14:07:09" or
// "Modified: unknown".
QString RecentNameText(const RecentDesign& entry);
QString RecentSizeText(const RecentDesign& entry, const TextTranslator& translate = {});
QString RecentDateText(const RecentDesign& entry, const TextTranslator& translate = {});

// The footer of an opened design: "rose.csd (Colors: 12, Size: 100x80px/250x200mm, Grid: 2.5mm)".
QString DesignFooterText(const QString& fileName, const cscFile& design,
                         const TextTranslator& translate = {});

}  // namespace loomgate
