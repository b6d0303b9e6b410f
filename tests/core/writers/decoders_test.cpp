// Our PES, JEF and VP3 output read back with the test decoders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"
#include "support/stitch_decoders.h"

namespace loomgate {
namespace {

using testsupport::DecodedCommand;
using testsupport::DecodedOp;
using testsupport::DecodedStitchFile;
using testsupport::DecodedThread;
using testsupport::DecodeError;
using testsupport::DescribeCommands;

// Short names so the expected command lists below fit one per cell.
constexpr DecodedOp S = DecodedOp::Stitch, J = DecodedOp::Jump, T = DecodedOp::Trim,
                    C = DecodedOp::ColorChange, E = DecodedOp::End;

const JefDateTime kDate{2026, 12, 11, 14, 5, 9};

// Entry i gets ID i + 3, colour 0xFF102030 + i, thread number 100 + i and name "Colour i", so
// three entries carry IDs 3, 4 and 5.
StitchColorList Colors(std::size_t n) {
    StitchColorList list;
    for (std::size_t i = 0; i < n; ++i) {
        TStitchColorInfo c;
        c.Stitch_ID = static_cast<std::int32_t>(i + 3);
        c.Stitch_AColor = 0xFF102030u + static_cast<std::uint32_t>(i);
        c.Stitch_ThreadNo = std::to_string(100 + i);
        c.Stitch_ColorName = "Colour " + std::to_string(i);
        c.Orig_PaletteName = "Kestrun";
        list.push_back(c);
    }
    return list;
}

// Moves are relative and Hint lines give no command: Jump -20;-30 lands at (-20,-30), then Stitch
// 10;0 reaches (-10,-30), and Jump 100;5 from (-20,-30) lands at (80,-25).
const std::vector<std::string> kTwoRuns = {
    "Hint;Stitch;",  "Jump;-20;-30;", "Stitch;10;0;", "Stitch;0;10;",     "Stitch;-10;-10;",
    "Trim;0;0;",     "Jump;100;5;",   "ColorChange;", "Hint;BackStitch;", "Jump;-3;4;",
    "Stitch;20;20;", "Trim;0;0;",     "ColorChange;", "Stitch;1;-1;",     "End;"};

// As the plan reads, for JEF and VP3.
const std::vector<DecodedCommand> kTwoRunsCommands = {
    {J, -20, -30}, {S, -10, -30}, {S, -10, -20}, {S, -20, -30}, {T, -20, -30},
    {J, 80, -25},  {C, 80, -25},  {J, 77, -21},  {S, 97, -1},   {T, 97, -1},
    {C, 97, -1},   {S, 98, -2},   {E, 98, -2}};

// The PES read-back holds kTwoRunsCommands plus stitches in place: at (80,-25) after the jump and
// before the colour change, at (77,-21) after the jump, and at (97,-1) after the trim.
TEST(StitchDecoders, PesShowsTheNeedleDrops) {
    const DecodedStitchFile f =
        testsupport::DecodePes(WritePesFile(ParsePlan(kTwoRuns), Colors(3)));
    const std::vector<DecodedCommand> expected = {
        {J, -20, -30}, {S, -10, -30}, {S, -10, -20}, {S, -20, -30}, {T, -20, -30}, {J, 80, -25},
        {S, 80, -25},  {C, 80, -25},  {J, 77, -21},  {S, 77, -21},  {S, 97, -1},   {T, 97, -1},
        {S, 97, -1},   {C, 97, -1},   {S, 98, -2},   {E, 98, -2}};
    EXPECT_EQ(DescribeCommands(f.commands), DescribeCommands(expected));
    // Two ColorChange lines make three colour blocks, so Colors(3) matches the plan.
    EXPECT_EQ(f.colorBlocks, 3u);
    EXPECT_EQ(f.colorIds, (std::vector<std::int32_t>{3, 4, 5}));
}

TEST(StitchDecoders, JefReadsThePlanBack) {
    const DecodedStitchFile f =
        testsupport::DecodeJef(WriteJefFile(ParsePlan(kTwoRuns), Colors(3), kDate));
    EXPECT_EQ(DescribeCommands(f.commands), DescribeCommands(kTwoRunsCommands));
    EXPECT_EQ(f.colorBlocks, 3u);
    EXPECT_EQ(f.colorIds, (std::vector<std::int32_t>{3, 4, 5}));
    // The fourteen digits are kDate's year, month, day, hour, minute and second, each field
    // zero-padded.
    EXPECT_EQ(f.jefDate, "20261211140509");
    // The design stays under 500 tenths each way, which the hoop code table in the JEF writer test
    // maps to code 1.
    EXPECT_EQ(f.jefHoopCode, 1);
}

TEST(StitchDecoders, Vp3ReadsThePlanBackWithThreads) {
    const DecodedStitchFile f =
        testsupport::DecodeVp3(WriteVp3File(ParsePlan(kTwoRuns), Colors(3)));
    EXPECT_EQ(DescribeCommands(f.commands), DescribeCommands(kTwoRunsCommands));
    EXPECT_EQ(f.colorBlocks, 3u);
    ASSERT_EQ(f.threads.size(), 3u);
    // Colour 0xFF102032 reads back as 0x102032, without its top byte, alongside the thread number,
    // name and palette name.
    EXPECT_EQ(f.threads[2], (DecodedThread{0x102032, "102", "Colour 2", "Kestrun"}));
}

// Two ColorChange lines in a row leave an empty middle block, and the plan has no End line, yet
// JEF still writes an end code.
TEST(StitchDecoders, EmptyColorBlocksAndMissingEnd) {
    const StitchPlan plan = ParsePlan(
        {"Stitch;-10;-20;", "ColorChange;", "ColorChange;", "Jump;5;5;", "Stitch;-2;-2;"});
    const std::vector<DecodedCommand> jef = {{S, -10, -20}, {C, -10, -20}, {C, -10, -20},
                                             {J, -5, -15},  {S, -7, -17},  {E, -7, -17}};
    EXPECT_EQ(
        DescribeCommands(testsupport::DecodeJef(WriteJefFile(plan, Colors(3), kDate)).commands),
        DescribeCommands(jef));
    // VP3 has no end code without an End line: the last stitch ends the data.
    const std::vector<DecodedCommand> vp3(jef.begin(), jef.end() - 1);
    EXPECT_EQ(DescribeCommands(testsupport::DecodeVp3(WriteVp3File(plan, Colors(3))).commands),
              DescribeCommands(vp3));
    // PES again adds a stitch in place where the jump lands at (-5,-15).
    const std::vector<DecodedCommand> pes = {{S, -10, -20}, {C, -10, -20}, {C, -10, -20},
                                             {J, -5, -15},  {S, -5, -15},  {S, -7, -17},
                                             {E, -7, -17}};
    EXPECT_EQ(DescribeCommands(testsupport::DecodePes(WritePesFile(plan, Colors(3))).commands),
              DescribeCommands(pes));
}

// One row of the damage table: how to write the plan, how to read the bytes back, and which byte
// to damage.
struct Corruption {
    const char* name;
    std::function<std::vector<std::uint8_t>(const StitchPlan&)> write;
    std::function<DecodedStitchFile(const std::vector<std::uint8_t>&)> decode;
    std::size_t offset;  // byte to change; SIZE_MAX truncates by one byte
};

// The offsets are byte positions in the files written from kTwoRuns with three colours, so they
// hold only for that plan.
TEST(StitchDecoders, RefuseDamagedFiles) {
    const StitchPlan plan = ParsePlan(kTwoRuns);
    const auto pes = [](const StitchPlan& p) { return WritePesFile(p, Colors(3)); };
    const auto jef = [](const StitchPlan& p) { return WriteJefFile(p, Colors(3), kDate); };
    const auto vp3 = [](const StitchPlan& p) { return WriteVp3File(p, Colors(3)); };
    const std::vector<Corruption> rows = {
        {"PES block length", pes, testsupport::DecodePes, 536},
        {"PES width", pes, testsupport::DecodePes, 542},
        {"PES first move", pes, testsupport::DecodePes, 555},
        {"PES thumbnail", pes, testsupport::DecodePes, 600},
        {"PES truncated", pes, testsupport::DecodePes, SIZE_MAX},
        {"JEF point count", jef, testsupport::DecodeJef, 28},
        {"JEF hoop code", jef, testsupport::DecodeJef, 32},
        {"JEF half width", jef, testsupport::DecodeJef, 36},
        {"JEF truncated", jef, testsupport::DecodeJef, SIZE_MAX},
        {"VP3 file length", vp3, testsupport::DecodeVp3, 70},
        {"VP3 max x", vp3, testsupport::DecodeVp3, 76},
        {"VP3 record count", vp3, testsupport::DecodeVp3, 92},
        {"VP3 centre", vp3, testsupport::DecodeVp3, 110},
        {"VP3 truncated", vp3, testsupport::DecodeVp3, SIZE_MAX},
    };
    // Each row writes the plan afresh, so damage from one row never carries into the next.
    for (const Corruption& c : rows) {
        std::vector<std::uint8_t> bytes = c.write(plan);
        // The undamaged file must decode first, so a later throw comes from the damage alone.
        ASSERT_NO_THROW(c.decode(bytes)) << c.name;
        if (c.offset == SIZE_MAX) {
            bytes.pop_back();
        } else {
            // Flipping the lowest bit changes the byte by one; at() throws if the offset lies past
            // the end of the file.
            bytes.at(c.offset) ^= 0x01;
        }
        EXPECT_THROW(c.decode(bytes), DecodeError) << c.name;
    }
}

// A stitch lays thread only from where the needle went down: not the first that moves after
// a jump, a trim, a colour change or the start of the file, unless a stitch in place came first.
TEST(StitchesWithoutNeedleDrop, OnlyStitchesFromANeedleDrop) {
    using testsupport::DecodedCommand;
    using testsupport::DecodedOp;
    // Index 3 is a stitch in place where the jump landed, so the stitch at index 4 is laid from
    // that drop.
    const std::vector<DecodedCommand> commands = {
        {DecodedOp::Stitch, 5, 0},    // 0: from the start, the needle up
        {DecodedOp::Stitch, 5, 5},    // laid
        {DecodedOp::Jump, 50, 5},     //
        {DecodedOp::Stitch, 50, 5},   // the drop where the jump landed
        {DecodedOp::Stitch, 60, 5},   // laid
        {DecodedOp::Trim, 60, 5},     //
        {DecodedOp::Stitch, 60, 15},  // 6: after the trim
        {DecodedOp::ColorChange, 60, 15},
        {DecodedOp::Stitch, 70, 25},  // 8: after the colour change
        {DecodedOp::Stitch, 70, 30},  // laid
        {DecodedOp::End, 70, 30}};
    // Only stitches 0, 6 and 8 move without a drop before them: after the start, after the trim
    // and after the colour change.
    EXPECT_EQ(testsupport::StitchesWithoutNeedleDrop(commands),
              (std::vector<std::size_t>{0, 6, 8}));
}

}  // namespace
}  // namespace loomgate
