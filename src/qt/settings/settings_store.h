// Loading and saving "Config.cfg" in the per-user settings folder.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "core/settings/settings_core.h"
#include "core/settings/settings_file.h"
#include "qt/translation/text_translator.h"

namespace loomgate {

inline constexpr char kSettingsFileName[] = "Config.cfg";
inline constexpr char kSettingsBackupFileName[] = "Config.cfg.bak";
inline constexpr char kSettingsLockFileName[] = "Config.cfg.lock";
inline constexpr char kThumbnailsFolderName[] = "Thumbnails";
inline constexpr char kSettingsDirEnvironmentVariable[] = "LOOMGATE_SETTINGS_DIR";

// A settings file is read only up to this size (it holds at most 20 recent designs).
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 4 * 1024 * 1024;
// How long a save waits for another program's save, and when a lock counts as left behind.
inline constexpr int kSettingsLockWaitMs = 2000;
inline constexpr int kSettingsLockStaleMs = 10000;

// The message of a file with values that cannot be used: this, then one line per value, then
// (when the file could be copied) this and the copy's path in quotes.
inline constexpr char kUnusableSettingsValuesText[] =
    "The settings file held values that cannot be used; they were set to their defaults:";
inline constexpr char kSettingsKeptAsText[] = "The file was kept as";

// Texts of the start-up failures, before translation.
inline constexpr char kCannotCreateFolderText[] = "Can not create folder:";
inline constexpr char kCannotCreateFileText[] = "Can not create File:";
inline constexpr char kApplicationWillBeClosedText[] = "Application will be closed.";

// "Can not create folder: \n<folder>\nError: <code>\n Application will be closed.", the two
// sentences passed through `translate`.
QString CannotCreateFolderMessage(const QString& folder, int errorCode,
                                  const TextTranslator& translate = {});
// "Can not create File: \n<file>\nError: <code>\n Application will be closed.", only the first
// sentence translated.
QString CannotCreateFileMessage(const QString& file, int errorCode,
                                const TextTranslator& translate = {});

// The worksheet's paper in a country: Letter in the United States and Canada, else A4.
PaperSize PaperSizeForTerritory(QLocale::Territory territory);
// The paper of the system's country (QLocale::system(), not the program's number format).
PaperSize SystemPaperSize();
// The defaults of a program: the update-check date from `now`, the paper of the system.
TSettingsCore DefaultSettings(TDateTime now);

// The settings folder: $LOOMGATE_SETTINGS_DIR when set, else the per-user data folder, then
// "Kestrun Media", then "Loomgate".
QString DefaultSettingsDir();

// The local date and time now, as a day count to the millisecond.
TDateTime CurrentLocalDateTime();

// The text of a settings file: a byte-order mark selects the encoding; without one UTF-8,
// and Windows-1252 (the code page of the design files) when the bytes are not valid UTF-8.
QString DecodeSettingsText(const QByteArray& bytes);

struct ParsedSettings {
    TSettingsCore settings;
    QStringList unusable;  // one text per value that could not be used
};

// Settings from the text of a settings file: the defaults (update-check date from `now`), each
// field overwritten whose key is present (letter case ignored, leading "F" optional; a null
// value counts as missing), the recent lists fitted to the length of the recent files and
// limited as CapRecentLists does. A value of the wrong type, or without a usable value, leaves
// its field at the default and is named in `unusable`. Throws SettingsError for text that is
// not a JSON object.
ParsedSettings ParseSettingsText(const QString& text, TDateTime now);
// The same without the list of unusable values.
TSettingsCore SettingsFromText(const QString& text, TDateTime now);

// The message of a file with unusable values; `kept` the path of its copy (empty: none).
QString UnusableValuesMessage(const QStringList& problems, const QString& kept);

// A settings file read as it is (nothing created, emptied or kept aside): the defaults when its
// text is empty. Only a regular file of at most kMaxSettingsFileBytes is read. Throws
// SettingsError: "Cannot read the settings file <path>: <reason>", or the problem of its text.
TSettingsCore ReadSettingsFile(const std::filesystem::path& path, TDateTime now);

enum class SettingsLoadStatus {
    Loaded,        // the file was read
    PartlyUsable,  // the file was read; values that cannot be used are at their defaults,
                   // `message` says which (and where the file was copied as "Config.cfg.bak")
    Created,       // no file yet: an empty one was created, defaults in force
    Empty,         // the file was empty: defaults in force
    Invalid,      // unreadable or not a settings object: kept as "Config.cfg.bak" (copied, or moved
                  // when it could not be read), an empty file in its place, defaults in force
    FolderError,  // the settings folder could not be created: `message` is the start-up message
    FileError,    // the empty file could not be created: `message` is the start-up message
};

struct SettingsLoadResult {
    TSettingsCore settings;
    SettingsLoadStatus status = SettingsLoadStatus::Loaded;
    QString message;  // why a file was refused, or the start-up message of a failure
    // Invalid or PartlyUsable, and no copy of the file could be kept: it was left exactly as it
    // is, and writing over it would lose what it holds.
    bool leftAsItIs = false;
};

class SettingsStore {
  public:
    explicit SettingsStore(QString settingsDir = DefaultSettingsDir());

    const QString& settingsDir() const { return settingsDir_; }
    QString thumbnailsDir() const;
    QString settingsFile() const;
    QString backupFile() const;
    QString lockFile() const;

    // Creates both folders, then reads or creates "Config.cfg". Never throws for file problems:
    // the status says what happened and the settings are always usable. Only the settings
    // folder has to be made (FolderError): without the thumbnails folder the designs open
    // without thumbnails.
    SettingsLoadResult load(TDateTime now, const TextTranslator& translate = {}) const;

    // Reads "Config.cfg" without creating, emptying or keeping aside anything, for a program
    // that never writes the settings: Created when there is no file (nothing is created),
    // Invalid (with the reason in `message`) for a file that cannot be read or used; the
    // defaults are in force then.
    SettingsLoadResult loadReadOnly(TDateTime now) const;

    // Replaces "Config.cfg" atomically (temporary file synced to the disk, then rename).
    // Throws SettingsError.
    void save(const TSettingsCore& settings) const;

    // Saves what this program holds (`mine`) over what the file holds now, as MergeSettings
    // joins them (`base`: the settings as this program last read or wrote them), under a lock
    // that another program's save waits for. Returns the settings written. Throws
    // SettingsError.
    TSettingsCore saveMerged(const TSettingsCore& mine, const TSettingsCore& base,
                             TDateTime now) const;

  private:
    QString keepRefusedFile(bool readable, const QByteArray& bytes, bool& leftAsItIs) const;

    QString settingsDir_;
};

}  // namespace loomgate
