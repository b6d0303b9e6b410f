/*
 * Pins the VP3 writer byte for byte by rebuilding each expected file from nested pieces. File puts
 * a length-prefixed body around DesignBlock, which carries one ColorBlock per colour block, each
 * with its thread bytes and a nested stitch run. Outer coordinates are the plan's tenths of a
 * millimetre times 100 with y negated, and every written file must pass the test decoder. The
 * refusal tests check the WriteError text for each range, count and text-length limit.
 */
#include "core/writers/vp3_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/writers/write_error.h"
#include "support/byte_fixtures.h"
#include "support/stitch_decoders.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::FirstByteDifference;
using testsupport::Hex;
using testsupport::I32be;

// "Produced by     Software Ltd" as text16.
const char* const kProducer =
    "00 38 | 00 50 00 72 00 6F 00 64 00 75 00 63 00 65 00 64 00 20 00 62 00 79"
    " 00 20 00 20 00 20 00 20 00 20 | 00 53 00 6F 00 66 00 74 00 77 00 61 00 72 00 65"
    " 00 20 00 4C 00 74 00 64";

Bytes I32s(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (std::int32_t v : values) {
        const Bytes b = I32be(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// 00 tag 00, the content's length (32-bit BE), the content.
Bytes Nested(std::uint8_t tag, const Bytes& content) {
    // The length covers the content only, not the three tag bytes or the length itself: the 7-byte
    // stitch run of OneStitchFile gives 00 01 00 00 00 00 07.
    return Cat(
        {Bytes{0x00, tag, 0x00}, I32s({static_cast<std::int32_t>(content.size())}), content});
}

// The count is in bytes, not characters: the UTF-8 name in OneStitchFile has 4 letters but 5
// bytes.
Bytes Text8(const std::string& s) {
    return Cat(
        {Bytes{static_cast<std::uint8_t>(s.size() >> 8), static_cast<std::uint8_t>(s.size())},
         Bytes(s.begin(), s.end())});
}

// Stitch_ID repeats the colour value. Orig_ColorName is set but never appears in the expected
// bytes, which hold only the thread number, Stitch_ColorName and Orig_PaletteName.
TStitchColorInfo Thread(TAlphaColor color, std::string no, std::string name, std::string palette) {
    TStitchColorInfo c;
    c.Stitch_ID = static_cast<std::int32_t>(color);
    c.Stitch_AColor = color;
    c.Stitch_ThreadNo = std::move(no);
    c.Stitch_ColorName = std::move(name);
    c.Orig_PaletteName = std::move(palette);
    c.Orig_ColorName = "unused";
    return c;
}

Bytes ThreadBytes(const char* rgb, const std::string& no, const std::string& name,
                  const std::string& palette) {
    return Cat(
        {Hex("01 00"), Hex(rgb), Hex("00 00 00 05 28"), Text8(no), Text8(name), Text8(palette)});
}

// start and disp are ×100 with y negated, and start is measured from the design centre. The stitch
// run always opens with 0A F6 00, and the block closes with one 00.
Bytes ColorBlock(std::int32_t startX, std::int32_t startY, const Bytes& thread, std::int32_t dispX,
                 std::int32_t dispY, const char* stitches) {
    return Nested(0x05, Cat({I32s({startX, startY}), thread, I32s({dispX, dispY}),
                             Nested(0x01, Cat({Hex("0A F6 00"), Hex(stitches)})), Hex("00")}));
}

// The file around a design block, from the extremes, the record count and K.
Bytes File(std::initializer_list<std::int32_t> extremes, std::int32_t records, std::uint8_t k,
           const Bytes& designBlock) {
    // extremes are max x, max negated y, min x and min negated y, each ×100: OneStitchFile's x
    // 0..10 and y 0..20 give {1000, 0, 0, -2000}. k, the block count, is one byte here but two in
    // DesignBlock.
    const Bytes body = Cat({Hex("00 00"), I32s(extremes), I32s({records}), Bytes{0x00, k},
                            Hex("0C 00 01"), designBlock});
    return Cat({Hex("25 76 73 6D 25 00"), Hex(kProducer), Hex("00 02 00"),
                I32s({static_cast<std::int32_t>(body.size())}), body});
}

// sizes are minus and plus half the width, minus and plus half the height, then width and height,
// all ×100: a 301 by 49 extent gives -15050, 15050, -2450, 2450, 30100, 4900.
Bytes DesignBlock(std::initializer_list<std::int32_t> centre,
                  std::initializer_list<std::int32_t> sizes, std::uint16_t k,
                  const Bytes& colorBlocks) {
    return Nested(0x03, Cat({I32s(centre), Hex("00 00 00"), I32s(sizes), Hex("00 00 | 64 64"),
                             I32s({4096, 0, 0, 4096}), Hex("78 78 50 50 01 00"), Hex(kProducer),
                             Bytes{static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)},
                             colorBlocks}));
}

TEST(Vp3Writer, OneStitchFile) {
    const StitchColorList colors = {Thread(0xFF123456, "310", "Gr\xC3\xBCn", "Kestrun Floss")};
    const Bytes actual = WriteVp3File(ParsePlan({"Stitch;10;20;", "End;"}), colors);
    const Bytes expected =
        File({1000, 0, 0, -2000}, 1, 1,
             DesignBlock({500, -1000}, {-500, 500, -1000, 1000, 1000, 2000}, 1,
                         ColorBlock(-500, 1000,
                                    ThreadBytes("12 34 56", "310", "Gr\xC3\xBCn", "Kestrun Floss"),
                                    1000, -2000, "0A 14 80 03")));
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeVp3(actual));
    // The nested lengths, counted by hand: stitch block 7, colour block 68, design block 196,
    // file 230 from offset 71.
    ASSERT_EQ(actual.size(), 301u);
    // Offset 67 follows the 6-byte signature, the producer text (a 2-byte count and 56 bytes) and
    // 00 02 00. E6 is 230, and 71 + 230 = 301.
    EXPECT_EQ(
        FirstByteDifference(Hex("00 00 00 E6"), Bytes(actual.begin() + 67, actual.begin() + 71)),
        "");
    // 27 body bytes (00 00, four extremes, the record count, 00 K and 0C 00 01) put the design
    // block at 98; C4 is 196.
    EXPECT_EQ(FirstByteDifference(Hex("00 03 00 00 00 00 C4"),
                                  Bytes(actual.begin() + 98, actual.begin() + 105)),
              "");
}

// Ten records: the Hint, the End and the line after End are not counted. Block 1 starts at (0, 0),
// giving (0 + 139.5) × 100 = 13950 and -(0 - 21.5) × 100 = 2150. It ends at (-290, 37), so its
// displacement is -29000, -3700. Two ColorChange lines in a row leave block 3 empty, with
// displacement 0, 0.
TEST(Vp3Writer, OddExtentsBlocksAndEmptyColorList) {
    const StitchPlan plan =
        ParsePlan({"Hint;Stitch;", "Stitch;11;0;", "Stitch;0;-3;", "Trim;0;0;", "Jump;-301;40;",
                   "ColorChange;", "Jump;5;5;", "Stitch;-4;2;", "ColorChange;", "ColorChange;",
                   "Stitch;1;2;", "End;", "Stitch;5;5;"});
    // Four colours for four blocks; the second colour's empty texts become bare 00 00 counts.
    const StitchColorList colors = {
        Thread(0xFF0000FF, "1", "Blue", "P"), Thread(0xFFFFFFFF, "", "", ""),
        Thread(0xFF808080, "22", "Grey", "P"), Thread(0xFFA0B0C0, "3", "X", "Q")};
    const Bytes actual = WriteVp3File(plan, colors);
    // Extent x -290..11 (W 301), y -3..46 (H 49): centre (-139.5, 21.5).
    const Bytes blocks = Cat({
        ColorBlock(13950, 2150, ThreadBytes("00 00 FF", "1", "Blue", "P"), -29000, -3700,
                   "0B 00 | 00 FD | 80 03 | 80 01 FE D3 00 28 80 02"),
        ColorBlock(-14550, -2050, ThreadBytes("FF FF FF", "", "", ""), -400, -200,
                   "80 01 00 00 00 00 80 02 | FC 02"),
        ColorBlock(13950, 2150, ThreadBytes("80 80 80", "22", "Grey", "P"), 0, 0, ""),
        ColorBlock(-14850, -2450, ThreadBytes("A0 B0 C0", "3", "X", "Q"), 0, 0, "00 00 | 80 03"),
    });
    const Bytes expected =
        File({1100, 300, -29000, -4600}, 10, 4,
             DesignBlock({-13950, -2150}, {-15050, 15050, -2450, 2450, 30100, 4900}, 4, blocks));
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeVp3(actual));
}

// Stitches must fit one signed byte, -127..127, and jumps a signed 16-bit range; a trim must not
// move. The colour entries are default-constructed, and the messages depend only on how many there
// are.
TEST(Vp3Writer, Refuses) {
    struct Row {
        std::vector<std::string> plan;
        std::size_t colors;
        const char* message;
    };
    std::vector<std::string> manyBlocks(255, "ColorChange;");
    manyBlocks.push_back("End;");
    const std::vector<Row> rows = {
        {{"Stitch;128;0;", "End;"},
         1,
         "VP3 files cannot hold a Stitch component outside -127..127: Stitch;128;0; (line 1)"},
        {{"Stitch;1;1;", "Stitch;0;-128;", "End;"},
         1,
         "VP3 files cannot hold a Stitch component outside -127..127: Stitch;0;-128; (line 2)"},
        {{"Jump;32768;0;", "End;"},
         1,
         "VP3 files cannot hold a Jump component outside -32768..32767: Jump;32768;0; (line 1)"},
        {{"Trim;0;-2;", "End;"},
         1,
         "VP3 files cannot hold a Trim that moves the needle: Trim;0;-2; (line 1)"},
        {{"Stitch;1;1;", "ColorChange;", "End;"},
         1,
         "The color list has 1 entry, but the stitch plan has 2 color blocks"},
        {{"Stitch;1;1;", "End;"},
         2,
         "The color list has 2 entries, but the stitch plan has 1 color block"},
        {manyBlocks, 256,
         "VP3 files cannot hold more than 255 color blocks (the stitch plan has 256)"},
        {{"Stitch;1.000000;1.000000;", "End;"},
         1,
         "The stitch plan is not converted to whole tenths of a millimetre: "
         "Stitch;1.000000;1.000000; (line 1)"},
    };
    for (const Row& r : rows) {
        EXPECT_THROW_MESSAGE(WriteVp3File(ParsePlan(r.plan), StitchColorList(r.colors)), WriteError,
                             r.message);
    }
}

// 65536 bytes cannot fit Text8's two-byte count, whose largest value is 65535.
TEST(Vp3Writer, RefusesAThreadTextLongerThan16Bits) {
    const StitchColorList colors = {Thread(0xFF000000, std::string(65536, 'x'), "", "")};
    EXPECT_THROW_MESSAGE(WriteVp3File(ParsePlan({"Stitch;1;1;", "End;"}), colors), WriteError,
                         "VP3 files cannot hold a thread text longer than 65535 bytes");
}

// Both jump components sit exactly on their limits. The extremes count the start: x -32895..0 and
// y 0..32894 give {0, 0, -3289500, -3289400}, and the stitch -127, 127 is written 81 7F.
TEST(Vp3Writer, JumpLimitsAreInclusive) {
    const StitchColorList colors = {Thread(0xFF000000, "", "", "")};
    const Bytes actual =
        WriteVp3File(ParsePlan({"Jump;-32768;32767;", "Stitch;-127;127;", "End;"}), colors);
    // Extent x -32895..0, y 0..32894.
    const Bytes expected =
        File({0, 0, -3289500, -3289400}, 2, 1,
             DesignBlock({-1644750, -1644700},
                         {-1644750, 1644750, -1644700, 1644700, 3289500, 3289400}, 1,
                         ColorBlock(1644750, 1644700, ThreadBytes("00 00 00", "", "", ""), -3289500,
                                    -3289400, "80 01 80 00 7F FF 80 02 | 81 7F | 80 03")));
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodeVp3(actual));
}

}  // namespace
}  // namespace loomgate
