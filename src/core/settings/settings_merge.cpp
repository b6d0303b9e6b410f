/*
 * Builds the settings to save from three versions of them: this program's, the one it last read or
 * wrote, and what the file holds now. Each plain field goes through Merge, which keeps the file's
 * value unless this program changed it since the base. The recent designs are read as whole
 * entries with RecentDesigns, joined from the entries PutFirstCount finds new at the front of this
 * program's list and the file's entries, minus paths this program dropped, and written back with
 * SetRecentDesigns. CapRecentLists trims lists read from a file and needs the eight lists already
 * of equal length.
 */
#include "core/settings/settings_merge.h"

#include "core/settings/recent_list.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace loomgate {

namespace {

bool Contains(const std::set<std::string>& set, const std::string& value) {
    return set.count(value) != 0;
}

// How many entries at the front of `mine` this program put there since `base`: the shortest
// front after which `mine` holds nothing but entries of `base`, unchanged and in its order.
std::size_t PutFirstCount(const std::vector<RecentDesign>& mine,
                          const std::vector<RecentDesign>& base) {
    // Tries each front length k from the shortest up and compares the tail of `mine` with the
    // entries of `base` whose paths occur in that tail, in base's order. Whole entries are
    // compared, so an entry whose title changed counts as put first. Example: base [A,B,C], mine
    // [B,A,C]: k=0 gives [A,B,C] against [B,A,C] and fails; k=1 gives [A,C] against [A,C], so 1
    // and B counts as moved to the front.
    for (std::size_t k = 0; k <= mine.size(); ++k) {
        std::set<std::string> rest;
        for (std::size_t i = k; i < mine.size(); ++i) rest.insert(mine[i].path);
        std::vector<RecentDesign> baseRest;
        for (const RecentDesign& e : base)
            if (Contains(rest, e.path)) baseRest.push_back(e);
        if (std::equal(mine.begin() + static_cast<std::ptrdiff_t>(k), mine.end(), baseRest.begin(),
                       baseRest.end()))
            return k;
    }
    return mine.size();
}

// Takes `mine`'s value of a field when this program changed it, else the file's.
template <typename T>
void Merge(T& out, const T& mine, const T& base) {
    // Only operator== is needed for T. An untouched field keeps the file's value even when another
    // program changed it after `base`.
    if (!(mine == base)) out = mine;
}

}  // namespace

TSettingsCore MergeSettings(const TSettingsCore& mine, const TSettingsCore& base,
                            const TSettingsCore& onFile) {
    // Starting from the file's settings means any field not merged below keeps the file's value.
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
    Merge(out.FPaperSize, mine.FPaperSize, base.FPaperSize);
    Merge(out.FWriteWorksheet, mine.FWriteWorksheet, base.FWriteWorksheet);
    Merge(out.FThreadMatching, mine.FThreadMatching, base.FThreadMatching);
    Merge(out.FThreadChart, mine.FThreadChart, base.FThreadChart);
    Merge(out.FWorksheetPages, mine.FWorksheetPages, base.FWorksheetPages);

    // An entry counts as removed when its path was in `base` but is no longer in `mine`; paths
    // only the file holds are never in `removed`.
    const std::vector<RecentDesign> mineEntries = RecentDesigns(mine);
    const std::vector<RecentDesign> baseEntries = RecentDesigns(base);
    const std::size_t putFirst = PutFirstCount(mineEntries, baseEntries);
    std::set<std::string> kept;
    for (const RecentDesign& e : mineEntries) kept.insert(e.path);
    std::set<std::string> removed;
    for (const RecentDesign& e : baseEntries)
        if (!Contains(kept, e.path)) removed.insert(e.path);

    std::vector<RecentDesign> joined;
    std::set<std::string> taken;
    // The first entry added for a path wins, so a design this program put first keeps its own
    // title and data over the file's entry for the same path.
    const auto add = [&](const RecentDesign& e) {
        if (Contains(taken, e.path) || Contains(removed, e.path)) return;
        taken.insert(e.path);
        joined.push_back(e);
    };
    for (std::size_t i = 0; i < putFirst; ++i) add(mineEntries[i]);
    for (const RecentDesign& e : RecentDesigns(onFile)) add(e);
    // The cap is applied after joining, so the file's oldest entries are the ones that fall off.
    if (joined.size() > static_cast<std::size_t>(kMaxRecentDesigns))
        joined.resize(static_cast<std::size_t>(kMaxRecentDesigns));
    SetRecentDesigns(out, joined);
    return out;
}

// Walks the entries in order, so the first entry of a repeated path is the one kept, and the count
// limit stops the walk once kMaxRecentDesigns entries are kept.
bool CapRecentLists(TSettingsCore& settings) {
    const std::vector<RecentDesign> entries = RecentDesigns(settings);
    std::vector<RecentDesign> kept;
    std::set<std::string> seen;
    bool cut = false;
    for (const RecentDesign& e : entries) {
        if (kept.size() == static_cast<std::size_t>(kMaxRecentDesigns)) break;
        if (e.path.empty() || e.path.size() > kMaxRecentPathBytes || seen.count(e.path) != 0)
            continue;
        seen.insert(e.path);
        kept.push_back(e);
        std::string title = BoundedRecentTitle(e.title);
        // An unchanged title length means BoundedRecentTitle left the title whole; otherwise the
        // entry's title is replaced and the change is recorded.
        if (title.size() == e.title.size()) continue;
        kept.back().title = std::move(title);
        cut = true;
    }
    // Nothing was skipped, nothing was cut off by the limit and no title was shortened, so the
    // settings are left unwritten.
    if (kept.size() == entries.size() && !cut) return false;
    SetRecentDesigns(settings, kept);
    return true;
}

}  // namespace loomgate
