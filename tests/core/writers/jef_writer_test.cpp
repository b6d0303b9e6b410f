/*
 * Checks WriteJefFile byte for byte: an offset and header fields, the 14-digit date, counts, the
 * hoop code, half extents, three groups of hoop edges, the colour codes, then two-byte stitch
 * records with 80 escapes and a closing 80 10. The extents cover the origin and every record up to
 * End, with y flipped. WriteJefHoopEdges and GetJefHoopCode are checked on their own, as are the
 * refusals, the date checks, and how SOURCE_DATE_EPOCH becomes a UTC date.
 */
#include "core/writers/jef_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/writers/write_error.h"
#include "support/byte_fixtures.h"
#include "support/color_lists.h"
#include "support/stitch_decoders.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::ColorsWithIds;
using testsupport::FirstByteDifference;
using testsupport::Hex;
using testsupport::I32le;
using testsupport::Repeat;

const JefDateTime kDate{2026, 12, 11, 14, 5, 9};
// The ASCII codes of the date's digits.
const char* const kDateHex = "32 30 32 36 31 32 31 31 31 34 30 35 30 39";  // "20261211140509"

// Concatenates each value as four little-endian bytes.
Bytes I32s(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (std::int32_t v : values) {
        const Bytes b = I32le(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

TEST(JefWriter, OneStitchFile) {
    const Bytes actual =
        WriteJefFile(ParsePlan({"Stitch;10;20;", "End;"}), ColorsWithIds({5}), kDate);
    // 0x7C is 124, the bytes before the stitch records: 116 fixed plus 8 for one colour code and
    // its 13. The point count of 2 counts the two-byte units 0A EC and 80 10, so the end code is
    // included.
    const Bytes expected = Cat({
        Hex("7C 00 00 00 | 14 00 00 00"),
        Hex(kDateHex),
        Hex("00 00"),
        I32s({1, 2, 1, 5, 10, 5, 10}),  // colours, points, hoop, half extents twice
        I32s({545, 540, 545, 540}),     // (550, 550) edges
        I32s({245, 240, 245, 240}),     // (250, 250) edges
        I32s({695, 990, 695, 990, 695, 990, 695, 990}),
        I32s({5, 13}),  // colour code, then 13 per colour
        Hex("0A EC 80 10"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeJef(actual));
}

// The ColorChange and Stitch after End count neither as records nor as a colour block, so two
// colours match the plan.
TEST(JefWriter, EveryCommandAndLinesAfterEndIgnored) {
    const Bytes actual = WriteJefFile(
        ParsePlan({"Hint;Stitch;", "Stitch;3;-4;", "Trim;0;0;", "Jump;-100;127;", "ColorChange;",
                   "Hint;BackStitch;", "Stitch;-127;1;", "End;", "ColorChange;", "Stitch;9;9;"}),
        ColorsWithIds({2, 78}), kDate);
    // Records (3,-4) S, T, (-97,123) J, C, (-224,124) S: width 227, height 128.
    const Bytes expected = Cat({
        Hex("84 00 00 00 | 14 00 00 00"),
        Hex(kDateHex),
        Hex("00 00"),
        I32s({2, 13, 1, 113, 64, 113, 64}),
        I32s({437, 486, 437, 486, 137, 186, 137, 186}),
        I32s({587, 936, 587, 936, 587, 936, 587, 936}),
        I32s({2, 78, 13, 13}),
        Hex("03 04 | 80 02 00 00 80 02 00 00 80 02 00 00 | 80 02 9C 81 | 80 01 00 00 | 81 FF |"
            " 80 10"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeJef(actual));
}

// The points (-10,-20) and (-12,-22) together with the origin span 12 by 22, giving half extents 6
// and 11 and edges 550 - 6 = 544 and 550 - 11 = 539.
TEST(JefWriter, ExtentIncludesTheOriginAndMissingEndStillEnds) {
    const Bytes actual =
        WriteJefFile(ParsePlan({"Stitch;-10;-20;", "Stitch;-2;-2;"}), ColorsWithIds({-1}), kDate);
    const Bytes expected = Cat({
        Hex("7C 00 00 00 | 14 00 00 00"),
        Hex(kDateHex),
        Hex("00 00"),
        I32s({1, 3, 1, 6, 11, 6, 11}),
        I32s({544, 539, 544, 539, 244, 239, 244, 239}),
        I32s({694, 989, 694, 989, 694, 989, 694, 989}),
        I32s({-1, 13}),
        Hex("F6 14 FE 02 80 10"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeJef(actual));
}

// 8 x 127 + 85 = 1101 tenths across, half 550, so 550 - 550 = 0 in the first edge group, while 250
// - 550 is negative and turns the whole second group into -1s.
TEST(JefWriter, HalfWidth550GivesZeroEdges) {
    std::vector<std::string> lines(8, "Stitch;127;0;");
    lines.push_back("Stitch;85;0;");
    lines.push_back("End;");
    const Bytes actual = WriteJefFile(ParsePlan(lines), ColorsWithIds({9}), kDate);
    const Bytes expected = Cat({
        Hex("7C 00 00 00 | 14 00 00 00"),
        Hex(kDateHex),
        Hex("00 00"),
        I32s({1, 10, 3, 550, 0, 550, 0}),  // width 1101 gives hoop code 3
        I32s({0, 550, 0, 550, -1, -1, -1, -1}),
        I32s({150, 1000, 150, 1000, 150, 1000, 150, 1000}),
        I32s({9, 13}),
        Repeat(Hex("7F 00"), 8),
        Hex("55 00 80 10"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeJef(actual));
}

TEST(JefWriter, HoopEdgeGroups) {
    struct Row {
        std::int32_t x, y;
        const char* bytes;
    };
    // Each group is x, y, x, y as little-endian 32-bit values, and a negative x or y makes all
    // four -1.
    for (const Row& r : {Row{0, 550, "00000000 26020000 00000000 26020000"},
                         Row{-1, 550, "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
                         Row{550, -300, "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
                         Row{7, 8, "07000000 08000000 07000000 08000000"}}) {
        ByteWriter w;
        WriteJefHoopEdges(w, r.x, r.y);
        EXPECT_EQ(FirstByteDifference(Hex(r.bytes), w.bytes()), "") << r.x << ", " << r.y;
    }
}

TEST(JefWriter, HoopCodes) {
    struct Row {
        std::int32_t w, h, code;
    };
    // The rows sit at the boundaries: under 500 both ways gives 1; up to 1259 wide and 1099 high
    // gives 3; up to 1399 wide or 1999 high gives 2; 1400 to 1999 wide gives 4; 2000 either way
    // gives 0.
    for (const Row& r :
         {Row{0, 0, 1}, Row{499, 499, 1}, Row{500, 10, 3}, Row{10, 500, 3}, Row{1259, 1099, 3},
          Row{1260, 10, 2}, Row{10, 1100, 2}, Row{1300, 900, 2}, Row{1399, 1999, 2},
          Row{1400, 10, 4}, Row{1999, 1999, 4}, Row{2000, 10, 0}, Row{10, 2000, 0}}) {
        EXPECT_EQ(GetJefHoopCode(r.w, r.h), r.code) << r.w << " x " << r.h;
    }
}

TEST(JefWriter, Refuses) {
    struct Row {
        std::vector<std::string> plan;
        std::size_t colors;
        const char* message;
    };
    const std::vector<Row> rows = {
        {{"Stitch;128;0;", "End;"},
         1,
         "JEF files cannot hold a Stitch component outside -127..127: Stitch;128;0; (line 1)"},
        {{"Stitch;1;1;", "Jump;0;-128;", "End;"},
         1,
         "JEF files cannot hold a Jump component outside -127..127: Jump;0;-128; (line 2)"},
        {{"Hint;Stitch;", "Stitch;-200;5;", "End;"},
         1,
         "JEF files cannot hold a Stitch component outside -127..127: Stitch;-200;5; (line 2)"},
        {{"Trim;1;0;", "End;"},
         1,
         "JEF files cannot hold a Trim that moves the needle: Trim;1;0; (line 1)"},
        {{"Stitch;1;1;", "ColorChange;", "End;"},
         1,
         "The color list has 1 entry, but the stitch plan has 2 color blocks"},
        {{"Stitch;1;1;", "End;", "ColorChange;"},
         2,
         "The color list has 2 entries, but the stitch plan has 1 color block"},
        {{"Jump;0.500000;1.000000;", "End;"},
         1,
         "The stitch plan is not converted to whole tenths of a millimetre: "
         "Jump;0.500000;1.000000; (line 1)"},
    };
    for (const Row& r : rows) {
        EXPECT_THROW_MESSAGE(WriteJefFile(ParsePlan(r.plan), StitchColorList(r.colors), kDate),
                             WriteError, r.message);
    }
}

TEST(JefWriter, RefusesAnInvalidDate) {
    // A month of 13, a five-digit year and an hour of 24 are each refused.
    for (const JefDateTime& d :
         {JefDateTime{2026, 13, 1, 0, 0, 0}, JefDateTime{10000, 1, 1, 0, 0, 0},
          JefDateTime{2026, 1, 1, 24, 0, 0}}) {
        EXPECT_THROW_MESSAGE(WriteJefFile(ParsePlan({"End;"}), ColorsWithIds({1}), d), WriteError,
                             "Invalid date for the JEF header");
    }
}

TEST(JefDate, SourceDateEpochIsReadInUtc) {
    EXPECT_EQ(UtcDateTime(0), (JefDateTime{1970, 1, 1, 0, 0, 0}));
    EXPECT_EQ(UtcDateTime(1796997909), kDate);
    // 951782399 is the last second of 28 February 2000; one second later the next test reaches the
    // leap day.
    EXPECT_EQ(UtcDateTime(951782399), (JefDateTime{2000, 2, 28, 23, 59, 59}));
    EXPECT_EQ(DateTimeFromSourceDateEpoch("951782400"), (JefDateTime{2000, 2, 29, 0, 0, 0}));
    EXPECT_EQ(DateTimeFromSourceDateEpoch("253402300799"), (JefDateTime{9999, 12, 31, 23, 59, 59}));
    // Only plain decimal digits up to the last second of year 9999 are accepted; an empty string,
    // a sign, a space, a letter or a value too large gives nullopt.
    for (const char* bad : {"", "12a", "-5", " 5", "253402300800", "99999999999999999999"}) {
        EXPECT_EQ(DateTimeFromSourceDateEpoch(bad), std::nullopt) << bad;
    }
}

#if !defined(_WIN32)
TEST(JefDate, EnvironmentOverridesTheClock) {
    // The old value is copied before setenv can replace it, so it can be put back afterwards.
    const char* old = std::getenv("SOURCE_DATE_EPOCH");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("SOURCE_DATE_EPOCH", "1796997909", 1);
    EXPECT_EQ(JefDateTimeForWriting(), kDate);
    // Restoring the old state keeps the override from leaking into later tests; setenv and
    // unsetenv exist only outside Windows, hence the guard.
    if (saved) {
        ::setenv("SOURCE_DATE_EPOCH", saved->c_str(), 1);
    } else {
        ::unsetenv("SOURCE_DATE_EPOCH");
    }
}
#endif

}  // namespace
}  // namespace loomgate
