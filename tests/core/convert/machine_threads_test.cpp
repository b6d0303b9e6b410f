/*
 * Checks the two built-in machine thread tables and their lookups by index: the PES table holds 64
 * entries and the JEF table 78, each with an opaque colour, a three-digit thread number and a
 * name. Sample indexes must return the listed colour, name and number, with index 1 naming the
 * first entry. Any format other than PES reads the JEF table, and an index outside a table gives
 * colour 0 and empty texts.
 */
#include "core/convert/machine_threads.h"

#include <gtest/gtest.h>

#include <string>

namespace loomgate {
namespace {

TEST(MachineThreads, TablesHoldEveryEntryWithFullAlphaAndThreeDigitNumbers) {
    ASSERT_EQ(PesThreadPalette.size(), 64u);
    ASSERT_EQ(JefThreadPalette.size(), 78u);
    // ASSERT inside the lambda returns from the lambda only, skipping the digit check for that
    // entry while the loop goes on.
    auto check = [](const TMachineThread& t) {
        // The top byte is alpha, so every colour must be fully opaque.
        EXPECT_EQ(t.Color >> 24, 0xFFu) << t.Name;
        const std::string no = t.ThreadNo;
        ASSERT_EQ(no.size(), 3u) << t.Name;
        for (char c : no) EXPECT_TRUE(c >= '0' && c <= '9') << t.Name;
        EXPECT_FALSE(std::string(t.Name).empty());
    };
    for (const auto& t : PesThreadPalette) check(t);
    for (const auto& t : JefThreadPalette) check(t);
}

struct ThreadRow {
    TStitchFileFormat format;
    int index;
    TAlphaColor color;
    const char* name;
    const char* threadNo;
};

TEST(MachineThreads, LookupsReturnTheListedEntries) {
    // Indexes are 1-based: PES 1 is the first entry and PES 64 the last, JEF 78 the last of its
    // table.
    const ThreadRow rows[] = {
        {sffPES, 1, 0xFF0E1F7Cu, "Prussian Blue", "002"},
        {sffPES, 17, 0xFF7D6F00u, "Russet Brown", "800"},
        {sffPES, 28, 0xFFFE370Fu, "Vermillion", "015"},
        {sffPES, 34, 0xFFFFF36Bu, "Cream Yellow", "205"},
        {sffPES, 51, 0xFFC70156u, "Dark Fuschia", "611"},
        {sffPES, 57, 0xFFFFCCCCu, "Flesh Pink", "085"},
        {sffPES, 64, 0xFFFFC8C8u, "Applique", "001"},
        {sffJEF, 1, 0xFF000000u, "Black", "002"},
        {sffJEF, 2, 0xFFFFFFFFu, "White", "001"},
        {sffJEF, 39, 0xFFC3007Eu, "Peony Purple", "241"},
        {sffJEF, 65, 0xFF984161u, "Wine", "267"},
        {sffJEF, 74, 0xFFF0331Fu, "Vermilion", "202"},
        {sffJEF, 78, 0xFFE3AC81u, "Bamboo", "224"},
        // Every format other than PES uses the JEF table.
        {sffVP3, 65, 0xFF984161u, "Wine", "267"},
    };
    for (const ThreadRow& r : rows) {
        // Labels any failure with the format's numeric value and the index.
        SCOPED_TRACE(std::to_string(r.format) + "/" + std::to_string(r.index));
        EXPECT_EQ(GetMachineThreadColor(r.index, r.format), r.color);
        EXPECT_EQ(GetMachineThreadName(r.index, r.format), r.name);
        EXPECT_EQ(GetMachineThreadNo(r.index, r.format), r.threadNo);
    }
}

TEST(MachineThreads, IndexesOutsideTheTableGiveZeroAndEmptyTexts) {
    // 0 and -1 lie below each table, while 65 and 79 are one past the end of the PES and JEF
    // tables.
    const std::pair<TStitchFileFormat, int> outside[] = {{sffPES, 0}, {sffPES, 65}, {sffPES, -1},
                                                         {sffJEF, 0}, {sffJEF, 79}, {sffJEF, -1}};
    for (auto [format, index] : outside) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetMachineThreadColor(index, format), 0u);
        EXPECT_EQ(GetMachineThreadName(index, format), "");
        EXPECT_EQ(GetMachineThreadNo(index, format), "");
    }
}

}  // namespace
}  // namespace loomgate
