// The recent designs of the settings as entries: the eight parallel lists of TSettingsCore
// (entry 0 the newest) read and written one entry at a time.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace loomgate
