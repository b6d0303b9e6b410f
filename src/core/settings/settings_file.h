// The text of "Config.cfg": one JSON object on one line, pure ASCII, keys in field order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_core.h"
#include "core/settings/settings_error.h"

namespace loomgate {

// The keys of "Config.cfg", in the order of the fields of TSettingsCore.
enum class SettingsKey {
    LanguageCode,
    ThreadThik,
    WidthofCrosses,
    HeightofCrosses,
    WriteBackStitches,
    StitchLikeCross,
    BackStitchesAtEnd,
    StyleLook,
    SmallColorTable,
    AddFrameAround,
    AddFrameDistance,
    MachineFrameSizeX,
    MachineFrameSizeY,
    MaxStitchLengthGen,
    MaxStitchLengthRho,
    RecentFiles,
    RecentThumbs,
    RecentSaveDates,
    RecentTitles,
    RecentColors,
    RecentXSizes,
    RecentYSizes,
    RecentGridSizes,
    UpdateCheckerLastDateTimeChecked,
    PecThumbnails,
    TieStitches,
    MachineSpeed,
    PaperSize,
    WriteWorksheet,
    ThreadMatching,
    ThreadChart,
    WorksheetPages,
};

inline constexpr std::array<std::string_view, 32> kSettingsKeyNames = {
    "languageCode",      "threadThik",         "widthofCrosses",
    "heightofCrosses",   "writeBackStitches",  "stitchLikeCross",
    "backStitchesAtEnd", "styleLook",          "smallColorTable",
    "addFrameAround",    "addFrameDistance",   "machineFrameSizeX",
    "machineFrameSizeY", "maxStitchLengthGen", "maxStitchLengthRho",
    "recentFiles",       "recentThumbs",       "recentSaveDates",
    "recentTitles",      "recentColors",       "recentXSizes",
    "recentYSizes",      "recentGridSizes",    "updateCheckerLastDateTimeChecked",
    "pecThumbnails",     "tieStitches",        "machineSpeed",
    "paperSize",         "writeWorksheet",     "threadMatching",
    "threadChart",       "worksheetPages",
};

inline std::string_view SettingsKeyName(SettingsKey key) {
    return kSettingsKeyNames[static_cast<std::size_t>(key)];
}

// "A4" or "Letter", the value of "paperSize" in the file.
const char* PaperSizeName(PaperSize paper);
// The paper a file's value names, letter case ignored; empty for any other text.
std::optional<PaperSize> FindPaperSize(std::string_view name);

// "all", "noTemplates" or "templatesOnly", the value of "worksheetPages" in the file.
const char* WorksheetPagesName(WorksheetPages pages);
// What the worksheet holds by a file's value, letter case ignored; empty for any other text.
std::optional<WorksheetPages> FindWorksheetPages(std::string_view name);

// The field a key of the file names: letter case is ignored and a leading "F" is optional
// ("languageCode", "LanguageCode" and "FLanguageCode" all name FLanguageCode).
std::optional<SettingsKey> FindSettingsKey(std::string_view name);

// Appends `utf8` as a JSON string: '"', '\' and '/' escaped with a backslash, \b \t \n \f \r,
// every other UTF-16 code unit below 32 or above 127 as \uXXXX (upper-case hex; characters
// beyond U+FFFF as two escapes of their surrogate pair). Bytes that are not valid UTF-8 are
// written as U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

// A double in general format with at most 15 significant digits that always carries a
// fraction: 130 -> "130.0", 5.7 -> "5.7", 1e20 -> "1.0e+20". A value JSON cannot hold (NaN,
// infinities) is written as "0.0", so saving the settings never fails on a number.
std::string FormatSettingsDouble(double value);

// The whole content of "Config.cfg" for `settings` (no line break at the end).
std::string WriteSettingsText(const TSettingsCore& settings);

}  // namespace loomgate

namespace loomgate {

// The eight recent arrays belong together entry by entry; a file edited by hand may give them
// different lengths. Brings the other seven to the length of `FRecentFiles`: missing entries
// become empty texts and zeros, entries beyond the last file are dropped. Returns whether
// anything changed.
bool FitRecentListsToRecentFiles(TSettingsCore& settings);

}  // namespace loomgate
