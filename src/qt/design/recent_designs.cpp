/*
 * Keeps the recent-designs list in the settings' parallel arrays, one index per design across all
 * eight, and manages the PNG thumbnails named by the MD5 digest of each design's path.
 * RecentDesignFor builds an entry from an opened design, PutRecentDesignFirst inserts it at index
 * 0, and RecentDesignAt reads one back with defaults for any array that is shorter. Removal goes
 * through EraseRecentDesign so the arrays stay aligned; the thumbnail is deleted first, and only a
 * name of the thumbnails' form resolves to a file. The rest formats the texts shown for a recent
 * row or the footer.
 */
#include "qt/design/recent_designs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/design/footer.h"
#include "core/settings/date_time.h"
#include "core/util/regular_file.h"
#include "qt/picture/fit_picture.h"
#include "qt/util/file_io.h"

namespace loomgate {

namespace {

// A whole number held in a double, written without a fraction (-0 as 0).
QString WholeText(double value) { return QString::number(value + 0.0, 'f', 0); }

// Millimetres are pixels times grid, rounded up: 101 pixels at a 2.5 mm grid is 252.5, shown as
// 253.
QString SizeWithGrid(std::int32_t width, std::int32_t height, double grid,
                     const TextTranslator& translate) {
    return Translated(translate, "Size:") + QLatin1Char(' ') + QString::number(width) +
           QLatin1Char('x') + QString::number(height) + QStringLiteral("px/") +
           WholeText(std::ceil(static_cast<double>(width) * grid)) + QLatin1Char('x') +
           WholeText(std::ceil(static_cast<double>(height) * grid)) + QStringLiteral("mm, ") +
           Translated(translate, "Grid:") + QLatin1Char(' ') +
           QString::fromStdString(FormatShortestGeneral(grid)) + QStringLiteral("mm");
}

// Ignoring an index beyond the array lets the eight arrays differ in length without throwing.
template <typename T>
void EraseAt(std::vector<T>& values, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < values.size())
        values.erase(values.begin() + index);
}

template <typename T>
void InsertFirst(std::vector<T>& values, const T& value) {
    values.insert(values.begin(), value);
}

template <typename T>
T ValueAt(const std::vector<T>& values, int index) {
    // A negative index turns into a huge size_t and so also yields the default value.
    return static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)]
                                                           : T{};
}

// Reads a run of 1 to `maxDigits` decimal digits at `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, int maxDigits, int& value) {
    value = 0;
    int digits = 0;
    // Stops after maxDigits, so with two digits "123" reads 12 and leaves the 3 for the next
    // Expect to reject.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

void DeleteThumbnail(const QString& thumbnailsDir, const std::string& name) {
    const QString file = ThumbnailPath(thumbnailsDir, name);
    if (file.isEmpty()) return;
    QFile thumbnail(file);
    // A missing file is no error. The symlink test also catches a link whose target is gone, which
    // exists() reports as absent, so the link itself is removed.
    if (!QFileInfo(file).exists() && !QFileInfo(file).isSymLink()) return;
    if (!thumbnail.remove())
        throw FileSaveError("Cannot delete the thumbnail \"" + file.toStdString() +
                            "\": " + thumbnail.errorString().toStdString());
}

}  // namespace

QString ThumbnailFileName(const QString& path) {
    return QString::fromLatin1(
               QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

bool IsThumbnailName(std::string_view name) {
    constexpr std::size_t kDigits = 32;
    if (name.size() != kDigits + 4 || name.substr(kDigits) != ".png") return false;
    return std::all_of(name.begin(), name.begin() + kDigits,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

QString ThumbnailPath(const QString& thumbnailsDir, const std::string& name) {
    if (!IsThumbnailName(name)) return {};
    // Only a checked name is joined to the folder, so a name with a folder part never reaches the
    // file system.
    return QDir(thumbnailsDir)
        .filePath(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

QImage ReadThumbnailFile(const QString& file) {
    if (file.isEmpty()) return {};
    const ReadFileResult read = ReadRegularFile(ToFsPath(file), kMaxThumbnailFileBytes);
    // A file that cannot be read or is over the limit gives a null picture, as does data that does
    // not decode as PNG.
    if (read.error || read.tooLarge) return {};
    return QImage::fromData(read.bytes.data(), static_cast<int>(read.bytes.size()), "PNG");
}

TDateTime SaveDateFromText(std::string_view text) {
    CalendarDateTime fields;
    std::size_t pos = 0;
    // Each field takes one up to its maximum number of digits, and the text must end right after
    // the seconds, so "5.3.2024 1:02:03" reads while a trailing space fails.
    const bool read = ReadNumber(text, pos, 2, fields.day) && Expect(text, pos, '.') &&
                      ReadNumber(text, pos, 2, fields.month) && Expect(text, pos, '.') &&
                      ReadNumber(text, pos, 4, fields.year) && Expect(text, pos, ' ') &&
                      ReadNumber(text, pos, 2, fields.hour) && Expect(text, pos, ':') &&
                      ReadNumber(text, pos, 2, fields.minute) && Expect(text, pos, ':') &&
                      ReadNumber(text, pos, 2, fields.second) && pos == text.size();
    if (!read || !IsValidCalendarDateTime(fields)) return 0;
    return EncodeDateTime(fields);
}

QImage MakeThumbnail(const QImage& picture) {
    QImage thumbnail;
    FitPicture(kThumbnailWidth, kThumbnailHeight, picture, thumbnail);
    return thumbnail;
}

QString SaveThumbnail(const QString& thumbnailsDir, const QString& path, const QImage& picture) {
    const FolderResult folder = CreateFolderWithParents(thumbnailsDir);
    if (!folder.ok())
        throw FileSaveError("Cannot create the folder \"" + thumbnailsDir.toStdString() +
                            "\": " + folder.message.toStdString());
    // Only the file name is returned and stored, and ThumbnailPath later joins it to the folder
    // again. The same path always gives the same name, so a design saved again overwrites its own
    // thumbnail.
    const QString name = ThumbnailFileName(path);
    const QString file = QDir(thumbnailsDir).filePath(name);
    const QString failure = WriteFileAtomically(file, EncodePng(MakeThumbnail(picture)));
    if (!failure.isEmpty()) throw FileSaveError(failure.toStdString());
    return name;
}

RecentDesign RecentDesignFor(const QString& path, const QString& thumbnail, const cscFile& design) {
    RecentDesign entry;
    entry.path = path.toStdString();
    entry.thumbnail = thumbnail.toStdString();
    entry.saveDate = SaveDateFromText(design.SaveDateTime);
    entry.title = BoundedRecentTitle(design.Title);
    entry.colors = design.usedColors;
    entry.width = design.width;
    entry.height = design.height;
    entry.grid = design.designGrid;
    return entry;
}

int RecentCount(const TSettingsCore& settings) {
    return static_cast<int>(settings.FRecentFiles.size());
}

RecentDesign RecentDesignAt(const TSettingsCore& s, int index) {
    RecentDesign entry;
    // The index range is that of FRecentFiles; the other arrays fill in defaults where they are
    // shorter.
    if (index < 0 || index >= RecentCount(s)) return entry;
    entry.path = ValueAt(s.FRecentFiles, index);
    entry.thumbnail = ValueAt(s.FRecentThumbs, index);
    entry.saveDate = ValueAt(s.FRecentSaveDates, index);
    entry.title = ValueAt(s.FRecentTitles, index);
    entry.colors = ValueAt(s.FRecentColors, index);
    entry.width = ValueAt(s.FRecentXSizes, index);
    entry.height = ValueAt(s.FRecentYSizes, index);
    entry.grid = ValueAt(s.FRecentGridSizes, index);
    return entry;
}

void EraseRecentDesign(TSettingsCore& s, int index) {
    if (index < 0 || index >= RecentCount(s)) return;
    EraseAt(s.FRecentFiles, index);
    EraseAt(s.FRecentThumbs, index);
    EraseAt(s.FRecentSaveDates, index);
    EraseAt(s.FRecentTitles, index);
    EraseAt(s.FRecentColors, index);
    EraseAt(s.FRecentXSizes, index);
    EraseAt(s.FRecentYSizes, index);
    EraseAt(s.FRecentGridSizes, index);
}

void PutRecentDesignFirst(TSettingsCore& s, const RecentDesign& entry) {
    // Exact string comparison: paths that differ only in letter case are kept as separate entries.
    const auto same = std::find(s.FRecentFiles.begin(), s.FRecentFiles.end(), entry.path);
    if (same != s.FRecentFiles.end())
        EraseRecentDesign(s, static_cast<int>(same - s.FRecentFiles.begin()));
    // The existing entry is removed first so each path appears once. Trimming past
    // kMaxRecentDesigns goes through EraseRecentDesign, which leaves the dropped thumbnails on
    // disk.
    InsertFirst(s.FRecentFiles, entry.path);
    InsertFirst(s.FRecentThumbs, entry.thumbnail);
    InsertFirst(s.FRecentSaveDates, entry.saveDate);
    InsertFirst(s.FRecentTitles, entry.title);
    InsertFirst(s.FRecentColors, entry.colors);
    InsertFirst(s.FRecentXSizes, entry.width);
    InsertFirst(s.FRecentYSizes, entry.height);
    InsertFirst(s.FRecentGridSizes, entry.grid);
    while (RecentCount(s) > kMaxRecentDesigns) EraseRecentDesign(s, RecentCount(s) - 1);
}

bool DropMissingRecentDesigns(TSettingsCore& s, const QString& thumbnailsDir) {
    bool dropped = false;
    // Walking backwards keeps the indices still to be visited valid after an erase; if a deletion
    // throws, entries already dropped at higher indices stay dropped.
    for (int i = RecentCount(s) - 1; i >= 0; --i) {
        // Only looked at, never opened.
        if (QFileInfo::exists(QString::fromStdString(s.FRecentFiles[static_cast<std::size_t>(i)])))
            continue;
        DeleteThumbnail(thumbnailsDir, ValueAt(s.FRecentThumbs, i));
        EraseRecentDesign(s, i);
        dropped = true;
    }
    return dropped;
}

void RemoveRecentDesign(TSettingsCore& s, const QString& thumbnailsDir, int index) {
    if (index < 0 || index >= RecentCount(s)) return;
    // The thumbnail goes first so that a deletion failure throws before the entry is erased.
    DeleteThumbnail(thumbnailsDir, ValueAt(s.FRecentThumbs, index));
    EraseRecentDesign(s, index);
}

QString RecentNameText(const RecentDesign& entry) {
    // Only the file name of the stored path is shown, never its folder.
    QString text = QFileInfo(QString::fromStdString(entry.path)).fileName();
    if (!entry.title.empty()) text += QStringLiteral(" / ") + QString::fromStdString(entry.title);
    return text;
}

QString RecentSizeText(const RecentDesign& entry, const TextTranslator& translate) {
    return SizeWithGrid(entry.width, entry.height, entry.grid, translate);
}

QString RecentDateText(const RecentDesign& entry, const TextTranslator& translate) {
    if (entry.saveDate == 0) return Translated(translate, "Modified: unknown");
    const CalendarDateTime d = DecodeDateTime(entry.saveDate);
    char buffer[64];
    // Uses the same dd.MM.yyyy HH:nn:ss layout that SaveDateFromText reads; a save date of 0 never
    // reaches this point.
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", d.day, d.month, d.year,
                  d.hour, d.minute, d.second);
    return Translated(translate, "Modified:") + QLatin1Char(' ') + QString::fromLatin1(buffer);
}

QString DesignFooterText(const QString& fileName, const cscFile& design,
                         const TextTranslator& translate) {
    // The colour count is the design's usedColors, and the size part is the same text as a recent
    // row's.
    return fileName + QStringLiteral(" (") + Translated(translate, "Colors:") + QLatin1Char(' ') +
           QString::number(design.usedColors) + QStringLiteral(", ") +
           SizeWithGrid(design.width, design.height, design.designGrid, translate) +
           QLatin1Char(')');
}

}  // namespace loomgate
