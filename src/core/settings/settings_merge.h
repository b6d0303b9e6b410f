// Keeping the settings file right when more than one program writes it (two windows on one
// settings folder), and when its values are more exact than a program shows them: a save
// writes over what the file holds now only what this program changed.
#pragma once

#include "core/settings/settings_core.h"

namespace loomgate {

// The settings to write when this program holds `mine`, had `base` when it last read or wrote
// the file, and the file now holds `onFile`:
// - every value that `mine` changed against `base` is taken from `mine`; every other value is
//   the file's, exactly as it is there;
// - the recent lists are joined, newest first: the designs this program put first since
//   `base` (in its order), then the file's entries, without those this program removed since
//   `base` and without repeats; at most kMaxRecentDesigns entries.
TSettingsCore MergeSettings(const TSettingsCore& mine, const TSettingsCore& base,
                            const TSettingsCore& onFile);

// Limits the recent lists as read from a file: entries whose path is empty or longer than
// kMaxRecentPathBytes are dropped, a path named twice keeps its first entry, at most
// kMaxRecentDesigns entries stay, and each title keeps its first kMaxRecentTitleChars
// characters. The eight lists must have the length of the recent files
// (FitRecentListsToRecentFiles). Returns whether anything was dropped or cut.
bool CapRecentLists(TSettingsCore& settings);

}  // namespace loomgate
