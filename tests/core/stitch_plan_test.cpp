/*
 * Tests the text form of a stitch plan. Each plan line renders as an operation name and its
 * fields, each ending in a semicolon, and parses back to an equal line. Moves carry two numbers in
 * either integer or six-decimal form, and parsing rejects any line that breaks this form.
 */
#include "core/plan/stitch_plan.h"

#include <gtest/gtest.h>

namespace loomgate {
namespace {

TEST(StitchPlanText, RendersEveryLineKind) {
    StitchPlan plan;
    AddHint(plan, PlanHint::Stitch);
    AddJump(plan, 0, 0);
    AddStitch(plan, 12, -3);
    AddColorChange(plan);
    // MakeMove picks the number form explicitly; AddJump and AddStitch give integer form, as
    // "Jump;0;0;" shows.
    plan.push_back(MakeMove(PlanOp::Jump, 7.5, -12.5, NumberForm::SixDecimal));
    plan.push_back(MakeMove(PlanOp::Trim, 0, 0, NumberForm::Integer));
    AddHint(plan, PlanHint::Rhode);
    AddEnd(plan);
    const std::vector<std::string> expected = {
        "Hint;Stitch;", "Jump;0;0;", "Stitch;12;-3;", "ColorChange;",
        "Jump;7.500000;-12.500000;", "Trim;0;0;", "Hint;Rhode;", "End;"};
    EXPECT_EQ(RenderPlan(plan), expected);
    EXPECT_EQ(ParsePlan(expected), plan);
    // The one ColorChange splits the plan into two colour blocks.
    EXPECT_EQ(CountColorBlocks(plan), 2u);
}

TEST(StitchPlanText, RejectsMalformedLines) {
    // Each line breaks one rule: a missing field or trailing semicolon, a fraction in integer
    // form, a non-number, an unknown hint or operation, an empty line, or two number forms mixed
    // in one line.
    for (const char* bad : {"Stitch;1;", "Stitch;1;2", "Stitch;1.5;2;", "Stitch;a;2;", "Hint;Foo;",
                            "ColorChange", "Move;1;2;", "", "Jump;1.500000;2;"}) {
        EXPECT_THROW(ParsePlanLine(bad), PlanFormatError) << bad;
    }
}

TEST(StitchPlanText, SixDecimalStageRoundsAsPrinted) {
    EXPECT_EQ(RoundToSixDecimals(1.0 / 3.0), 0.333333);
    // 2.0000004 rounds to 2.000000 at six places, so the stored value matches the printed text.
    EXPECT_EQ(RenderPlanLine(MakeMove(PlanOp::Stitch, -3.0, 2.0000004, NumberForm::SixDecimal)),
              "Stitch;-3.000000;2.000000;");
}

TEST(StitchPlanText, OnlyStitchJumpAndTrimAreMoves) {
    struct Row {
        const char* line;
        bool move;
    };
    const Row rows[] = {{"Hint;Rhode;", false}, {"ColorChange;", false}, {"End;", false},
                        {"Hint;None;", false},  {"Trim;0;0;", true},    {"Jump;-4;8;", true},
                        {"Stitch;7.500000;-0.250000;", true}};
    for (const Row& row : rows) {
        EXPECT_EQ(ParsePlanLine(row.line).isMove(), row.move) << row.line;
        // Rendering the parsed line must give back the identical text.
        EXPECT_EQ(RenderPlanLine(ParsePlanLine(row.line)), row.line);
    }
}

TEST(StitchPlanText, WholeNumbersInIntegerFormAndQuarterMillimetres) {
    EXPECT_EQ(RenderPlanLine(MakeMove(PlanOp::Stitch, -3.0, 12.0, NumberForm::Integer)),
              "Stitch;-3;12;");
    // One sub-unit at 3.0 mm per cell is 7.5 tenths of a millimetre.
    EXPECT_EQ(RenderPlanLine(MakeMove(PlanOp::Jump, 30.0 / 4.0, -30.0 / 4.0, NumberForm::SixDecimal)),
              "Jump;7.500000;-7.500000;");
}

}  // namespace
}  // namespace loomgate
