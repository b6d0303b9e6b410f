/*
 * Checks WriteExpFile, which writes two signed bytes per stitch with y flipped to point up, and
 * escape pairs starting 80 for jumps, trims and colour changes, with no header and no end marker.
 * Lines after End are dropped and components outside -127..127 throw WriteError. WriteInfFile is
 * checked as well: a 16-byte big-endian header, then one length-prefixed record per colour, which
 * must match the plan's colour blocks.
 */
#include "core/writers/exp_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/writers/write_error.h"
#include "support/byte_fixtures.h"
#include "support/expect_throw.h"
#include "support/stitch_decoders.h"
#include "support/writer_plans.h"

namespace loomgate {
namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::FirstByteDifference;
using testsupport::Hex;

const std::vector<std::string>& kCrossPlan = testsupport::kCrossJumpTrimColorChangePlan;

TEST(ExpWriter, CrossJumpTrimAndColorChange) {
    const Bytes actual = WriteExpFile(ParsePlan(kCrossPlan));
    const Bytes expected =
        Hex("80 04 F1 0F |"              // jump (-15, -15), y up
            "1E E2 | E2 00 | 1E 1E |"    // the cross
            "80 80 07 00 80 04 00 00 |"  // trim, then a jump that does not move
            "80 04 64 FB |"              // jump (100, 5)
            "80 01 00 00 80 80 07 00 |"  // colour change, the old thread cut
            "FD FC");                    // (-3, 4); no end marker
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    const testsupport::DecodedStitchFile decoded = testsupport::DecodeExp(actual);
    // Read back, the one colour change gives two colour blocks.
    EXPECT_EQ(decoded.colorBlocks, 2u);
}

TEST(ExpWriter, EmptyPieceLargestMovesAndLinesAfterEnd) {
    // A plan that is only End gives an empty file, with not even an end marker.
    EXPECT_TRUE(WriteExpFile(ParsePlan({"End;"})).empty());
    const Bytes actual =
        WriteExpFile(ParsePlan({"Stitch;127;-127;", "Jump;-127;127;", "End;", "Stitch;1;1;"}));
    // 127 is 7F; -127 is 81 as a signed byte, and the y sign flips, so the stitch (127,-127) is 7F
    // 7F and the jump (-127,127) is 80 04 81 81.
    EXPECT_EQ(FirstByteDifference(Hex("7F 7F | 80 04 81 81"), actual), "");
}

// -128 is refused too, so the allowed range is the same on both sides of zero.
TEST(ExpWriter, RefusesMovesBeyondAByte) {
    EXPECT_THROW_MESSAGE(
        WriteExpFile(ParsePlan({"Stitch;128;0;"})), WriteError,
        "EXP files cannot hold a Stitch component outside -127..127: Stitch;128;0; (line 1)");
    EXPECT_THROW_MESSAGE(
        WriteExpFile(ParsePlan({"Jump;0;-128;"})), WriteError,
        "EXP files cannot hold a Jump component outside -127..127: Jump;0;-128; (line 1)");
}

// The second colour has no palette name, so its text starts with the thread number.
StitchColorList DesignColors() {
    StitchColorList colors(2);
    colors[0].Stitch_AColor = 0xFF102030u;
    colors[0].Orig_PaletteName = "DMC";
    colors[0].Stitch_ThreadNo = "310";
    colors[0].Stitch_ColorName = "Black";
    colors[1].Stitch_AColor = 0xFFA0B0C0u;
    colors[1].Stitch_ThreadNo = "B5200";
    colors[1].Stitch_ColorName = "Ros\xC3\xA9";
    return colors;
}

TEST(InfWriter, ThreadsInSewingOrder) {
    const Bytes actual = WriteInfFile(ParsePlan(kCrossPlan), DesignColors());
    // Each record's length counts every byte after the length field: 2 + 3 + 2 + 4 + 14 = 27 is
    // 0x1B for "DMC 310 Black", and 25 is 0x19 for the 12-byte second name.
    const Bytes expected = Cat({
        Hex("00 00 00 01 | 00 00 00 08 | 00 00 00 3C | 00 00 00 02"),
        // Length, number, colour, needle, "RGB", "DMC 310 Black".
        Hex("00 1B | 00 01 | 10 20 30 | 00 01 | 52 47 42 00"),
        Hex("44 4D 43 20 33 31 30 20 42 6C 61 63 6B 00"),
        // "B5200 Ros??": bytes outside printable ASCII become "?".
        Hex("00 19 | 00 02 | A0 B0 C0 | 00 02 | 52 47 42 00"),
        Hex("42 35 32 30 30 20 52 6F 73 3F 3F 00"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    const std::vector<testsupport::DecodedThread> threads = testsupport::DecodeInf(actual);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0].rgb, 0x102030u);
    EXPECT_EQ(threads[0].colorName, "DMC 310 Black");
}

TEST(InfWriter, LongTextsAreCutAndTheColorCountMustMatch) {
    StitchColorList one(1);
    one[0].Stitch_ColorName = std::string(60, 'x');
    const Bytes actual = WriteInfFile(ParsePlan({"End;"}), one);
    // The 60-letter name is cut to 49 bytes plus the 0 terminator: 16 + 2 + 2 + 3 + 2 + 4 + 49 + 1
    // = 79 bytes.
    EXPECT_EQ(actual.size(), 16u + 2 + 2 + 3 + 2 + 4 + 49 + 1);
    EXPECT_EQ(testsupport::DecodeInf(actual).at(0).colorName, std::string(49, 'x'));
    // The kCrossPlan plan has one colour change and so two blocks, while the list has only one
    // entry.
    EXPECT_THROW_MESSAGE(WriteInfFile(ParsePlan(kCrossPlan), one), WriteError,
                         "The color list has 1 entry, but the stitch plan has 2 color blocks");
}

}  // namespace
}  // namespace loomgate
