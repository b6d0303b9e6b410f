/*
 * Tests the text form of a stitch plan, in which each line is an op name followed by
 * semicolon-terminated fields. RenderPlan and RenderPlanLine write the lines, and ParsePlan and
 * ParsePlanLine read them back, throwing PlanFormatError on a malformed line. Coordinates are
 * written either as whole numbers or with six decimals. RoundToSixDecimals must give exactly the
 * double that printing with %.6f and reading back gives. The tests also fix which ops count as
 * moves and how colour changes split a plan into blocks.
 */
#include "core/plan/stitch_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace loomgate {
namespace {

TEST(StitchPlanText, RendersEveryLineKind) {
    StitchPlan plan;
    AddHint(plan, PlanHint::Stitch);
    AddJump(plan, 0, 0);
    AddStitch(plan, 12, -3);
    AddColorChange(plan);
    plan.push_back(MakeMove(PlanOp::Jump, 7.5, -12.5, NumberForm::SixDecimal));
    plan.push_back(MakeMove(PlanOp::Trim, 0, 0, NumberForm::Integer));
    AddHint(plan, PlanHint::Rhode);
    AddEnd(plan);
    const std::vector<std::string> expected = {
        "Hint;Stitch;", "Jump;0;0;",   "Stitch;12;-3;", "ColorChange;", "Jump;7.500000;-12.500000;",
        "Trim;0;0;",    "Hint;Rhode;", "End;"};
    EXPECT_EQ(RenderPlan(plan), expected);
    // Parsing the rendered text gives back an equal plan, so both number forms survive a round
    // trip.
    EXPECT_EQ(ParsePlan(expected), plan);
    // The single colour change splits the plan into two blocks.
    EXPECT_EQ(CountColorBlocks(plan), 2u);
}

TEST(StitchPlanText, RejectsMalformedLines) {
    // Each line here breaks the grammar. The faults are a missing field or final semicolon, a
    // letter, an unknown hint or op, an empty line, 1.5, and 1.500000 beside a whole 2 in one
    // line.
    for (const char* bad : {"Stitch;1;", "Stitch;1;2", "Stitch;1.5;2;", "Stitch;a;2;", "Hint;Foo;",
                            "ColorChange", "Move;1;2;", "", "Jump;1.500000;2;"}) {
        EXPECT_THROW(ParsePlanLine(bad), PlanFormatError) << bad;
    }
}

TEST(StitchPlanText, SixDecimalStageRoundsAsPrinted) {
    EXPECT_EQ(RoundToSixDecimals(1.0 / 3.0), 0.333333);
    // 2.0000004 lies below the halfway point of the sixth decimal, so it prints as 2.000000.
    EXPECT_EQ(RenderPlanLine(MakeMove(PlanOp::Stitch, -3.0, 2.0000004, NumberForm::SixDecimal)),
              "Stitch;-3.000000;2.000000;");
}

// The value read back from "%.6f", the definition the rounding must meet bit for bit.
double PrintedAndReadBack(double v) {
    // %.6f prints every integer digit, about 300 of them for 1e300, plus six decimals.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return std::strtod(buf, nullptr);
}

bool SameBits(double a, double b) {
    // memcmp tells -0.0 from 0.0, which == treats as equal. NaNs count as equal whatever their
    // bits.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(StitchPlanText, SixDecimalRoundingMatchesPrintingBitForBit) {
    // The values cover ties in the sixth decimal and values just off them, negative zero, tiny
    // values that round to zero, and magnitudes where six decimals barely change anything. They
    // also include the infinities, NaN and the smallest subnormal.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-7,
                                  -1e-7,
                                  5e-7,
                                  -5e-7,
                                  4.999999e-7,
                                  0.0000015,
                                  0.0000025,
                                  1.0000005,
                                  -2.0000005,
                                  0.1 + 0.2,
                                  7.5,
                                  -12.5,
                                  1.0 / 3.0,
                                  -2.0 / 3.0,
                                  123456.7890125,
                                  999999999.9999995,
                                  1e9,
                                  -1e9,
                                  3e15,
                                  1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::denorm_min()};
    // Conversion values: sub-units times a cross size over four, and their sums.
    for (int i = -2000; i <= 2000; ++i) {
        // size * 10 / 4 is the tenths of a millimetre per sub-unit, 7.5 at 3.0 mm. These values
        // are positions from -2000 to 2000 sub-units at five cross sizes.
        for (double size : {1.5, 2.2, 3.0, 3.7, 5.0}) values.push_back(i * (size * 10.0 / 4.0));
        values.push_back(i / 1e6 + 0.5e-6);  // decimal halves, as near as doubles get
        // Thirtieths, whose decimals repeat.
        values.push_back(i * 0.1 / 3.0);
    }
    // The fixed seed gives the same 200000 random values on every run.
    std::mt19937_64 rng(6);
    std::uniform_real_distribution<double> spread(-2e4, 2e4);
    for (int i = 0; i < 200000; ++i) values.push_back(spread(rng));
    for (double v : values) {
        const double got = RoundToSixDecimals(v);
        const double expected = PrintedAndReadBack(v);
        // The assertion stops at the first mismatch. hexfloat shows the exact bits of the input
        // and of both results.
        ASSERT_TRUE(SameBits(got, expected))
            << std::hexfloat << v << ": " << got << " instead of " << expected;
    }
}

TEST(StitchPlanText, OnlyStitchJumpAndTrimAreMoves) {
    struct Row {
        const char* line;
        bool move;
    };
    // Trim, Jump and Stitch carry coordinates and count as moves, while hints, colour changes and
    // the end do not. Every line also renders back to exactly its own text.
    const Row rows[] = {{"Hint;Rhode;", false},
                        {"ColorChange;", false},
                        {"End;", false},
                        {"Hint;None;", false},
                        {"Trim;0;0;", true},
                        {"Jump;-4;8;", true},
                        {"Stitch;7.500000;-0.250000;", true}};
    for (const Row& row : rows) {
        EXPECT_EQ(ParsePlanLine(row.line).isMove(), row.move) << row.line;
        EXPECT_EQ(RenderPlanLine(ParsePlanLine(row.line)), row.line);
    }
}

TEST(StitchPlanText, WholeNumbersInIntegerFormAndQuarterMillimetres) {
    // Whole values in integer form print without a decimal point.
    EXPECT_EQ(RenderPlanLine(MakeMove(PlanOp::Stitch, -3.0, 12.0, NumberForm::Integer)),
              "Stitch;-3;12;");
    // One sub-unit at 3.0 mm per cell is 7.5 tenths of a millimetre.
    EXPECT_EQ(
        RenderPlanLine(MakeMove(PlanOp::Jump, 30.0 / 4.0, -30.0 / 4.0, NumberForm::SixDecimal)),
        "Jump;7.500000;-7.500000;");
}

}  // namespace
}  // namespace loomgate
