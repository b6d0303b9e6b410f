/*
 * Tests for building a design's colour table and counting how much of each colour is used.
 * BuildColorTable replaces the model's colours with one entry per distinct design colour and
 * copies the background colour. CountColorUsage must run after it: it adds up cells, quarter
 * stitches, French knots and stitch lengths into each entry. It also rebuilds the symbol list of
 * used colours, sorted as by arrColorsSort, and sets usedColors on both design and model. A failed
 * count leaves all three untouched.
 */
#include "core/design/color_usage.h"

#include <gtest/gtest.h>

#include "core/design/color_sort.h"
#include "support/design_fixtures.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

using testsupport::AddColor;
using testsupport::MakeEmptyDesign;

// Looks each list colour up in the model, so every listed colour must be present.
std::vector<std::string> IdsOf(const ColorSymbolList& list, const TStitch& model) {
    std::vector<std::string> ids;
    for (const auto& e : list) ids.push_back(model.Colors.find(e.Color)->colorID);
    return ids;
}

TEST(BuildColorTable, FirstColorWithASymbolWinsAndKeepsTheFirstPlace) {
    cscFile d = MakeEmptyDesign(1, 1);
    // The background is copied as it is, with no alpha added, while colour keys gain 0xFF alpha.
    d.bg = 0x00123456;
    AddColor(d, "1", "Plain", 0x0000AA, -1);
    AddColor(d, "2", "Other", 0x00BB00, -1);
    AddColor(d, "3", "Five", 0x0000AA, 5);
    AddColor(d, "4", "Seven", 0x0000AA, 7);
    AddColor(d, "5", "Other again", 0x00BB00, -1);
    TStitch model;
    model.Colors.insert_or_assign(0xFF000001, TColorInfo{});  // replaced, not kept
    BuildColorTable(d, model);
    EXPECT_EQ(model.BackGroundColor, 0x00123456u);
    ASSERT_EQ(model.Colors.size(), 2u);
    auto it = model.Colors.begin();
    EXPECT_EQ(it->first, 0xFF0000AAu);
    // Among the three entries for 0x0000AA with charIDs -1, 5 and 7, the first with a symbol gives
    // the whole entry, so its name is "Five".
    EXPECT_EQ(it->second.charID, 5);  // -1, 5, 7: the first one with a symbol
    EXPECT_EQ(it->second.colorName, "Five");
    ++it;
    EXPECT_EQ(it->first, 0xFF00BB00u);
    EXPECT_EQ(it->second.colorName, "Other");  // none has a symbol: the first one
}

TEST(CountColorUsage, CountsCellsQuartersKnotsAndStitchLengths) {
    cscFile d = MakeEmptyDesign(3, 2);
    AddColor(d, "10", "A", 0xAA0000, 0);
    AddColor(d, "2", "B", 0x00BB00, 1);
    AddColor(d, "B5200", "C", 0x0000CC, 2);
    AddColor(d, "310", "A twin", 0xAA0000, -1);  // merged into "10"
    AddColor(d, "77", "Only a zero-length stitch", 0x777777, 3);
    AddColor(d, "88", "Unused", 0x888888, 4);
    d.Pixels.set(0, 0, 0);
    // Pixel values index the design's colour list: 3 is the twin of A, and 7 is past the six
    // colours.
    d.Pixels.set(1, 0, 3);  // the twin counts for A
    d.Pixels.set(2, 0, 7);  // not a colour index: skipped
    d.Pixels.set(0, 1, 1);
    d.QuarterStitchesPixels.set(5, 3, 2);
    d.QuarterStitchesPixels.set(4, 3, -5);  // skipped
    const TAlphaColor A = 0xFFAA0000, B = 0xFF00BB00, C = 0xFF0000CC;
    // Lengths are truncated: sqrt 8 is about 2.83 and counts as 2.
    d.BackStitches = {{{0, 0}, {2, 0}, A, 0},            // along a side: 2
                      {{0, 0}, {2, 2}, A, 0},            // one cell diagonal, sqrt 8: 2
                      {{0, 0}, {3, 4}, B, 0},            // 5
                      {{4, 4}, {4, 4}, 0xFF777777, 0}};  // 0
    d.frenchKnots = {{{1, 1}, C, 0}, {{2, 2}, C, 0}};
    TRhode r;
    r.color = B;
    r.stitches = {{{0, 0}, {6, 1}, 0, 0}, {{1, 0}, {0, 1}, 0, 0}};  // sqrt 37: 6, sqrt 2: 1
    d.Rhodes.push_back(r);

    TStitch model;
    BuildColorTable(d, model);
    ColorSymbolList list{{0xFF123456, 0}};  // replaced
    CountColorUsage(d, model, list);

    const TColorInfo& a = *model.Colors.find(A);
    // A has two cells plus back stitches of 2 and 2.
    EXPECT_EQ(a.colorCount, 2 + 2 + 2);
    EXPECT_EQ(a.backStitchesCount, 4);
    const TColorInfo& b = *model.Colors.find(B);
    // B has one cell plus the 5 back stitch and the Rhodes segments of 6 and 1. Rhodes lengths
    // count as back stitch length too, giving 12.
    EXPECT_EQ(b.colorCount, 1 + 5 + 6 + 1);
    EXPECT_EQ(b.backStitchesCount, 12);
    // The quarter stitch adds 1 to C's colorCount, not to quarterStitchesCount, and the knots add
    // 2.
    EXPECT_EQ(model.Colors.find(C)->colorCount, 1 + 2);
    EXPECT_EQ(model.Colors.find(C)->backStitchesCount, 0);
    EXPECT_EQ(model.Colors.find(0xFF777777)->colorCount, 0);
    // A colour whose only use is a zero-length stitch, or one never used at all, does not count as
    // used.
    EXPECT_EQ(model.fUsedColors, 3);
    EXPECT_EQ(d.usedColors, 3);
    // Only used colours are listed, in ID order, with numbers by value before "B5200".
    EXPECT_EQ(IdsOf(list, model), (std::vector<std::string>{"2", "10", "B5200"}));
    for (const auto& [key, info] : model.Colors) EXPECT_EQ(info.quarterStitchesCount, 0);
}

TEST(CountColorUsage, RecountingStartsFromZero) {
    cscFile d = testsupport::MakeFlowerDesign();
    TStitch model;
    BuildColorTable(d, model);
    ColorSymbolList first, second;
    CountColorUsage(d, model, first);
    const auto counts = model.Colors;
    CountColorUsage(d, model, second);
    // Counting twice gives the same list and the same counts, so the counts are reset before each
    // count rather than added to.
    EXPECT_EQ(first, second);
    auto it = counts.begin();
    for (const auto& [key, info] : model.Colors) EXPECT_EQ(info, (it++)->second);
}

TEST(CountColorUsage, StitchWithAnUnknownColorFails) {
    const TAlphaColor unknown = 0xFF010101;
    const struct {
        const char* name;
        const char* kind;  // as the message names it
        void (*spoil)(cscFile&);
    } cases[] = {
        {"back stitch", "back stitch",
         [](cscFile& d) {
             d.BackStitches.push_back({{0, 0}, {0, 0}, unknown, 0});
         }},
        {"French knot", "French knot",
         [](cscFile& d) {
             d.frenchKnots.push_back({{0, 0}, unknown, 0});
         }},
        {"Rhodes", "Rhodes stitch",
         [](cscFile& d) {
             TRhode r;
             r.color = unknown;
             r.stitches.push_back({{0, 0}, {2, 2}, unknown, 0});
             d.Rhodes.push_back(r);
         }},
    };
    for (const auto& c : cases) {
        cscFile d = MakeEmptyDesign(2, 2);
        AddColor(d, "1", "One", 0x102030, 0);
        d.Pixels.set(0, 0, 0);
        TStitch model;
        BuildColorTable(d, model);
        ColorSymbolList list{{0xFF102030, 0}};
        CountColorUsage(d, model, list);
        // The bad stitch is added only after a good count. This shows that the failed count leaves
        // the earlier results untouched.
        c.spoil(d);
        d.usedColors = 42;
        EXPECT_THROW_MESSAGE(
            CountColorUsage(d, model, list), ColorLookupError,
            "The " + std::string(c.kind) + " color #FF010101 is not in the design's color list");
        // Nothing was changed by the failed count.
        EXPECT_EQ(model.Colors.find(0xFF102030)->colorCount, 1) << c.name;
        EXPECT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(d.usedColors, 42) << c.name;
    }
    // A Rhodes stitch with no segments and an unknown colour looks nothing up.
    cscFile d = MakeEmptyDesign(1, 1);
    TRhode empty;
    empty.color = unknown;
    d.Rhodes.push_back(empty);
    TStitch model;
    ColorSymbolList list;
    // The model is empty here, so even the Rhodes stitch's own colour is never looked up.
    EXPECT_NO_THROW(CountColorUsage(d, model, list));
}

TEST(CountColorUsage, HugeStitchLengthsSaturate) {
    cscFile d = MakeEmptyDesign(1, 1);
    AddColor(d, "1", "One", 0x102030, 0);
    const TAlphaColor c = 0xFF102030;
    d.BackStitches = {{{-2147483647 - 1, 0}, {2147483647, 0}, c, 0},
                      {{0, -2147483647 - 1}, {0, 2147483647}, c, 0}};
    TStitch model;
    BuildColorTable(d, model);
    ColorSymbolList list;
    CountColorUsage(d, model, list);
    // Each stitch spans 4294967295 units, past the 32-bit range, and both counts stop at
    // 2147483647.
    EXPECT_EQ(model.Colors.find(c)->colorCount, 2147483647);
    EXPECT_EQ(model.Colors.find(c)->backStitchesCount, 2147483647);
}

}  // namespace
}  // namespace loomgate
