// The needle drop before the first stitch that moves after a jump, a trim or a colour change:
// the plan lines, and the stitch data each format writes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/plan_passes.h"
#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"
#include "support/byte_fixtures.h"
#include "support/color_lists.h"
#include "support/stitch_decoders.h"

namespace loomgate {
namespace {

using Lines = std::vector<std::string>;
using testsupport::Bytes;
using testsupport::Hex;

// The stitch data of each format: PES after the stitch block's 20 bytes, JEF after the colour
// table, VP3 the records of every stitch block after its 0A F6 00.
Bytes PesStitchData(const Bytes& file) {
    const std::size_t start = 534 + 20;
    const std::size_t length = file[536] | (file[537] << 8) | (file[538] << 16);
    return {file.begin() + start, file.begin() + 534 + length};
}

Bytes JefStitchData(const Bytes& file) {
    const std::size_t start = file[0] | (file[1] << 8);
    return {file.begin() + start, file.end()};
}

Bytes Vp3StitchData(const Bytes& file) {
    Bytes out;
    for (std::size_t p = 7; p + 3 <= file.size(); ++p) {
        if (file[p] != 0x0A || file[p + 1] != 0xF6 || file[p + 2] != 0x00) continue;
        const std::size_t length = (std::size_t{file[p - 4]} << 24) | (file[p - 3] << 16) |
                                   (file[p - 2] << 8) | file[p - 1];
        out.insert(out.end(), file.begin() + p + 3, file.begin() + p + length);
        p += length - 1;
    }
    return out;
}

struct DropCase {
    const char* name;
    Lines plan;
    Lines expected;
    const char* pes;  // stitch data, hex
    const char* jef;
    const char* vp3;
};

class AddNeedleDropsTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(AddNeedleDropsTest, EveryRunStartsWhereTheNeedleWentDown) {
    const DropCase& c = GetParam();
    const StitchPlan plan = AddNeedleDrops(ParsePlan(c.plan));
    EXPECT_EQ(RenderPlan(plan), c.expected);
    const StitchColorList colors =
        testsupport::ColorsWithIds(std::vector<int>(CountColorBlocks(plan), 5));
    const Bytes pes = WritePesFile(plan, colors);
    const Bytes jef = WriteJefFile(plan, colors, JefDateTime{2026, 1, 2, 3, 4, 5});
    const Bytes vp3 = WriteVp3File(plan, colors);
    EXPECT_EQ(testsupport::FirstByteDifference(Hex(c.pes), PesStitchData(pes)), "") << "PES";
    EXPECT_EQ(testsupport::FirstByteDifference(Hex(c.jef), JefStitchData(jef)), "") << "JEF";
    EXPECT_EQ(testsupport::FirstByteDifference(Hex(c.vp3), Vp3StitchData(vp3)), "") << "VP3";
    // Read back, no stitch moves without the needle down at its start.
    for (const auto& file :
         {testsupport::DecodePes(pes), testsupport::DecodeJef(jef), testsupport::DecodeVp3(vp3)}) {
        EXPECT_TRUE(testsupport::StitchesWithoutNeedleDrop(file.commands).empty())
            << testsupport::DescribeCommands(file.commands);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AddNeedleDropsTest,
    ::testing::Values(
        // A stitch along an axis after a jump: PES wrote no needle drop before it.
        DropCase{"JumpThenAxisStitch",
                 {"Jump;100;0;", "Hint;BackStitch;", "Stitch;0;30;", "Hint;None;", "End;"},
                 {"Jump;100;0;", "Hint;BackStitch;", "Stitch;0;0;", "Stitch;0;30;", "Hint;None;",
                  "End;"},
                 "A0 64 A0 00 | 00 00 | 00 1E | FF",
                 "80 02 64 00 | 00 00 | 00 E2 | 80 10",
                 "80 01 00 64 00 00 80 02 | 00 00 | 00 1E | 80 03"},
        // A diagonal stitch: PES keeps its bytes, the drop is the 00 00 it wrote before; the
        // stitches after the first get none.
        DropCase{"JumpThenDiagonalStitch",
                 {"Jump;100;0;", "Stitch;20;20;", "Stitch;0;30;", "End;"},
                 {"Jump;100;0;", "Stitch;0;0;", "Stitch;20;20;", "Stitch;0;30;", "End;"},
                 "A0 64 A0 00 | 00 00 | 14 14 | 00 1E | FF",
                 "80 02 64 00 | 00 00 | 14 EC | 00 E2 | 80 10",
                 "80 01 00 64 00 00 80 02 | 00 00 | 14 14 | 00 1E | 80 03"},
        // A stitch in place after the jump is the drop already; two jumps need one drop.
        DropCase{"JumpsThenZeroStitch",
                 {"Jump;100;0;", "Jump;0;100;", "Stitch;0;0;", "Stitch;30;0;", "End;"},
                 {"Jump;100;0;", "Jump;0;100;", "Stitch;0;0;", "Stitch;30;0;", "End;"},
                 "A0 64 A0 00 | A0 00 A0 64 | 00 00 | 1E 00 | FF",
                 "80 02 64 00 | 80 02 00 9C | 00 00 | 1E 00 | 80 10",
                 "80 01 00 64 00 00 80 02 | 80 01 00 00 00 64 80 02 | 00 00 | 1E 00 | 80 03"},
        // A trim lifts the needle as a jump does.
        DropCase{"Trim",
                 {"Trim;0;0;", "Stitch;30;0;", "End;"},
                 {"Trim;0;0;", "Stitch;0;0;", "Stitch;30;0;", "End;"},
                 "C0 00 C0 00 | 00 00 | 1E 00 | FF",
                 "80 02 00 00 80 02 00 00 80 02 00 00 | 00 00 | 1E 00 | 80 10",
                 "80 03 | 00 00 | 1E 00 | 80 03"},
        // After a colour change the new thread starts with a drop too.
        DropCase{"ColorChange",
                 {"ColorChange;", "Stitch;0;30;", "End;"},
                 {"ColorChange;", "Stitch;0;0;", "Stitch;0;30;", "End;"},
                 "FE B0 02 | 00 00 | 00 1E | FF",
                 "80 01 00 00 | 00 00 | 00 E2 | 80 10",
                 "00 00 | 00 1E | 80 03"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace loomgate
