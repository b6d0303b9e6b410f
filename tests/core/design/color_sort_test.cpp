/*
 * Tests for the colour ordering helpers. ParseColorNumber accepts a colour ID as a 32-bit decimal
 * or hexadecimal number, or rejects it. CompareUtf16Ordinal orders text by UTF-16 code units.
 * arrColorsSort orders a colour symbol list by looking each colour up in a TStitch model. It puts
 * numeric IDs first by value, then other IDs by code, and ties are broken by orderID and then by
 * colour.
 */
#include "core/design/color_sort.h"
#include "support/expect_throw.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace loomgate {
namespace {

TEST(ParseColorNumber, AcceptsDecimalAndHexadecimalForms) {
    // Leading spaces are allowed but tabs and trailing spaces are not. A sign may precede a "$",
    // "x", "X", "0x" or "0X" hex prefix. Hex values are read as magnitudes, so "$80000000"
    // overflows instead of wrapping to a negative.
    const struct {
        const char* text;
        std::optional<std::int32_t> expected;
    } table[] = {
        {"310", 310},
        {"0", 0},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {" +0x7FFFFFFF", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-0x80000000", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt},
        {"0X", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"B5200", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"- 5", std::nullopt},
        {"0x-5", std::nullopt},
        {"$$1", std::nullopt},
        {"1.5", std::nullopt},
        {"00000000000000000000001", 1},
    };
    for (const auto& row : table) {
        // The failing text is printed in quotes so that blank and space-only rows can be told
        // apart.
        EXPECT_EQ(ParseColorNumber(row.text), row.expected) << '"' << row.text << '"';
    }
}

TEST(CompareUtf16Ordinal, ComparesCodeUnitsWithPrefixFirst) {
    EXPECT_LT(CompareUtf16Ordinal("B", "a"), 0);     // case-sensitive, by code
    EXPECT_LT(CompareUtf16Ordinal("Ab", "Abc"), 0);  // a proper prefix first
    EXPECT_EQ(CompareUtf16Ordinal("abc", "abc"), 0);
    EXPECT_GT(CompareUtf16Ordinal("\xC3\xA9", "z"), 0);  // U+00E9 after 'z'
    // A supplementary character (surrogates D83D ...) sorts before U+FF01 in UTF-16, although
    // its UTF-8 bytes sort after.
    EXPECT_LT(CompareUtf16Ordinal("\xF0\x9F\x98\x80", "\xEF\xBC\x81"), 0);
}

struct Row {
    std::string id;
    std::int32_t orderID;
    TAlphaColor color;
};

// Colors is keyed by colour value, so a later row with the same colour replaces the earlier one.
TStitch ModelOf(const std::vector<Row>& rows) {
    TStitch model;
    for (const auto& r : rows) {
        TColorInfo c;
        c.colorID = r.id;
        c.orderID = r.orderID;
        c.matchColor = r.color;
        model.Colors.insert_or_assign(r.color, c);
    }
    return model;
}

// The list is filled in the given order, sorted, and then rendered as "id#orderID" so that ties on
// ID stay visible.
std::vector<std::string> SortedIds(const std::vector<Row>& rows, std::vector<std::size_t> order) {
    const TStitch model = ModelOf(rows);
    ColorSymbolList list;
    for (auto i : order) list.push_back({rows[i].color, 0});
    arrColorsSort(list, model);
    std::vector<std::string> ids;
    for (const auto& e : list) {
        const auto* c = model.Colors.find(e.Color);
        ids.push_back(c->colorID + "#" + std::to_string(c->orderID));
    }
    return ids;
}

TEST(ArrColorsSort, NumbersByValueThenTextsByCode) {
    const std::vector<Row> rows = {{"10", 0, 0xFF000001},
                                   {"2", 1, 0xFF000002},
                                   {"B5200", 2, 0xFF000003},
                                   {"310", 3, 0xFF000004}};
    // Numeric IDs sort by value (2 < 10 < 310), and "B5200", which is not a number, comes after
    // them.
    EXPECT_EQ(SortedIds(rows, {0, 1, 2, 3}),
              (std::vector<std::string>{"2#1", "10#0", "310#3", "B5200#2"}));
}

TEST(ArrColorsSort, MixedIdsGiveOneOrderWhateverTheInputOrder) {
    // By text alone "10" < "9A" < "B" but 9 < 10 by value: the mixed comparison of the
    // document is not transitive. Numbers come first here, by value.
    const std::vector<Row> rows = {{"10", 5, 0xFF000001},          {"9A", 1, 0xFF000002},
                                   {"9", 2, 0xFF000003},           {"B", 3, 0xFF000004},
                                   {"$A", 4, 0xFF000005} /* 10 */, {"10", 0, 0xFF000006},
                                   {"-3", 6, 0xFF000007},          {"", 7, 0xFF000008},
                                   {"10", 0, 0xFF000000},          {"a", 9, 0xFF000009},
                                   {" 4", 10, 0xFF00000A},         {"4 ", 11, 0xFF00000B}};
    // Ties on value are broken by orderID: the two "10#0" entries, then "$A#4" (also 10), then
    // "10#5". " 4" parses as 4 but "4 " does not, so it sorts as text after "".
    const std::vector<std::string> expected = {"-3#6", " 4#10", "9#2",   "10#0", "10#0", "$A#4",
                                               "10#5", "#7",    "4 #11", "9A#1", "B#3",  "a#9"};
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    int permutations = 0;
    // Each pass permutes the first six entries and rotates the whole vector. Over 200 passes many
    // input orders are tried, and every one must give the same result.
    do {
        ASSERT_EQ(SortedIds(rows, order), expected);
        std::next_permutation(order.begin(), order.begin() + 6);
        std::rotate(order.begin(), order.begin() + 1, order.end());
    } while (++permutations < 200);
    // Equal IDs and orderIDs are ordered by the colour value.
    const TStitch model = ModelOf(rows);
    ColorSymbolList list = {{0xFF000006, 0}, {0xFF000000, 0}};
    arrColorsSort(list, model);
    EXPECT_EQ(list[0].Color, 0xFF000000u);
}

TEST(ArrColorsSort, UnknownColorFails) {
    const TStitch model = ModelOf({{"1", 0, 0xFF000001}});
    ColorSymbolList list = {{0xFF000001, 0}, {0xFF0000FF, 0}};
    // The unknown colour is named in 8-digit hexadecimal, alpha included.
    EXPECT_THROW_MESSAGE(arrColorsSort(list, model), ColorLookupError,
                         "The color #FF0000FF is not in the design's color list");
}

}  // namespace
}  // namespace loomgate
