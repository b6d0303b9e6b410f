/*
 * Checks the numbers measured from a stitch plan: move counts, thread length, sewing time and
 * extent, per colour block and for the whole piece. Each colour block takes its thread from the
 * list passed in, by block index. The piece totals equal the sums of its blocks, and its size
 * matches the plan's own size. The machine speed is held between 100 and 1500 stitches a minute
 * before any time is worked out.
 */
#include "core/run/run_numbers.h"

#include <gtest/gtest.h>

#include "core/plan/stitch_plan.h"

namespace loomgate {
namespace {

TStitchColorInfo Thread(std::int32_t id, const char* name) {
    TStitchColorInfo c;
    c.Stitch_ID = id;
    c.Stitch_ColorName = name;
    return c;
}

// Two colour blocks, counted by hand: stitch lengths 5, 3 and 4 mm in the first, 1 mm in the
// second.
const StitchPlan kTwoBlocks = ParsePlan({
    "Jump;0;0;",
    "Hint;Stitch;",
    "Stitch;30;40;",
    "Stitch;-30;0;",
    "Trim;0;0;",
    "Jump;100;0;",
    "Stitch;0;-40;",
    "Hint;None;",
    "ColorChange;",
    "Jump;-50;0;",
    "Stitch;10;0;",
    "End;",
});

// Durations are rounded to whole seconds, so 59.5 s shows as 0:01:00. A negative duration shows as
// zero, and the hours are not padded.
TEST(RunNumbers, DurationsInHoursMinutesAndWholeSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"},    {59.4, "0:00:59"}, {59.5, "0:01:00"},  {3599, "0:59:59"},
                 {3909, "1:05:09"}, {-3, "0:00:00"},   {36000, "10:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

// Hint lines count as nothing. The first block holds three stitches, two jumps, one trim and one
// colour change. The second block adds one stitch and one jump.
TEST(RunNumbers, CountsEachKindOfMove) {
    const PlanCounts counts = CountPlanLines(kTwoBlocks);
    EXPECT_EQ(counts, (PlanCounts{4, 3, 1, 1}));
}

// Positions in the plan are relative and in tenths of a millimetre. The first block runs (0,0),
// (30,40), (0,40), (100,40), (100,0). So its stitches measure 50, 30 and 40 tenths, and its extent
// is 100 x 40 tenths.
TEST(RunNumbers, HandCountedPlanAtSixHundredStitchesAMinute) {
    const PieceNumbers n = MeasurePiece(kTwoBlocks, {Thread(5, "Red"), Thread(9, "Blue")}, 600);
    ASSERT_EQ(n.blocks.size(), 2u);

    const BlockNumbers& first = n.blocks[0];
    EXPECT_EQ(first.block, 0);
    EXPECT_EQ(first.color.Stitch_ColorName, "Red");
    EXPECT_EQ(first.numbers.counts, (PlanCounts{3, 2, 1, 1}));
    // 5 + 3 + 4 mm of stitches and 3 x 0.5 mm at the needle points.
    EXPECT_DOUBLE_EQ(first.numbers.threadLengthMm, 13.5);
    // 5 moves at 0.1 s, one trim (5 s), one colour change (60 s).
    EXPECT_DOUBLE_EQ(first.numbers.estimatedSeconds, 65.5);
    EXPECT_DOUBLE_EQ(first.size.width, 10.0);  // x 0..100
    EXPECT_DOUBLE_EQ(first.size.height, 4.0);  // y 0..40

    // The second block's jump of -50 starts at (100,0) and lands at (50,0). Its one stitch then
    // reaches (60,0).
    const BlockNumbers& second = n.blocks[1];
    EXPECT_EQ(second.block, 1);
    EXPECT_EQ(second.color.Stitch_ID, 9);
    EXPECT_EQ(second.numbers.counts, (PlanCounts{1, 1, 0, 0}));
    EXPECT_DOUBLE_EQ(second.numbers.threadLengthMm, 1.5);
    EXPECT_DOUBLE_EQ(second.numbers.estimatedSeconds, 0.2);
    EXPECT_DOUBLE_EQ(second.size.width, 1.0);  // x 50..60
    EXPECT_DOUBLE_EQ(second.size.height, 0.0);

    EXPECT_EQ(n.numbers.counts, (PlanCounts{4, 3, 1, 1}));
    EXPECT_DOUBLE_EQ(n.numbers.threadLengthMm, 15.0);
    // Seven moves at 0.1 s each, plus 5 s for the trim and 60 s for the colour change, give 65.7
    // s.
    EXPECT_DOUBLE_EQ(n.numbers.estimatedSeconds, 65.7);
    const PlanSize planSize = GetPlanSize(kTwoBlocks);
    EXPECT_DOUBLE_EQ(n.size.width, planSize.width);
    EXPECT_DOUBLE_EQ(n.size.height, planSize.height);
}

struct SpeedCase {
    std::int32_t speed;
    std::int32_t used;
    double seconds;  // of the hand-counted plan: 7 moves, one trim, one colour change
};

class RunNumbersSpeed : public ::testing::TestWithParam<SpeedCase> {};

// Each move takes 60/speed seconds at the bounded speed. For example, 1500 gives 0.04 s, and 7
// moves give 0.28 s; the trim and colour change add a fixed 65 s.
TEST_P(RunNumbersSpeed, MovesAtTheMachinesSpeedWithinItsBounds) {
    const SpeedCase& c = GetParam();
    EXPECT_EQ(EstimateMachineSpeed(c.speed), c.used);
    EXPECT_DOUBLE_EQ(MeasurePiece(kTwoBlocks, {}, c.speed).numbers.estimatedSeconds, c.seconds);
    EXPECT_DOUBLE_EQ(EstimateSeconds(PlanCounts{4, 3, 1, 1}, c.speed), c.seconds);
}

// Speeds of 50 and 0 are raised to 100, so each costs 7 x 0.6 = 4.2 s. A speed of 9000 is lowered
// to 1500.
INSTANTIATE_TEST_SUITE_P(
    Speeds, RunNumbersSpeed,
    ::testing::Values(SpeedCase{600, 600, 0.7 + 65}, SpeedCase{1200, 1200, 0.35 + 65},
                      SpeedCase{100, 100, 4.2 + 65}, SpeedCase{1500, 1500, 0.28 + 65},
                      SpeedCase{50, 100, 4.2 + 65}, SpeedCase{0, 100, 4.2 + 65},
                      SpeedCase{9000, 1500, 0.28 + 65}));

// A plan without colour changes, even an empty one, still yields one block, whose thread is
// default-constructed. The single 1 mm stitch adds 0.5 mm at its needle point.
TEST(RunNumbers, APlanWithoutColourChangesIsOneBlock) {
    const PieceNumbers n = MeasurePiece(ParsePlan({"Stitch;0;10;", "End;"}), {}, 600);
    ASSERT_EQ(n.blocks.size(), 1u);
    EXPECT_EQ(n.blocks[0].color, TStitchColorInfo{});
    EXPECT_DOUBLE_EQ(n.numbers.threadLengthMm, 1.5);
    const PieceNumbers empty = MeasurePiece(StitchPlan{}, {}, 600);
    ASSERT_EQ(empty.blocks.size(), 1u);
    EXPECT_DOUBLE_EQ(empty.size.width, 0.0);
    EXPECT_DOUBLE_EQ(empty.numbers.estimatedSeconds, 0.0);
}

}  // namespace
}  // namespace loomgate
