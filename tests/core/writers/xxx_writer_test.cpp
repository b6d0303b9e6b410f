/*
 * Pins the XXX writer byte for byte. Header builds the fixed header and ColorTable the trailer
 * after the stitch bytes, and each test places its expected stitch bytes between them. Written
 * files must pass the test decoder, and the refusal test checks the WriteError text for
 * out-of-range moves and a wrong colour count.
 */
#include "core/writers/xxx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/writers/write_error.h"
#include "support/byte_fixtures.h"
#include "support/color_lists.h"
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

const std::vector<std::string>& kCrossPlan = testsupport::kCrossJumpTrimColorChangePlan;

StitchColorList Colors(std::initializer_list<TAlphaColor> rgbs) {
    return testsupport::ColorsWithRgb(rgbs);
}

// The header: records (the end not counted), colours, the six 16-bit fields and the offset of
// the stitches' end.
Bytes Header(std::uint32_t records, std::uint32_t colors, const char* fields,
             std::uint32_t stitchesEnd) {
    // The pieces add up to 0x100 bytes (23 + 4 + 12 + 4 + 2 + 12 + 185 + 2 + 8 + 4), so the
    // stitches start at 0x100 and stitchesEnd is 0x100 plus their byte count.
    return Cat({Repeat(0x00, 0x17), testsupport::I32le(static_cast<std::int32_t>(records)),
                Repeat(0x00, 0x0C), testsupport::I32le(static_cast<std::int32_t>(colors)),
                Hex("00 00"), Hex(fields), Repeat(0x00, 0x42 + 4 + 0x73), Hex("20 00"),
                Repeat(0x00, 8), testsupport::I32le(static_cast<std::int32_t>(stitchesEnd))});
}

// The end of the stitches, the colours and the table's end.
Bytes ColorTable(const char* colors, std::size_t count) {
    // Each colour is 00 followed by R, G, B, and the list is padded with zero slots up to 21: two
    // colours leave 19 × 4 zero bytes.
    return Cat({Hex("7F 7F 02 14 | 00 00"), Hex(colors), Repeat(0x00, 4 * (21 - count)),
                Hex("00 FF FF FF | 00 01")});
}

TEST(XxxWriter, CrossJumpTrimAndColorChange) {
    // Only the RGB part reaches the table; the FF alpha is dropped.
    const Bytes actual = WriteXxxFile(ParsePlan(kCrossPlan), Colors({0xFF102030u, 0xFFA0B0C0u}));
    // Width 130, height 30, last point (112, 6 up), 15 left of the start, 15 below it.
    const Bytes expected = Cat({
        Header(8, 2, "82 00 | 1E 00 | 70 00 | 06 00 | 0F 00 | 0F 00", 0x100 + 24),
        Hex("7F 01 F1 0F |"            // jump (-15, -15), y up
            "1E E2 | E2 00 | 1E 1E |"  // the cross
            "7F 03 00 00 |"            // trim
            "7F 01 64 FB |"            // jump (100, 5)
            "7F 08 00 00 |"            // colour change
            "FD FC"),
        ColorTable("00 10 20 30 | 00 A0 B0 C0", 2),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    const testsupport::DecodedStitchFile decoded = testsupport::DecodeXxx(actual);
    ASSERT_EQ(decoded.threads.size(), 2u);
    EXPECT_EQ(decoded.threads[1].rgb, 0xA0B0C0u);
}

TEST(XxxWriter, EmptyPieceLongStitchesAndLinesAfterEnd) {
    // An End-only plan still writes the whole header, with 0 records and zero fields, and places
    // the colour table right at 0x100.
    EXPECT_EQ(FirstByteDifference(Cat({Header(0, 1, "00 00 00 00 00 00 00 00 00 00 00 00", 0x100),
                                       ColorTable("00 01 02 03", 1)}),
                                  WriteXxxFile(ParsePlan({"End;"}), Colors({0xFF010203u}))),
              "");
    // Up to 123 in two bytes, 124 in the long form; jumps up to 124 in their command.
    const Bytes actual = WriteXxxFile(
        ParsePlan({"Stitch;123;-123;", "Stitch;124;0;", "Jump;-124;124;", "End;", "Stitch;1;1;"}),
        Colors({0xFFFFFFFFu}));
    // y points up, so -123 is written 7B and 124 as 84. 124 needs the five-byte 7D form as a
    // stitch but fits a jump's two bytes after 7F 01. There are three records: End and the stitch
    // after it are neither counted nor written, giving 2 + 5 + 4 bytes in all.
    const Bytes expected = Cat({
        Header(3, 1, "F7 00 | 7C 00 | 7B 00 | FF FF | 00 00 | 01 00", 0x100 + 2 + 5 + 4),
        Hex("7B 7B | 7D 7C 00 00 00 | 7F 01 84 84"),
        ColorTable("00 FF FF FF", 1),
    });
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeXxx(actual));
}

TEST(XxxWriter, Refuses) {
    EXPECT_THROW_MESSAGE(
        WriteXxxFile(ParsePlan({"Stitch;125;0;"}), Colors({0})), WriteError,
        "XXX files cannot hold a Stitch component outside -124..124: Stitch;125;0; (line 1)");
    EXPECT_THROW_MESSAGE(
        WriteXxxFile(ParsePlan({"Jump;0;-125;"}), Colors({0})), WriteError,
        "XXX files cannot hold a Jump component outside -124..124: Jump;0;-125; (line 1)");
    EXPECT_THROW_MESSAGE(WriteXxxFile(ParsePlan({"ColorChange;"}), Colors({0})), WriteError,
                         "The color list has 1 entry, but the stitch plan has 2 color blocks");
}

}  // namespace
}  // namespace loomgate
