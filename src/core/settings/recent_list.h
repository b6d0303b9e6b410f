// The recent designs of the settings as entries: the eight parallel lists of TSettingsCore
// (entry 0 the newest) read and written one entry at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_core.h"

namespace loomgate {

// One entry of the eight lists.
struct RecentDesign {
    std::string path;
    std::string thumbnail;  // file name inside the thumbnails folder
    TDateTime saveDate = 0;
    std::string title;
    std::int32_t colors = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double grid = 0;
    friend bool operator==(const RecentDesign&, const RecentDesign&) = default;
};

// Every entry, newest first (a list shorter than the recent files gives empty texts and zeros).
std::vector<RecentDesign> RecentDesigns(const TSettingsCore& settings);

// Replaces the eight lists by `entries`.
void SetRecentDesigns(TSettingsCore& settings, const std::vector<RecentDesign>& entries);

// A recent design's title is kept to this many characters, the rest dropped: however long the
// title in a design or a settings file, it costs the window no time to show or to save.
inline constexpr std::size_t kMaxRecentTitleChars = 512;

// A title (UTF-8) as the recent list keeps it: its first kMaxRecentTitleChars characters.
std::string BoundedRecentTitle(std::string_view title);

}  // namespace loomgate
