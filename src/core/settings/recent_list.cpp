/*
 * Turns the settings' parallel recent-design lists into one entry per recent file and back, and
 * shortens titles to a fixed number of characters. The entry count follows FRecentFiles alone.
 * Reading tolerates shorter companion lists, and writing leaves all eight lists the same length.
 */
#include "core/settings/recent_list.h"

namespace loomgate {

namespace {

template <typename T>
T At(const std::vector<T>& values, std::size_t i) {
    // An index past the end yields a value-initialised T, an empty string or zero, so a short list
    // is never read out of bounds.
    return i < values.size() ? values[i] : T{};
}

}  // namespace

std::vector<RecentDesign> RecentDesigns(const TSettingsCore& s) {
    std::vector<RecentDesign> entries;
    entries.reserve(s.FRecentFiles.size());
    // Companion entries beyond the number of recent files are ignored.
    for (std::size_t i = 0; i < s.FRecentFiles.size(); ++i) {
        entries.push_back({s.FRecentFiles[i], At(s.FRecentThumbs, i), At(s.FRecentSaveDates, i),
                           At(s.FRecentTitles, i), At(s.FRecentColors, i), At(s.FRecentXSizes, i),
                           At(s.FRecentYSizes, i), At(s.FRecentGridSizes, i)});
    }
    return entries;
}

void SetRecentDesigns(TSettingsCore& s, const std::vector<RecentDesign>& entries) {
    // All eight lists are cleared first, so each ends with exactly entries.size() elements and
    // their indices stay aligned.
    s.FRecentFiles.clear();
    s.FRecentThumbs.clear();
    s.FRecentSaveDates.clear();
    s.FRecentTitles.clear();
    s.FRecentColors.clear();
    s.FRecentXSizes.clear();
    s.FRecentYSizes.clear();
    s.FRecentGridSizes.clear();
    for (const RecentDesign& e : entries) {
        s.FRecentFiles.push_back(e.path);
        s.FRecentThumbs.push_back(e.thumbnail);
        s.FRecentSaveDates.push_back(e.saveDate);
        s.FRecentTitles.push_back(e.title);
        s.FRecentColors.push_back(e.colors);
        s.FRecentXSizes.push_back(e.width);
        s.FRecentYSizes.push_back(e.height);
        s.FRecentGridSizes.push_back(e.grid);
    }
}

std::string BoundedRecentTitle(std::string_view title) {
    // A character begins at every byte that does not continue one (10xxxxxx).
    std::size_t characters = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        // Continuation bytes never count, so the cut falls just before the lead byte of the next
        // character and the last kept character keeps all its bytes.
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        // A title of 513 characters returns the bytes before its 513th lead byte; a title of 512
        // characters or fewer comes back whole.
        if (characters == kMaxRecentTitleChars) return std::string(title.substr(0, i));
        ++characters;
    }
    return std::string(title);
}

}  // namespace loomgate
