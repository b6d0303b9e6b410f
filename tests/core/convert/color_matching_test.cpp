#include "core/convert/color_matching.h"

#include <gtest/gtest.h>

#include <set>

#include "core/convert/color_difference.h"
#include "core/convert/machine_threads.h"
#include "core/plan/plan_fixtures.h"

namespace loomgate {
namespace {

TEST(ColorDistance, WeightsChannelsByTheMeanRed) {
    struct Row {
        TAlphaColor a, b;
        double expected;
    };
    const Row rows[] = {
        {0xFF000000u, 0xFFFF0000u, 40.30328746478071},
        {0xFF000000u, 0xFFFFFFFFu, 76.48339663572415},
        // The mean red 1.5 keeps its half.
        {0xFF010000u, 0xFF020000u, 0.14162836492030825},
        {0xFF102030u, 0xFF405060u, 14.396874660842192},
        // Alpha is ignored.
        {0x00123456u, 0xFF123456u, 0.0},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(ColorDistance(r.a, r.b), r.expected, 1e-12);
        EXPECT_NEAR(ColorDistance(r.b, r.a), r.expected, 1e-12);
    }
}

ColorReplaceEntries Entries(std::initializer_list<std::pair<TAlphaColor, int>> colors) {
    ColorReplaceEntries entries;
    for (auto [c, amount] : colors) entries.push_back({c, amount, -1});
    return entries;
}

TEST(AssignMachineThreads, MostUsedColorTakesItsNearestThreadFirst) {
    // 0xD15800 lies exactly between PES 6 (D15C00) and PES 36 (D15400): the lower index wins
    // the tie, and the more used colour gets it although it comes second.
    ColorReplaceEntries entries = Entries({{0xFED15800u, 5}, {0xFFD15800u, 9}});
    AssignMachineThreads(entries, sffPES);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].AlphaColor, 0xFFD15800u);
    EXPECT_EQ(entries[0].PesID, 6);
    EXPECT_EQ(entries[1].AlphaColor, 0xFED15800u);
    EXPECT_EQ(entries[1].PesID, 36);
}

TEST(AssignMachineThreads, EqualAmountsKeepTheirOrder) {
    ColorReplaceEntries entries = Entries({{0xFED15800u, 4}, {0xFFD15800u, 4}, {0xFFFF0000u, 7}});
    AssignMachineThreads(entries, sffPES);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].AlphaColor, 0xFFFF0000u);
    EXPECT_EQ(entries[1].AlphaColor, 0xFED15800u);
    EXPECT_EQ(entries[1].PesID, 6);
    EXPECT_EQ(entries[2].AlphaColor, 0xFFD15800u);
    EXPECT_EQ(entries[2].PesID, 36);
}

TEST(AssignMachineThreads, ExactPaletteColorGetsItsEntryUnlessAMoreUsedColorTookIt) {
    // JEF 10 is pure red; the more used orange-red takes it first.
    ColorReplaceEntries entries = Entries({{0xFFFF0000u, 3}, {0xFFFF0800u, 8}});
    AssignMachineThreads(entries, sffJEF);
    EXPECT_EQ(entries[0].AlphaColor, 0xFFFF0800u);
    EXPECT_EQ(entries[0].PesID, 10);
    EXPECT_NE(entries[1].PesID, 10);

    ColorReplaceEntries alone = Entries({{0xFFFF0000u, 3}});
    AssignMachineThreads(alone, sffJEF);
    EXPECT_EQ(alone[0].PesID, 10);
}

TEST(AssignMachineThreads, SixtyFifthPesColorSharesItsTrueNearestThread) {
    // The 64 palette colours themselves, most used first, then black once more (alpha 0).
    ColorReplaceEntries entries;
    for (int i = 0; i < 64; ++i) {
        entries.push_back({PesThreadPalette[static_cast<std::size_t>(i)].Color, 1000 - i, -1});
    }
    entries.push_back({0x00000000u, 1, -1});
    AssignMachineThreads(entries, sffPES);
    std::set<int> firstIds;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].PesID, i + 1);
        firstIds.insert(entries[static_cast<std::size_t>(i)].PesID);
    }
    EXPECT_EQ(firstIds.size(), 64u);
    EXPECT_EQ(entries[64].PesID, 20);  // Black, already taken by the 20th colour
}

TEST(AssignMachineThreads, JefTableFreesItsThreadsOnlyAfterSeventyEightColors) {
    // 65 colours all nearest to JEF black: each takes a different thread.
    ColorReplaceEntries entries;
    for (int i = 0; i < 65; ++i) {
        entries.push_back({0xFF000000u - static_cast<TAlphaColor>(i) * 0x01000000u, 100 - i, -1});
    }
    AssignMachineThreads(entries, sffJEF);
    std::set<int> ids;
    for (const auto& e : entries) ids.insert(e.PesID);
    EXPECT_EQ(ids.size(), 65u);
    EXPECT_EQ(entries[0].PesID, 1);
}

TEST(GetMachineColorIndex, FindsTheFirstEntryOfTheColor) {
    const ColorReplaceEntries list = {
        {0xFF112233u, 5, 7}, {0xFF445566u, 3, 9}, {0xFF112233u, 1, 2}};
    EXPECT_EQ(GetMachineColorIndex(list, 0xFF112233u), 7);
    EXPECT_EQ(GetMachineColorIndex(list, 0xFF445566u), 9);
    EXPECT_EQ(GetMachineColorIndex(list, 0xFF000000u), -1);
    EXPECT_EQ(GetMachineColorIndex({}, 0xFF112233u), -1);
}

using plan_test::MakeDesign;

TEST(CreateColorReplaceList, CountsEveryKindOfStitchElementPerColor) {
    // Colour order of the model: red, blue, green, white (unused), background.
    constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
    auto t = MakeDesign(
        4, 2,
        {plan_test::kRed, plan_test::kBlue, plan_test::kGreen, kWhite, plan_test::kBackground});
    t.design.Pixels.set(0, 0, 0);                 // red: 1 cross
    t.design.QuarterStitchesPixels.set(3, 1, 0);  // red: 1 quarter
    t.design.Pixels.set(1, 0, 4);                 // background cells are not counted
    t.design.Pixels.set(2, 0, 4);
    t.design.Pixels.set(3, 0, 4);
    t.design.Pixels.set(0, 1, 4);
    t.design.Pixels.set(1, 1, 7);  // an index without a colour is skipped
    t.design.BackStitches.push_back({{0, 0}, {2, 2}, plan_test::kBlue, 0});
    t.design.BackStitches.push_back({{2, 2}, {4, 2}, plan_test::kBlue, 0});
    t.design.frenchKnots.push_back({{1, 1}, plan_test::kBlue, 0});  // blue: 3
    TRhode rhode;
    rhode.color = plan_test::kGreen;
    for (int i = 0; i < 12; ++i) rhode.stitches.push_back({{0, i % 3}, {2, 2}, 0, 0});
    t.design.Rhodes.push_back(rhode);  // green: 12 segments
    t.design.BackStitches.push_back({{0, 0}, {1, 1}, plan_test::kBackground, 0});

    ColorReplaceEntries list = {{0xFF010203u, 1, 3}};
    CreateColorReplaceList(t.design, t.model, sffPES, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].AlphaColor, plan_test::kGreen);
    EXPECT_EQ(list[0].AmountOfAlphaColor, 12);
    EXPECT_EQ(list[1].AlphaColor, plan_test::kBlue);
    EXPECT_EQ(list[1].AmountOfAlphaColor, 3);
    EXPECT_EQ(list[2].AlphaColor, plan_test::kRed);
    EXPECT_EQ(list[2].AmountOfAlphaColor, 2);
    for (const auto& e : list) EXPECT_GE(e.PesID, 1);
    EXPECT_EQ(GetMachineColorIndex(list, kWhite), -1);

    // JEF rebuilds the list with its own table.
    CreateColorReplaceList(t.design, t.model, sffJEF, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].AlphaColor, plan_test::kGreen);
}

TEST(CreateColorReplaceList, Vp3LeavesAnEarlierListUntouched) {
    auto t = MakeDesign(1, 1, {plan_test::kRed});
    t.design.Pixels.set(0, 0, 0);
    const ColorReplaceEntries earlier = {{0xFF010203u, 9, 4}, {0xFF040506u, 2, 7}};
    ColorReplaceEntries list = earlier;
    CreateColorReplaceList(t.design, t.model, sffVP3, list);
    EXPECT_EQ(list, earlier);

    CreateColorReplaceList(t.design, t.model, sffPES, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].AlphaColor, plan_test::kRed);
    EXPECT_EQ(list[0].AmountOfAlphaColor, 1);
    EXPECT_EQ(list[0].PesID, 5);  // CC2020 is nearest to PES Red (ED171F)
}

TEST(CreateColorReplaceList, DesignWithoutStitchesGivesAnEmptyList) {
    auto t = MakeDesign(2, 2, {plan_test::kRed});
    ColorReplaceEntries list = {{0xFF010203u, 9, 4}};
    CreateColorReplaceList(t.design, t.model, sffJEF, list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

TEST(AssignMachineThreads, GreedySwapsTwoBluesThatPerceptualKeeps) {
    // Two dark blues of a design. The more used one lies between PES 2 "Blue" (0A55A3) and
    // PES 21 "Ultramarine" (0B4191); the less used one is Ultramarine itself, nearly. One colour
    // at a time, the more used takes Ultramarine first and leaves "Blue" to the other: a swap.
    const ColorReplaceEntries design = {{0xFF0B4393u, 10, -1}, {0xFF0B4D90u, 50, -1}};
    ColorReplaceEntries document = design;
    AssignMachineThreads(document, sffPES, ThreadMatching::Document);
    ColorReplaceEntries perceptual = design;
    AssignMachineThreads(perceptual, sffPES, ThreadMatching::Perceptual);

    ASSERT_EQ(document[0].AlphaColor, 0xFF0B4D90u);
    EXPECT_EQ(document[0].PesID, 21);
    EXPECT_EQ(document[1].PesID, 2);
    ASSERT_EQ(perceptual[0].AlphaColor, 0xFF0B4D90u);
    EXPECT_EQ(perceptual[0].PesID, 2);
    EXPECT_EQ(perceptual[1].PesID, 21);
    const auto total = [](const ColorReplaceEntries& e) {
        return DeltaE00(e[0].AlphaColor, GetMachineThreadColor(e[0].PesID, sffPES)) +
               DeltaE00(e[1].AlphaColor, GetMachineThreadColor(e[1].PesID, sffPES));
    };
    EXPECT_LT(total(perceptual), total(document) - 5);
    EXPECT_LT(DeltaE00(0xFF0B4393u, GetMachineThreadColor(21, sffPES)), 1.0);
}

TEST(AssignThreads, PerceptualSharesTheNearestThreadBeyondTheChart) {
    // Three colours, two threads: the two most used get distinct threads, the third its nearest.
    const std::vector<TAlphaColor> chart = {0xFFFF0000u, 0xFF0000FFu};
    ColorReplaceEntries entries = {
        {0xFFF00000u, 9, -1}, {0xFF0000F0u, 5, -1}, {0xFFE00010u, 1, -1}};
    AssignThreads(entries, chart, ThreadMatching::Perceptual);
    EXPECT_EQ(entries[0].PesID, 1);
    EXPECT_EQ(entries[1].PesID, 2);
    EXPECT_EQ(entries[2].PesID, 1);

    ColorReplaceEntries none = {{0xFFF00000u, 9, -1}};
    AssignThreads(none, {}, ThreadMatching::Perceptual);
    EXPECT_EQ(none[0].PesID, -1);
}

}  // namespace
}  // namespace loomgate
