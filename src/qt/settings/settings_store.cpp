/*
 * Reads, checks and writes the program's JSON settings file. Reading decodes the bytes (a
 * byte-order mark, else UTF-8, else Windows-1252), parses the JSON and gives each known key to
 * ApplyValue, whose typed readers throw SettingsError. ParseSettingsText catches each throw, so
 * one bad value only leaves its field at the default. SettingsStore::load makes the folder and an
 * empty file on a first start, empties a blank file and keeps a copy of a partly or wholly refused
 * file; loadReadOnly only reads. saveMerged takes a lock and rereads the file, then merges it with
 * this program's values before save writes the result durably.
 */
#include "qt/settings/settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "core/convert/color_matching.h"
#include "core/design/windows1252.h"
#include "core/settings/date_time.h"
#include "core/settings/settings_merge.h"
#include "core/util/atomic_file.h"
#include "core/util/regular_file.h"
#include "qt/util/file_io.h"

namespace loomgate {
namespace {

// Every typed reader calls this instead of returning, giving messages such as: Settings value
// "<name>" is not a number. [[noreturn]] also lets ReadDateTime end without a return.
[[noreturn]] void WrongType(SettingsKey key, const char* expected) {
    throw SettingsError("Settings value \"" + std::string(SettingsKeyName(key)) + "\" is not " +
                        expected);
}

std::string ReadString(SettingsKey key, const QJsonValue& v) {
    if (!v.isString()) WrongType(key, "a string");
    return v.toString().toStdString();
}

double ReadDouble(SettingsKey key, const QJsonValue& v) {
    if (!v.isDouble()) WrongType(key, "a number");
    return v.toDouble();
}

bool ReadBool(SettingsKey key, const QJsonValue& v) {
    if (!v.isBool()) WrongType(key, "true or false");
    return v.toBool();
}

std::int32_t ReadInt32(SettingsKey key, const QJsonValue& v) {
    // Anything that is not a JSON number becomes NaN, which fails every comparison. So strings and
    // booleans are refused along with 3.5 (fails trunc) and 2147483648 (above the upper bound),
    // while 3.0 is taken.
    const double d = v.isDouble() ? v.toDouble() : std::nan("");
    if (!(d == std::trunc(d) && d >= std::numeric_limits<std::int32_t>::min() &&
          d <= std::numeric_limits<std::int32_t>::max()))
        WrongType(key, "a whole number");
    return static_cast<std::int32_t>(d);
}

// A day count is taken only when the file's date text can hold it again (years 0000 to 9999).
TDateTime ReadDateTime(SettingsKey key, const QJsonValue& v) {
    // A number is used as a day count as it stands; a string must parse as an ISO date and time.
    if (v.isDouble() && IsIsoWritableDateTime(v.toDouble())) return v.toDouble();
    if (v.isString()) {
        if (const auto parsed = ParseIsoDateTime(v.toString().toStdString())) return *parsed;
    }
    // Reached for a number out of range, a string that does not parse, and every other JSON type.
    WrongType(key, "a date and time");
}

template <typename T, typename ReadOne>
std::vector<T> ReadArray(SettingsKey key, const QJsonValue& v, ReadOne readOne) {
    if (!v.isArray()) WrongType(key, "a list");
    std::vector<T> out;
    // One bad element throws for the whole list, so the field keeps its default rather than a
    // partial list.
    for (const QJsonValue& element : v.toArray()) out.push_back(readOne(key, element));
    return out;
}

PaperSize ReadPaperSize(SettingsKey key, const QJsonValue& v) {
    // A non-string goes the same way as an unknown name, so both get the one message listing the
    // accepted names.
    const auto paper = v.isString() ? FindPaperSize(v.toString().toStdString()) : std::nullopt;
    if (!paper) WrongType(key, "\"A4\" or \"Letter\"");
    return *paper;
}

ThreadMatching ReadThreadMatching(SettingsKey key, const QJsonValue& v) {
    const auto matching =
        v.isString() ? FindThreadMatching(v.toString().toStdString()) : std::nullopt;
    if (!matching) WrongType(key, "\"document\" or \"perceptual\"");
    return *matching;
}

WorksheetPages ReadWorksheetPages(SettingsKey key, const QJsonValue& v) {
    const auto pages = v.isString() ? FindWorksheetPages(v.toString().toStdString()) : std::nullopt;
    if (!pages) WrongType(key, "\"all\", \"noTemplates\" or \"templatesOnly\"");
    return *pages;
}

void ApplyValue(TSettingsCore& s, SettingsKey key, const QJsonValue& v) {
    using K = SettingsKey;
    // Each case reads the whole value before assigning it, so a throw leaves the field untouched.
    // There is no default case, so a key with no case here changes nothing.
    switch (key) {
        case K::LanguageCode: s.FLanguageCode = ReadString(key, v); break;
        case K::ThreadThik: s.FThreadThik = ReadDouble(key, v); break;
        case K::WidthofCrosses: s.FWidthofCrosses = ReadDouble(key, v); break;
        case K::HeightofCrosses: s.FHeightofCrosses = ReadDouble(key, v); break;
        case K::WriteBackStitches: s.FWriteBackStitches = ReadBool(key, v); break;
        case K::StitchLikeCross: s.FStitchLikeCross = ReadBool(key, v); break;
        case K::BackStitchesAtEnd: s.FBackStitchesAtEnd = ReadBool(key, v); break;
        case K::StyleLook: s.FStyleLook = ReadString(key, v); break;
        case K::SmallColorTable: s.FSmallColorTable = ReadBool(key, v); break;
        case K::AddFrameAround: s.FAddFrameAround = ReadBool(key, v); break;
        case K::AddFrameDistance: s.FAddFrameDistance = ReadBool(key, v); break;
        case K::MachineFrameSizeX: s.FMachineFrameSizeX = ReadDouble(key, v); break;
        case K::MachineFrameSizeY: s.FMachineFrameSizeY = ReadDouble(key, v); break;
        case K::MaxStitchLengthGen: s.FMaxStitchLengthGen = ReadDouble(key, v); break;
        case K::MaxStitchLengthRho: s.FMaxStitchLengthRho = ReadDouble(key, v); break;
        case K::RecentFiles: s.FRecentFiles = ReadArray<std::string>(key, v, ReadString); break;
        case K::RecentThumbs: s.FRecentThumbs = ReadArray<std::string>(key, v, ReadString); break;
        case K::RecentSaveDates:
            // Save dates go through ReadDouble, not ReadDateTime, so ISO strings are refused in
            // this list.
            s.FRecentSaveDates = ReadArray<TDateTime>(key, v, ReadDouble);
            break;
        case K::RecentTitles: s.FRecentTitles = ReadArray<std::string>(key, v, ReadString); break;
        case K::RecentColors: s.FRecentColors = ReadArray<std::int32_t>(key, v, ReadInt32); break;
        case K::RecentXSizes: s.FRecentXSizes = ReadArray<std::int32_t>(key, v, ReadInt32); break;
        case K::RecentYSizes: s.FRecentYSizes = ReadArray<std::int32_t>(key, v, ReadInt32); break;
        case K::RecentGridSizes: s.FRecentGridSizes = ReadArray<double>(key, v, ReadDouble); break;
        case K::UpdateCheckerLastDateTimeChecked:
            s.FUpdateCheckerLastDateTimeChecked = ReadDateTime(key, v);
            break;
        case K::PecThumbnails: s.FPecThumbnails = ReadBool(key, v); break;
        case K::TieStitches: s.FTieStitches = ReadBool(key, v); break;
        case K::MachineSpeed: s.FMachineSpeed = ReadInt32(key, v); break;
        case K::PaperSize: s.FPaperSize = ReadPaperSize(key, v); break;
        case K::WriteWorksheet: s.FWriteWorksheet = ReadBool(key, v); break;
        case K::ThreadMatching: s.FThreadMatching = ReadThreadMatching(key, v); break;
        case K::ThreadChart: s.FThreadChart = ReadString(key, v); break;
        case K::WorksheetPages: s.FWorksheetPages = ReadWorksheetPages(key, v); break;
    }
}

// The message of a start-up failure; `closing` is appended after a line break as it is.
QString StartupMessage(const QString& head, const QString& path, int errorCode,
                       const QString& closing) {
    // Yields "<head> \n<path>\nError: 13\n<closing>" for code 13; the head ends with a space
    // before the break.
    return head + QStringLiteral(" \n") + path + QStringLiteral("\nError: ") +
           QString::number(errorCode) + QStringLiteral("\n") + closing;
}

}  // namespace

QString CannotCreateFolderMessage(const QString& folder, int errorCode,
                                  const TextTranslator& translate) {
    // The closing sentence is translated and gets a leading space before it is appended.
    return StartupMessage(
        Translated(translate, kCannotCreateFolderText), folder, errorCode,
        QStringLiteral(" ") + Translated(translate, kApplicationWillBeClosedText));
}

QString CannotCreateFileMessage(const QString& file, int errorCode,
                                const TextTranslator& translate) {
    return StartupMessage(Translated(translate, kCannotCreateFileText), file, errorCode,
                          QStringLiteral(" Application will be closed."));
}

PaperSize PaperSizeForTerritory(QLocale::Territory territory) {
    // Only the United States and Canada get Letter; every other territory, including AnyTerritory,
    // gets A4.
    return territory == QLocale::UnitedStates || territory == QLocale::Canada ? PaperSize::Letter
                                                                              : PaperSize::A4;
}

PaperSize SystemPaperSize() { return PaperSizeForTerritory(QLocale::system().territory()); }

TSettingsCore DefaultSettings(TDateTime now) {
    // The paper size from the system locale is laid over what TSettingsCore(now) sets.
    TSettingsCore settings(now);
    settings.FPaperSize = SystemPaperSize();
    return settings;
}

QString DefaultSettingsDir() {
    const QString overridden = qEnvironmentVariable(kSettingsDirEnvironmentVariable);
    // A non-empty variable wins as it stands. Otherwise the generic data folder, or the home
    // folder when Qt reports none, gets the program's subfolder.
    if (!overridden.isEmpty()) return overridden;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("Kestrun Media/Loomgate"));
}

TDateTime CurrentLocalDateTime() {
    // Encodes the local wall-clock time field by field, so the value follows the local time zone,
    // not UTC.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return EncodeDateTime({date.year(), date.month(), date.day(), time.hour(), time.minute(),
                           time.second(), time.msec()});
}

QString DecodeSettingsText(const QByteArray& bytes) {
    // Bytes that name their encoding are decoded as they say. Otherwise UTF-8 is tried, and any
    // invalid sequence sends the whole file to Windows-1252.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromStdString(
        DecodeWindows1252(std::string_view(bytes.constData(), bytes.size())));
}

ParsedSettings ParseSettingsText(const QString& text, TDateTime now) {
    QJsonParseError error;
    // The text goes back to UTF-8 for the JSON reader. The reported offset counts in that UTF-8,
    // which can differ from the file's bytes after a Windows-1252 decode.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw SettingsError(
            "The settings file is not valid JSON: " + error.errorString().toStdString() +
            " at offset " + std::to_string(error.offset));
    // A valid top-level array or scalar is refused as a whole, unlike a bad value inside an
    // object.
    if (!document.isObject()) throw SettingsError("The settings file does not hold a JSON object");
    // Starting from the defaults means keys absent from the file keep them.
    ParsedSettings parsed{DefaultSettings(now), {}};
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto key = FindSettingsKey(it.key().toStdString());
        // Unknown keys and null values are skipped with no message, so a null keeps the default.
        if (!key || it.value().isNull()) continue;
        // A value that cannot be used costs only itself: its field keeps the default (a value
        // is read whole before it is given to its field).
        try {
            ApplyValue(parsed.settings, *key, it.value());
        } catch (const SettingsError& e) {
            parsed.unusable.push_back(QString::fromStdString(e.what()));
        }
    }
    // Runs once after every key is applied, so the lists are adjusted as finally read, whatever
    // the order of keys in the file.
    FitRecentListsToRecentFiles(parsed.settings);
    CapRecentLists(parsed.settings);
    return parsed;
}

TSettingsCore SettingsFromText(const QString& text, TDateTime now) {
    // Drops the list of unusable values; callers that report them use ParseSettingsText.
    return ParseSettingsText(text, now).settings;
}

QString UnusableValuesMessage(const QStringList& problems, const QString& kept) {
    // The heading comes first, then one problem per line; the copy's path is named only when
    // `kept` is non-empty.
    QString message = QString::fromLatin1(kUnusableSettingsValuesText);
    for (const QString& problem : problems) message += QStringLiteral("\n") + problem;
    if (!kept.isEmpty())
        message += QStringLiteral("\n") + QString::fromLatin1(kSettingsKeptAsText) +
                   QStringLiteral(" \"") + kept + QStringLiteral("\"");
    return message;
}

namespace {

// The bytes of the settings file, read only when it is a regular file of a size a settings
// file can have. Throws SettingsError ("Cannot read the settings file <path>: <reason>").
QByteArray ReadSettingsBytes(const std::filesystem::path& path) {
    const ReadFileResult read = ReadRegularFile(path, kMaxSettingsFileBytes);
    // A file over kMaxSettingsFileBytes is refused like a read error, before anything is decoded.
    if (read.error || read.tooLarge)
        throw SettingsError("Cannot read the settings file " + PathText(path) + ": " +
                            read.reason());
    return QByteArray(reinterpret_cast<const char*>(read.bytes.data()),
                      static_cast<qsizetype>(read.bytes.size()));
}

}  // namespace

TSettingsCore ReadSettingsFile(const std::filesystem::path& path, TDateTime now) {
    const QString text = DecodeSettingsText(ReadSettingsBytes(path));
    // An empty or whitespace-only file yields the defaults rather than a JSON error. A file that
    // does not parse throws, while single unusable values are dropped without a message.
    if (text.trimmed().isEmpty()) return DefaultSettings(now);
    return SettingsFromText(text, now);
}

SettingsStore::SettingsStore(QString settingsDir) : settingsDir_(std::move(settingsDir)) {}

QString SettingsStore::thumbnailsDir() const {
    return QDir(settingsDir_).filePath(kThumbnailsFolderName);
}
QString SettingsStore::settingsFile() const {
    return QDir(settingsDir_).filePath(kSettingsFileName);
}
QString SettingsStore::backupFile() const {
    return QDir(settingsDir_).filePath(kSettingsBackupFileName);
}
QString SettingsStore::lockFile() const {
    return QDir(settingsDir_).filePath(kSettingsLockFileName);
}

SettingsLoadResult SettingsStore::load(TDateTime now, const TextTranslator& translate) const {
    // Every return hands back the defaults unless parsing replaces them, with a status saying what
    // happened.
    SettingsLoadResult result{DefaultSettings(now), SettingsLoadStatus::Loaded, {}};
    const FolderResult made = CreateFolderWithParents(settingsDir_);
    // Without the folder nothing else can go on; its error code goes into the start-up message.
    if (!made.ok()) {
        result.status = SettingsLoadStatus::FolderError;
        result.message = CannotCreateFolderMessage(settingsDir_, made.errorCode, translate);
        return result;
    }
    // A thumbnails folder that cannot be made (something else in its place) only leaves the
    // designs without thumbnails: each one opened says so.
    CreateFolderWithParents(thumbnailsDir());

    const QString path = settingsFile();
    QFile file(path);
    // A link to nothing is something in the file's place: it is not followed to make a file.
    if (!file.exists() && !QFileInfo(path).isSymLink()) {
        // errno is cleared so an earlier value is not reported; when open sets none, the QFile
        // error number is used instead.
        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            result.status = SettingsLoadStatus::FileError;
            result.message = CannotCreateFileMessage(
                path, errno != 0 ? errno : static_cast<int>(file.error()), translate);
            return result;
        }
        // The newly made empty file is reported as Created with the defaults; nothing is written
        // to it here.
        result.status = SettingsLoadStatus::Created;
        return result;
    }

    QString problem;
    QByteArray bytes;
    // Read through ReadRegularFile, which refuses what is not a regular file or is too large; such
    // a file ends as Invalid and is moved aside by keepRefusedFile.
    const ReadFileResult read = ReadRegularFile(ToFsPath(path), kMaxSettingsFileBytes);
    const bool readable = !read.error && !read.tooLarge;
    if (readable) {
        bytes = QByteArray(reinterpret_cast<const char*>(read.bytes.data()),
                           static_cast<qsizetype>(read.bytes.size()));
    } else {
        problem = QStringLiteral("The settings file cannot be read: ") +
                  QString::fromStdString(read.reason());
    }
    if (readable) {
        const QString text = DecodeSettingsText(bytes);
        if (text.trimmed().isEmpty()) {
            result.status = SettingsLoadStatus::Empty;
            // A whitespace-only file is emptied; an already empty one is not rewritten.
            if (!bytes.isEmpty()) WriteFileAtomically(path, {});
            return result;
        }
        try {
            ParsedSettings parsed = ParseSettingsText(text, now);
            result.settings = std::move(parsed.settings);
            // Partly usable: the good values are used and the original bytes are copied to the
            // backup. leftAsItIs reports that the copy could not be made.
            if (!parsed.unusable.isEmpty()) {
                // The file stays as it is until the next save; a copy keeps what it held.
                const QString backupError = WriteFileAtomically(backupFile(), bytes);
                result.status = SettingsLoadStatus::PartlyUsable;
                result.message = UnusableValuesMessage(
                    parsed.unusable, backupError.isEmpty() ? backupFile() : QString());
                result.leftAsItIs = !backupError.isEmpty();
                if (result.leftAsItIs)
                    result.message += QStringLiteral("\nNo copy can be kept (") + backupError +
                                      QStringLiteral("); the file was left as it is.");
            }
            return result;
        } catch (const SettingsError& e) {
            // A whole-file parse failure falls through with the reader's message, the same as an
            // unreadable file.
            problem = QString::fromStdString(e.what());
        }
    }
    // Reached only for an unreadable file or a whole-file parse failure; the settings stay the
    // defaults.
    result.status = SettingsLoadStatus::Invalid;
    result.message = problem + keepRefusedFile(readable, bytes, result.leftAsItIs);
    return result;
}

SettingsLoadResult SettingsStore::loadReadOnly(TDateTime now) const {
    SettingsLoadResult result{DefaultSettings(now), SettingsLoadStatus::Loaded, {}};
    const std::filesystem::path path = ToFsPath(settingsFile());
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, gives Created with the defaults;
    // nothing is made on disk and no folder is created.
    if (!std::filesystem::exists(path, ec)) {
        result.status = SettingsLoadStatus::Created;
        return result;
    }
    try {
        // Single unusable values are dropped without a message here; only a file that cannot be
        // read or parsed at all becomes Invalid.
        result.settings = ReadSettingsFile(path, now);
    } catch (const SettingsError& e) {
        result.status = SettingsLoadStatus::Invalid;
        result.message = QString::fromStdString(e.what());
    }
    return result;
}

// Keeps a refused settings file as "Config.cfg.bak" and leaves an empty "Config.cfg": the
// bytes of a file that could be read are copied, a file that could not be read (or whatever
// stands in its place) is moved. When that fails the file is left as it is (`leftAsItIs`).
// Returns the rest of the message for the user.
QString SettingsStore::keepRefusedFile(bool readable, const QByteArray& bytes,
                                       bool& leftAsItIs) const {
    QString backupError;
    if (readable) {
        // The bytes are already in memory, so they are written atomically to the backup and the
        // original stays where it is.
        backupError = WriteFileAtomically(backupFile(), bytes);
    } else {
        // An older backup file is replaced, as a copy would replace it; a folder is not.
        namespace fs = std::filesystem;
        const fs::path backup = ToFsPath(backupFile());
        std::error_code error;
        // symlink_status looks at a link itself, so a link at the backup path is removed rather
        // than its target.
        const fs::file_status status = fs::symlink_status(backup, error);
        // No older backup is not a failure (the status call reports it as one).
        if (error && status.type() == fs::file_type::not_found) error.clear();
        // A folder at the backup path stays, and the rename onto it then fails into backupError.
        if (!error && fs::exists(status) && !fs::is_directory(status)) fs::remove(backup, error);
        // Moving rather than copying also handles a link or another non-regular entry in the
        // settings file's place.
        if (!error) fs::rename(ToFsPath(settingsFile()), backup, error);
        if (error) backupError = QString::fromStdString(error.message());
    }
    // True exactly when no copy was made, by either path.
    leftAsItIs = !backupError.isEmpty();
    if (leftAsItIs)
        return QStringLiteral(". No copy can be kept (") + backupError +
               QStringLiteral("); the file was left as it is and the default settings are used.");
    // The file is emptied only after the copy exists; a failure here is named in the message while
    // leftAsItIs stays false.
    const QString emptyError = WriteFileAtomically(settingsFile(), {});
    // Appended to the problem text, this gives for example ". It was kept as "<backup>"; the
    // default settings are used."
    return QStringLiteral(". It was kept as \"") + backupFile() + QStringLiteral("\"") +
           (emptyError.isEmpty() ? QString()
                                 : QStringLiteral(" but cannot be emptied: ") + emptyError) +
           QStringLiteral("; the default settings are used.");
}

void SettingsStore::save(const TSettingsCore& settings) const {
    // The text is built before the folder is made. A folder failure throws SettingsError, and a
    // FileSaveError is rethrown as one naming the file's path.
    const QByteArray bytes = QByteArray::fromStdString(WriteSettingsText(settings));
    const FolderResult made = CreateFolderWithParents(settingsDir_);
    if (!made.ok())
        throw SettingsError("Cannot create folder: " + settingsDir_.toStdString() + ": " +
                            made.message.toStdString());
    try {
        SaveFileDurably(
            ToFsPath(settingsFile()),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const FileSaveError& e) {
        throw SettingsError("Cannot write the settings file " + settingsFile().toStdString() +
                            ": " + e.what());
    }
}

TSettingsCore SettingsStore::saveMerged(const TSettingsCore& mine, const TSettingsCore& base,
                                        TDateTime now) const {
    // Another program saving at the same moment waits for this one (a lock left by a program
    // that ended is taken over); without the lock the save goes ahead all the same.
    QLockFile lock(lockFile());
    lock.setStaleLockTime(kSettingsLockStaleMs);
    // tryLock waits up to kSettingsLockWaitMs; `locked` records whether there is a lock to release
    // at the end.
    const bool locked = lock.tryLock(kSettingsLockWaitMs);
    // When the file is missing, blank or cannot be parsed, base stands in as what the file holds.
    TSettingsCore onFile = base;
    const std::filesystem::path path = ToFsPath(settingsFile());
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        try {
            const QString text = DecodeSettingsText(ReadSettingsBytes(path));
            // Single unusable values fall back to their defaults, so for those fields the file
            // counts as holding the default.
            if (!text.trimmed().isEmpty()) onFile = ParseSettingsText(text, now).settings;
        } catch (const SettingsError&) {
            // A file that cannot be used now holds nothing to keep: this program's values go.
        }
    }
    const TSettingsCore merged = MergeSettings(mine, base, onFile);
    // When save throws, the QLockFile destructor releases a lock that is held.
    save(merged);
    if (locked) lock.unlock();
    // Returns the merged settings exactly as written.
    return merged;
}

}  // namespace loomgate
