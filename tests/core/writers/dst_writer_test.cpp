/*
 * Checks WriteDstFile byte for byte: a 512-byte text header of labelled fields, then three-byte
 * records for each stitch, jump, trim and colour change, and a final end record. The header fields
 * are rebuilt here from the expected counts and extents, and each written file is also read back
 * by the test decoder. Moves outside -121..121 and trims that move the needle must throw
 * WriteError naming the plan line.
 */
#include "core/writers/dst_writer.h"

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
using testsupport::Repeat;

// Copies the string's bytes unchanged, with no terminator.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The header's lines as the writer fills them, 0x1A and the spaces up to 512 bytes.
Bytes Header(const std::string& lines) {
    // The lines must fit in 511 bytes; the 0x1A byte and the spaces make up the rest of the 512.
    return Cat({Text(lines), Hex("1A"), Repeat(0x20, 512 - lines.size() - 1)});
}

const std::vector<std::string>& kCrossPlan = testsupport::kCrossJumpTrimColorChangePlan;

// The plan's y runs down while DST's runs up, so a plan y of -15 counts toward +Y.
TEST(DstWriter, CrossJumpTrimAndColorChange) {
    const Bytes actual = WriteDstFile(ParsePlan(kCrossPlan), "cross");
    // Positions (-15,-15) (15,15) (-15,15) (15,-15) (115,-10) (112,-6) with the origin: +X 115,
    // -X 15, +Y (up) 15, -Y 15; the last point (112, -6) is (112, +6) with y up. Ten records:
    // the trim's three jumps count.
    const Bytes expected = Cat({
        Header("LA:cross           \r"
               "ST:     10\r"
               "CO:  1\r"
               "+X:  115\r-X:   15\r+Y:   15\r-Y:   15\r"
               "AX:+  112\rAY:+    6\rMX:+    0\rMY:+    0\r"
               "PD:******\r"),
        Hex("14 69 83"),  // jump (-15, -15): -27 + 9 + 3 across, 27 - 9 - 3 up
        Hex("00 55 03 | 00 0A 03 | 00 A5 03"),  // the cross
        Hex("82 41 83 | 82 82 83 | 82 41 83"),  // trim: (2, 2), (-4, -4), (2, 2)
        Hex("99 84 87"),                        // jump (100, 5)
        Hex("00 00 C3"),                        // stop for the next colour
        Hex("40 42 03"),                        // (-3, 4)
        Hex("00 00 F3"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    const testsupport::DecodedStitchFile decoded = testsupport::DecodeDst(actual);
    EXPECT_EQ(decoded.label, "cross");
    // The one colour change splits the records into two colour blocks.
    EXPECT_EQ(decoded.colorBlocks, 2u);
}

// An empty label is written as "Untitled", padded with spaces to 16 characters like any label.
TEST(DstWriter, EmptyPieceAndTheLargestMoves) {
    EXPECT_EQ(
        FirstByteDifference(Cat({Header("LA:Untitled        \rST:      0\rCO:  0\r"
                                        "+X:    0\r-X:    0\r+Y:    0\r-Y:    0\r"
                                        "AX:+    0\rAY:+    0\rMX:+    0\rMY:+    0\rPD:******\r"),
                                 Hex("00 00 F3")}),
                            WriteDstFile(ParsePlan({"End;"}), "")),
        "");
    // 121 = 81 + 27 + 9 + 3 + 1 on every digit; a missing End still ends the file. The label
    // keeps 16 printable bytes.
    const Bytes actual = WriteDstFile(ParsePlan({"Stitch;121;-121;", "Jump;-121;121;"}),
                                      "A\xC3\xA9long label of many letters");
    // ST counts the stitch and the jump; no End line is needed, since the writer appends the end
    // record itself.
    const Bytes expected = Cat({
        Header("LA:A__long label of\rST:      2\rCO:  0\r"
               "+X:  121\r-X:    0\r+Y:  121\r-Y:    0\r"
               "AX:+    0\rAY:+    0\rMX:+    0\rMY:+    0\rPD:******\r"),
        Hex("A5 A5 27 | 5A 5A 9B | 00 00 F3"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeDst(actual));
}

// The stitch after End is neither written nor counted, so ST is 1.
TEST(DstWriter, LinesAfterEndAreNotWrittenAndNegativeLastPoint) {
    const Bytes actual = WriteDstFile(ParsePlan({"Stitch;-5;7;", "End;", "Stitch;9;9;"}), "n");
    // A plan y of 7 counts as downward, giving -Y 7, and a negative last point shows as "AX:-" and
    // "AY:-".
    const Bytes expected = Cat({
        Header("LA:n               \rST:      1\rCO:  0\r"
               "+X:    0\r-X:    5\r+Y:    0\r-Y:    7\r"
               "AX:-    5\rAY:-    7\rMX:+    0\rMY:+    0\rPD:******\r"),
        Hex("59 81 03 | 00 00 F3"),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeDst(actual));
}

// Line numbers in the messages start at 1, and a Trim must be 0;0 to pass.
TEST(DstWriter, RefusesMovesBeyondARecord) {
    EXPECT_THROW_MESSAGE(
        WriteDstFile(ParsePlan({"Stitch;1;1;", "Stitch;122;0;"}), "x"), WriteError,
        "DST files cannot hold a Stitch component outside -121..121: Stitch;122;0; (line 2)");
    EXPECT_THROW_MESSAGE(WriteDstFile(ParsePlan({"Jump;0;-200;"}), "x"), WriteError,
                         "DST files cannot hold a Jump component outside -121..121: "
                         "Jump;0;-200; (line 1)");
    EXPECT_THROW_MESSAGE(WriteDstFile(ParsePlan({"Trim;1;0;"}), "x"), WriteError,
                         "DST files cannot hold a Trim that moves the needle: Trim;1;0; (line 1)");
}

}  // namespace
}  // namespace loomgate
