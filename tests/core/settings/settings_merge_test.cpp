/*
 * Tests the three-way merge of program settings and the limits put on the recent-designs lists.
 * MergeSettings takes this program's settings, the base they were loaded from and what is now on
 * file. A value this program changed from the base wins, every other value comes from the file,
 * and the recent lists of both sides are joined newest first. CapRecentLists trims the parallel
 * recent lists in place and reports whether it changed anything. BoundedRecentTitle cuts one title
 * to a count of UTF-8 characters.
 */
#include "core/settings/settings_merge.h"

#include "core/settings/recent_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loomgate {
namespace {

// Settings whose recent list holds `paths` (newest first), each entry's other values derived
// from its path so that entries can be told apart.
TSettingsCore WithRecent(const std::vector<std::string>& paths) {
    // Each path pushes one value onto every parallel list, so all eight lists stay the same
    // length; the date and colour come from the path's length, so "ab" gives 2.0 and 2.
    TSettingsCore s;
    for (const std::string& p : paths) {
        s.FRecentFiles.push_back(p);
        s.FRecentThumbs.push_back(p + ".png");
        s.FRecentSaveDates.push_back(static_cast<double>(p.size()));
        s.FRecentTitles.push_back("title " + p);
        s.FRecentColors.push_back(static_cast<int>(p.size()));
        s.FRecentXSizes.push_back(1);
        s.FRecentYSizes.push_back(2);
        s.FRecentGridSizes.push_back(2.5);
    }
    return s;
}

TEST(MergeSettings, ValuesThisProgramDidNotChangeAreTheFilesExactly) {
    TSettingsCore base;
    base.FMachineFrameSizeX = 130.7;
    base.FMachineFrameSizeY = 180.4;
    base.FMaxStitchLengthGen = 5.75;
    base.FMaxStitchLengthRho = 8.96;
    // mine starts as a copy of base, so only the two assignments below count as this program's
    // changes.
    TSettingsCore mine = base;
    mine.FStyleLook = "Blue";  // the changes of this program
    mine.FWriteWorksheet = true;
    TSettingsCore onFile = base;
    onFile.FPaperSize = PaperSize::Letter;
    onFile.FSmallColorTable = true;  // another program's changes
    onFile.FMaxStitchLengthRho = 7.25;
    onFile.FMachineSpeed = 850;
    onFile.FTieStitches = true;
    onFile.FWorksheetPages = WorksheetPages::NoTemplates;

    // The expected result is the file's values everywhere except the two fields mine changed from
    // base.
    TSettingsCore expected = onFile;
    expected.FStyleLook = "Blue";
    expected.FWriteWorksheet = true;
    EXPECT_EQ(MergeSettings(mine, base, onFile), expected);

    // A change back to what the file holds is a change too.
    onFile.FStyleLook = "Bright";
    // mine still differs from base in FStyleLook, so its "Blue" is kept over the file's newer
    // "Bright".
    expected.FStyleLook = "Blue";
    EXPECT_EQ(MergeSettings(mine, base, onFile), expected);
}

TEST(MergeSettings, RecentListsAreJoinedNewestFirst) {
    // Each case gives the recent paths of base, mine and the file, and the expected merge. In
    // "reopened an older one" mine moved c to the front, so c leads, followed by the file's list
    // with its own c dropped: c, o, a, b. A path removed against base on either side stays
    // removed, which is why "file emptied" loses a.
    const struct {
        const char* name;
        std::vector<std::string> base, mine, onFile, expected;
    } cases[] = {
        {"both opened one", {"a", "b"}, {"m", "a", "b"}, {"o", "a", "b"}, {"m", "o", "a", "b"}},
        {"reopened an older one",
         {"a", "b", "c"},
         {"c", "a", "b"},
         {"o", "a", "b", "c"},
         {"c", "o", "a", "b"}},
        {"removed one here", {"a", "b", "c"}, {"a", "c"}, {"o", "a", "b", "c"}, {"o", "a", "c"}},
        {"removed one there", {"a", "b", "c"}, {"m", "a", "b", "c"}, {"a", "c"}, {"m", "a", "c"}},
        {"nothing changed here", {"a"}, {"a"}, {"o", "a"}, {"o", "a"}},
        {"opened what the other opened", {"a"}, {"o", "a"}, {"o", "a"}, {"o", "a"}},
        {"file emptied", {"a"}, {"m", "a"}, {}, {"m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every list is built by WithRecent, so comparing whole settings also checks that thumbs,
        // titles and the other parallel values travel with their path.
        const TSettingsCore merged =
            MergeSettings(WithRecent(c.mine), WithRecent(c.base), WithRecent(c.onFile));
        EXPECT_EQ(merged, WithRecent(c.expected));
    }
}

TEST(MergeSettings, TheJoinedListKeepsTwentyAndThisProgramsDataForItsEntries) {
    std::vector<std::string> others;
    // The file holds twenty entries, o0 to o19; mine adds m and moves o5, which base already had,
    // up to second place.
    for (int i = 0; i < 20; ++i) others.push_back("o" + std::to_string(i));
    TSettingsCore mine = WithRecent({"m", "o5"});
    // Index 1 is o5, so the merged o5 must carry this program's title rather than the file's.
    mine.FRecentTitles[1] = "opened again here";
    const TSettingsCore merged = MergeSettings(mine, WithRecent({"o5"}), WithRecent(others));
    ASSERT_EQ(merged.FRecentFiles.size(), 20u);
    EXPECT_EQ(merged.FRecentFiles[0], "m");
    EXPECT_EQ(merged.FRecentFiles[1], "o5");
    EXPECT_EQ(merged.FRecentTitles[1], "opened again here");
    // After m and o5 the file's entries follow without o5, so o0 to o18 fill places 2 to 19 and
    // o19 falls past the twenty.
    EXPECT_EQ(merged.FRecentFiles[2], "o0");
    EXPECT_EQ(merged.FRecentFiles[19], "o18");
}

TEST(CapRecentLists, KeepsTwentyUsableEntries) {
    std::vector<std::string> paths;
    for (int i = 0; i < 10000; ++i) paths.push_back("/d/" + std::to_string(i) + ".csd");
    // An over-long path, an empty one and a repeat of the first are slipped in at places 1 to 3.
    // All three are dropped and the list is cut to kMaxRecentDesigns, leaving /d/0.csd onward in
    // order with their parallel values.
    paths.insert(paths.begin() + 1, std::string(kMaxRecentPathBytes + 1, 'x'));
    paths.insert(paths.begin() + 2, "");
    paths.insert(paths.begin() + 3, "/d/0.csd");  // a repeat
    TSettingsCore s = WithRecent(paths);
    EXPECT_TRUE(CapRecentLists(s));
    std::vector<std::string> expected;
    for (int i = 0; i < kMaxRecentDesigns; ++i)
        expected.push_back("/d/" + std::to_string(i) + ".csd");
    EXPECT_EQ(s, WithRecent(expected));

    // A path of exactly kMaxRecentPathBytes is still usable; the title is set short so only the
    // path sits at its limit, and the call must return false and change nothing.
    TSettingsCore longest = WithRecent({std::string(kMaxRecentPathBytes, 'x')});
    longest.FRecentTitles[0] = "title";
    TSettingsCore unchanged = longest;
    EXPECT_FALSE(CapRecentLists(unchanged));
    EXPECT_EQ(unchanged, longest);
}

// Characters, not bytes: "é" is two bytes of UTF-8 and "𝄞" four, and neither is cut in two.
struct TitleCase {
    const char* name;
    std::string title;
    std::string kept;
};

class BoundedRecentTitleTest : public ::testing::TestWithParam<TitleCase> {};

// Concatenates piece `times` times, so titles can be built by character count rather than byte
// count.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_P(BoundedRecentTitleTest, KeepsTheFirstCharacters) {
    EXPECT_EQ(BoundedRecentTitle(GetParam().title), GetParam().kept);
}

// TwoByteLetters keeps kMaxRecentTitleChars letters, twice that many bytes. In FourByteAtTheEdge,
// kMaxRecentTitleChars − 1 letters plus the four-byte character fill the limit exactly, so the
// whole character is kept and only the trailing b goes.
INSTANTIATE_TEST_SUITE_P(
    Titles, BoundedRecentTitleTest,
    ::testing::Values(TitleCase{"Empty", "", ""},
                      TitleCase{"Exactly512", Repeat("a", kMaxRecentTitleChars),
                                Repeat("a", kMaxRecentTitleChars)},
                      TitleCase{"AsciiOver", Repeat("a", 3 * 1024 * 1024),
                                Repeat("a", kMaxRecentTitleChars)},
                      TitleCase{"TwoByteLetters", Repeat("\xC3\xA9", 600),
                                Repeat("\xC3\xA9", kMaxRecentTitleChars)},
                      TitleCase{"FourByteAtTheEdge",
                                Repeat("a", kMaxRecentTitleChars - 1) + "\xF0\x9D\x84\x9E" + "b",
                                Repeat("a", kMaxRecentTitleChars - 1) + "\xF0\x9D\x84\x9E"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the second entry's title is over the limit; the cut touches that one title, leaves every
// other value as it was, and the call reports a change.
TEST(CapRecentLists, CutsLongTitles) {
    TSettingsCore s = WithRecent({"/d/a.csd", "/d/b.csd"});
    s.FRecentTitles[1] = Repeat("t", 3 * 1024 * 1024);
    EXPECT_TRUE(CapRecentLists(s));
    TSettingsCore expected = WithRecent({"/d/a.csd", "/d/b.csd"});
    expected.FRecentTitles[1] = Repeat("t", kMaxRecentTitleChars);
    EXPECT_EQ(s, expected);
}

}  // namespace
}  // namespace loomgate
