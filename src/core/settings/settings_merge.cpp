#include "core/settings/settings_merge.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace loomgate {

namespace {

// One entry of the eight parallel lists.
struct Entry {
    std::string file;
    std::string thumb;
    TDateTime saveDate = 0;
    std::string title;
    std::int32_t colors = 0;
    std::int32_t xSize = 0;
    std::int32_t ySize = 0;
    double gridSize = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

template <typename T>
T At(const std::vector<T>& values, std::size_t i) {
    return i < values.size() ? values[i] : T{};
}

std::vector<Entry> Entries(const TSettingsCore& s) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < s.FRecentFiles.size(); ++i) {
        entries.push_back({s.FRecentFiles[i], At(s.FRecentThumbs, i), At(s.FRecentSaveDates, i),
                           At(s.FRecentTitles, i), At(s.FRecentColors, i), At(s.FRecentXSizes, i),
                           At(s.FRecentYSizes, i), At(s.FRecentGridSizes, i)});
    }
    return entries;
}

void SetEntries(TSettingsCore& s, const std::vector<Entry>& entries) {
    s.FRecentFiles.clear();
    s.FRecentThumbs.clear();
    s.FRecentSaveDates.clear();
    s.FRecentTitles.clear();
    s.FRecentColors.clear();
    s.FRecentXSizes.clear();
    s.FRecentYSizes.clear();
    s.FRecentGridSizes.clear();
    for (const Entry& e : entries) {
        s.FRecentFiles.push_back(e.file);
        s.FRecentThumbs.push_back(e.thumb);
        s.FRecentSaveDates.push_back(e.saveDate);
        s.FRecentTitles.push_back(e.title);
        s.FRecentColors.push_back(e.colors);
        s.FRecentXSizes.push_back(e.xSize);
        s.FRecentYSizes.push_back(e.ySize);
        s.FRecentGridSizes.push_back(e.gridSize);
    }
}

bool Contains(const std::set<std::string>& set, const std::string& value) {
    return set.count(value) != 0;
}

// How many entries at the front of `mine` this program put there since `base`: the shortest
// front after which `mine` holds nothing but entries of `base`, unchanged and in its order.
std::size_t PutFirstCount(const std::vector<Entry>& mine, const std::vector<Entry>& base) {
    for (std::size_t k = 0; k <= mine.size(); ++k) {
        std::set<std::string> rest;
        for (std::size_t i = k; i < mine.size(); ++i) rest.insert(mine[i].file);
        std::vector<Entry> baseRest;
        for (const Entry& e : base)
            if (Contains(rest, e.file)) baseRest.push_back(e);
        if (std::equal(mine.begin() + static_cast<std::ptrdiff_t>(k), mine.end(), baseRest.begin(),
                       baseRest.end()))
            return k;
    }
    return mine.size();
}

// Takes `mine`'s value of a field when this program changed it, else the file's.
template <typename T>
void Merge(T& out, const T& mine, const T& base) {
    if (!(mine == base)) out = mine;
}

}  // namespace

TSettingsCore MergeSettings(const TSettingsCore& mine, const TSettingsCore& base,
                            const TSettingsCore& onFile) {
    TSettingsCore out = onFile;
    Merge(out.FLanguageCode, mine.FLanguageCode, base.FLanguageCode);
    Merge(out.FThreadThik, mine.FThreadThik, base.FThreadThik);
    Merge(out.FWidthofCrosses, mine.FWidthofCrosses, base.FWidthofCrosses);
    Merge(out.FHeightofCrosses, mine.FHeightofCrosses, base.FHeightofCrosses);
    Merge(out.FWriteBackStitches, mine.FWriteBackStitches, base.FWriteBackStitches);
    Merge(out.FStitchLikeCross, mine.FStitchLikeCross, base.FStitchLikeCross);
    Merge(out.FBackStitchesAtEnd, mine.FBackStitchesAtEnd, base.FBackStitchesAtEnd);
    Merge(out.FStyleLook, mine.FStyleLook, base.FStyleLook);
    Merge(out.FSmallColorTable, mine.FSmallColorTable, base.FSmallColorTable);
    Merge(out.FAddFrameAround, mine.FAddFrameAround, base.FAddFrameAround);
    Merge(out.FAddFrameDistance, mine.FAddFrameDistance, base.FAddFrameDistance);
    Merge(out.FMachineFrameSizeX, mine.FMachineFrameSizeX, base.FMachineFrameSizeX);
    Merge(out.FMachineFrameSizeY, mine.FMachineFrameSizeY, base.FMachineFrameSizeY);
    Merge(out.FMaxStitchLengthGen, mine.FMaxStitchLengthGen, base.FMaxStitchLengthGen);
    Merge(out.FMaxStitchLengthRho, mine.FMaxStitchLengthRho, base.FMaxStitchLengthRho);
    Merge(out.FUpdateCheckerLastDateTimeChecked, mine.FUpdateCheckerLastDateTimeChecked,
          base.FUpdateCheckerLastDateTimeChecked);
    Merge(out.FPecThumbnails, mine.FPecThumbnails, base.FPecThumbnails);
    Merge(out.FTieStitches, mine.FTieStitches, base.FTieStitches);
    Merge(out.FMachineSpeed, mine.FMachineSpeed, base.FMachineSpeed);

    const std::vector<Entry> mineEntries = Entries(mine);
    const std::vector<Entry> baseEntries = Entries(base);
    const std::size_t putFirst = PutFirstCount(mineEntries, baseEntries);
    std::set<std::string> kept;
    for (const Entry& e : mineEntries) kept.insert(e.file);
    std::set<std::string> removed;
    for (const Entry& e : baseEntries)
        if (!Contains(kept, e.file)) removed.insert(e.file);

    std::vector<Entry> joined;
    std::set<std::string> taken;
    const auto add = [&](const Entry& e) {
        if (Contains(taken, e.file) || Contains(removed, e.file)) return;
        taken.insert(e.file);
        joined.push_back(e);
    };
    for (std::size_t i = 0; i < putFirst; ++i) add(mineEntries[i]);
    for (const Entry& e : Entries(onFile)) add(e);
    if (joined.size() > static_cast<std::size_t>(kMaxRecentDesigns))
        joined.resize(static_cast<std::size_t>(kMaxRecentDesigns));
    SetEntries(out, joined);
    return out;
}

bool CapRecentLists(TSettingsCore& settings) {
    const std::vector<Entry> entries = Entries(settings);
    std::vector<Entry> kept;
    std::set<std::string> seen;
    for (const Entry& e : entries) {
        if (kept.size() == static_cast<std::size_t>(kMaxRecentDesigns)) break;
        if (e.file.empty() || e.file.size() > kMaxRecentPathBytes || seen.count(e.file) != 0)
            continue;
        seen.insert(e.file);
        kept.push_back(e);
    }
    if (kept.size() == entries.size()) return false;
    SetEntries(settings, kept);
    return true;
}

}  // namespace loomgate
