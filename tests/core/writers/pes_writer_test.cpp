/*
 * Pins the PES and PEC writers byte for byte. Each table row turns plan lines and one colour id
 * per block into a file, and the test compares it whole with ExpectedPes, which wraps the expected
 * stitch bytes in the header, colour list, stitch-block fields and thumbnails. A second table
 * checks the WriteError text for plans and colour lists the format cannot hold. The last test
 * derives the PEC file from the PES file's bytes, and each written file must also pass the test
 * decoder.
 */
#include "core/writers/pes_writer.h"

#include <gtest/gtest.h>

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
using testsupport::Repeat;

// A fixed thumbnail run, the same for every design here; ExpectedPes repeats it blocks + 1 times,
// so one colour block gives two copies.
Bytes Thumbnail() {
    return Cat({Hex("000000000000 F0FFFFFFFF0F 080000000010 040000000020"),
                Repeat(Hex("020000000040"), 30),
                Hex("040000000020 080000000010 F0FFFFFFFF0F 000000000000")});
}

// The whole file for the given colour index bytes, the 12 bytes of the stitch block from the
// width field to the second origin field, and the stitch data.
Bytes ExpectedPes(const Bytes& colorIds, std::string_view extentHex, const Bytes& data) {
    const std::size_t blocks = colorIds.size();
    // The length counts the 20 bytes from the 00 00 before it through the extent fields, plus the
    // stitch data, and is written as three little-endian bytes: 5 data bytes give 25, written 19
    // 00 00.
    const std::size_t blockLength = 20 + data.size();
    const Bytes length = {static_cast<std::uint8_t>(blockLength),
                          static_cast<std::uint8_t>(blockLength >> 8),
                          static_cast<std::uint8_t>(blockLength >> 16)};
    // The first row is 22 bytes, the value held in its 16 00 00 00 field, and the PEC test relies
    // on that offset. The colour count is stored as blocks - 1 in one byte, and the ids are
    // space-padded to 463 bytes: one block gives 00, its id and 462 spaces, while 256 blocks give
    // FF and 207 spaces.
    return Cat({Hex("23 50 45 53 30 30 30 31 | 16 00 00 00 | 00 00 00 00 00 00 00 00 00 00"),
                Hex("4C 41 3A | 4D 75 6C 74 69 43 6F 6C 6F 72 73 20 20 20 20 20 | 0D"),
                Repeat(0x20, 12), Hex("FF 00 06 26"), Repeat(0x20, 12),
                Bytes{static_cast<std::uint8_t>(blocks - 1)}, colorIds, Repeat(0x20, 463 - blocks),
                Hex("00 00"), length, Hex("31 FF F0"), Hex(extentHex), data,
                Repeat(Thumbnail(), blocks + 1), Hex("01 05 38 20 20 20 20 20 20 20")});
}

struct PesCase {
    const char* name;
    std::vector<std::string> plan;
    Bytes colorIds;
    const char* extent;  // width, height, 480, 432, then the two origin fields (BE)
    const char* data;
};

class PesWriterBytes : public ::testing::TestWithParam<PesCase> {};

// The colour list follows the row's ids, one per block, so the count checks always pass here and
// only the bytes are under test.
TEST_P(PesWriterBytes, MatchesTable) {
    const PesCase& c = GetParam();
    StitchColorList colors;
    for (std::uint8_t id : c.colorIds) colors.push_back(ColorsWithIds({id})[0]);
    const Bytes actual = WritePesFile(ParsePlan(c.plan), colors);
    const Bytes expected = ExpectedPes(c.colorIds, c.extent, Hex(c.data));
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodePes(actual));
}

// Width and height span the positions after each move, with the start not counted. In
// ShortAndLongForms x goes -5, 57, 120 (width 125, 7D 00) and y goes 300, 237, 237 (height 63, 3F
// 00). A short component is one byte: 62 is 3E and -63 is 41 (128 - 63). A long one is a
// big-endian word with the top bit set over the low 12 bits; jumps add 20 and trims 40 to its
// first byte, so Jump;30;0; gives A0 1E A0 00.
INSTANTIATE_TEST_SUITE_P(
    Pes, PesWriterBytes,
    ::testing::Values(
        // Short form within -63..62 on both axes; (63, 0) is long on both axes; jump after
        // a stitch; 00 00 before the next stitch that moves on both axes.
        PesCase{"ShortAndLongForms",
                {"Jump;-5;300;", "Stitch;62;-63;", "Stitch;63;0;", "End;"},
                {0x05},
                "7D 00 3F 00 E0 01 B0 01 90 05 9F 13",
                "AF FB A1 2C | 00 00 | 3E 41 | 80 3F 80 00 | FF"},
        // A stitch with a zero component after a jump gets no 00 00 (and the flag clears).
        PesCase{"NoNeedleDropBeforeAxisStitch",
                {"Stitch;1;1;", "Jump;-5;300;", "Stitch;0;5;", "Stitch;1;1;", "End;"},
                {0x14},
                "05 00 32 01 E0 01 B0 01 90 04 9F FF",
                "01 01 | AF FB A1 2C | 00 05 | 01 01 | FF"},
        // Jumps and trims after a trim write nothing; the drop waits for the next stitch.
        PesCase{"PendingDropSurvivesJumpsAndTrims",
                {"Stitch;1;1;", "Trim;0;0;", "Jump;30;0;", "Jump;-130;40;", "Stitch;2;3;", "End;"},
                {0x01},
                "82 00 2B 00 E0 01 B0 01 90 63 9F FF",
                "01 01 | C0 00 C0 00 | A0 1E A0 00 | AF 7E A0 28 | 00 00 | 02 03 | FF"},
        // A trim right before a colour change: 00 00 before FE B0; toggles 02, 01, 02.
        PesCase{"ColorToggles",
                {"Hint;Stitch;", "Stitch;4;4;", "Trim;0;0;", "ColorChange;", "Stitch;4;4;",
                 "ColorChange;", "Stitch;-8;0;", "ColorChange;", "Jump;0;8;", "Hint;None;", "End;"},
                {0x01, 0x14, 0x40, 0x05},
                "08 00 0C 00 E0 01 B0 01 90 00 9F FC",
                "04 04 | C0 00 C0 00 | 00 00 FE B0 02 | 04 04 | FE B0 01 | 78 00 | FE B0 02 |"
                " A0 00 A0 08 | FF"},
        // The edges of both forms and negative origins.
        PesCase{"FormLimits",
                {"Stitch;-2048;2047;", "Stitch;-63;62;", "Stitch;-64;0;", "End;"},
                {0x02},
                "7F 00 3E 00 E0 01 B0 01 98 7F 98 01",
                "88 00 87 FF | 41 3E | 8F C0 80 00 | FF"},
        // An End in the middle writes FF there; the lines after it are still written.
        PesCase{"EndInTheMiddle",
                {"Stitch;1;2;", "End;", "Hint;Rhode;", "Stitch;3;4;", "End;"},
                {0x03},
                "03 00 04 00 E0 01 B0 01 9F FF 9F FE",
                "01 02 FF 03 04 FF"},
        // Without an End line the end marker is still written.
        PesCase{"MissingEndStillTerminated",
                {"Stitch;1;2;"},
                {0x03},
                "00 00 00 00 E0 01 B0 01 9F FF 9F FE",
                "01 02 FF"},
        // A colour without a machine thread (-1) reaches the file as FF; no moves, extent 0.
        PesCase{"OnlyEnd", {"End;"}, {0xFF}, "00 00 00 00 E0 01 B0 01 90 00 90 00", "FF"}),
    [](const ::testing::TestParamInfo<PesCase>& info) { return std::string(info.param.name); });

// A stitch id of -1 keeps its low byte FF as the colour index. The last extent field differs from
// MissingEndStillTerminated only because this stitch moves 1 in y, not 2.
TEST(PesWriter, LowByteOfStitchIdIsTheColorIndex) {
    const Bytes actual = WritePesFile(ParsePlan({"Stitch;1;1;", "End;"}), ColorsWithIds({-1}));
    const Bytes expected =
        ExpectedPes({0xFF}, "00 00 00 00 E0 01 B0 01 9F FF 9F FF", Hex("01 01 FF"));
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodePes(actual));
}

// 255 changes make 256 blocks, whose count byte blocks - 1 is FF. The toggles alternate 02, 01
// starting from 02, so 127 pairs give 254 changes and one more 02 gives the 255th before the FF
// end marker.
TEST(PesWriter, HoldsExactly255ColorChanges) {
    std::vector<std::string> lines;
    for (int i = 0; i < 255; ++i) lines.push_back("ColorChange;");
    lines.push_back("End;");
    const Bytes ids = Repeat(0x07, 256);
    const Bytes actual =
        WritePesFile(ParsePlan(lines), StitchColorList(256, ColorsWithIds({7})[0]));
    const Bytes data = Cat({Repeat(Hex("FE B0 02 FE B0 01"), 127), Hex("FE B0 02 FF")});
    const Bytes expected = ExpectedPes(ids, "00 00 00 00 E0 01 B0 01 90 00 90 00", data);
    EXPECT_EQ(FirstByteDifference(expected, actual), "");
    EXPECT_NO_THROW(testsupport::DecodePes(actual));
}

struct PesErrorCase {
    const char* name;
    std::vector<std::string> plan;
    std::size_t colors;
    const char* message;
};

class PesWriterRefuses : public ::testing::TestWithParam<PesErrorCase> {};

// Every entry is a copy of one colour, so only c.colors matters, set against the blocks the plan
// makes, which is one more than its ColorChange lines.
TEST_P(PesWriterRefuses, WithMessage) {
    const PesErrorCase& c = GetParam();
    EXPECT_THROW_MESSAGE(
        WritePesFile(ParsePlan(c.plan), StitchColorList(c.colors, ColorsWithIds({1})[0])),
        WriteError, c.message);
}

std::vector<std::string> ManyLines(const std::string& line, int n, bool end) {
    std::vector<std::string> lines(n, line);
    if (end) lines.push_back("End;");
    return lines;
}

// In WiderThan16Bits, 34 stitches of 2047 put x at 2047..69598, a width of 67551, too big for the
// 16-bit width field even though each move fits. TooManyColorChanges passes 257 colours for its
// 257 blocks, so only the change limit is broken.
INSTANTIATE_TEST_SUITE_P(
    Pes, PesWriterRefuses,
    ::testing::Values(
        PesErrorCase{"StitchTooLong",
                     {"Stitch;2048;0;", "End;"},
                     1,
                     "PES files cannot hold a Stitch component outside -2048..2047: "
                     "Stitch;2048;0; (line 1)"},
        PesErrorCase{"JumpTooLong",
                     {"Stitch;1;1;", "Jump;0;-2049;", "End;"},
                     1,
                     "PES files cannot hold a Jump component outside -2048..2047: "
                     "Jump;0;-2049; (line 2)"},
        PesErrorCase{"TrimMoveTooLong",
                     {"Trim;3000;0;", "End;"},
                     1,
                     "PES files cannot hold a Trim component outside -2048..2047: "
                     "Trim;3000;0; (line 1)"},
        PesErrorCase{"TooManyColorChanges", ManyLines("ColorChange;", 256, true), 257,
                     "PES files cannot hold more than 255 color changes (the stitch plan has "
                     "256)"},
        PesErrorCase{"MoreColorsThanBlocks",
                     {"Stitch;1;1;", "End;"},
                     2,
                     "The color list has 2 entries, but the stitch plan has 1 color block"},
        PesErrorCase{"FewerColorsThanBlocks",
                     {"Stitch;1;1;", "ColorChange;", "End;"},
                     1,
                     "The color list has 1 entry, but the stitch plan has 2 color blocks"},
        PesErrorCase{"NotConverted",
                     {"Stitch;1.500000;2.000000;", "End;"},
                     1,
                     "The stitch plan is not converted to whole tenths of a millimetre: "
                     "Stitch;1.500000;2.000000; (line 1)"},
        PesErrorCase{"WiderThan16Bits", ManyLines("Stitch;2047;0;", 34, true), 1,
                     "PES files cannot hold a design width of 67551 tenths of a millimetre "
                     "(at most 65535)"}),
    [](const ::testing::TestParamInfo<PesErrorCase>& info) {
        return std::string(info.param.name);
    });

// PEC alone: "#PEC0001", then exactly the PES file's PEC section, thumbnails included.
TEST(PecWriter, IsThePesFilesPecSectionWithItsOwnSignature) {
    // One End-only plan and one with a jump, a cross, a trim and a colour change, each written
    // with and without thumbnails and given one colour per block.
    const std::vector<std::vector<std::string>> plans = {
        {"End;"},
        {"Jump;-15;-15;", "Stitch;30;30;", "Stitch;-30;0;", "Stitch;30;-30;", "Trim;0;0;",
         "Jump;100;5;", "ColorChange;", "Stitch;-300;4;", "End;"},
    };
    for (const auto& lines : plans) {
        const StitchPlan plan = ParsePlan(lines);
        const StitchColorList colors =
            ColorsWithIds(lines.size() > 1 ? std::vector<int>{5, 64} : std::vector<int>{20});
        for (bool thumbnails : {false, true}) {
            SCOPED_TRACE(std::to_string(lines.size()) + (thumbnails ? " pictured" : ""));
            const Bytes pes = WritePesFile(plan, colors, thumbnails);
            const Bytes pec = WritePecFile(plan, colors, thumbnails);
            // Dropping the PES file's first 22 bytes (the signature, the 16 00 00 00 field and ten
            // zeros) and prefixing the PEC signature must give the PEC file exactly, thumbnails
            // included.
            const Bytes expected = Cat({Hex("23 50 45 43 30 30 30 31"),  // "#PEC0001"
                                        Bytes(pes.begin() + 22, pes.end())});
            EXPECT_EQ(FirstByteDifference(expected, pec), "");
            if (!thumbnails) {
                EXPECT_EQ(testsupport::DecodePec(pec).commands,
                          testsupport::DecodePes(pes).commands);
            }
        }
    }
    // The PEC writer keeps the -2048..2047 limit but names its own format; this plan has no End
    // line.
    EXPECT_THROW_MESSAGE(WritePecFile(ParsePlan({"Stitch;2048;0;"}), ColorsWithIds({1})),
                         WriteError,
                         "PEC files cannot hold a Stitch component outside -2048..2047: "
                         "Stitch;2048;0; (line 1)");
}

}  // namespace
}  // namespace loomgate
