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
    plan.push_back(MakeMove(PlanOp::Jump, 7.5, -12.5, NumberForm::SixDecimal));
    plan.push_back(MakeMove(PlanOp::Trim, 0, 0, NumberForm::Integer));
    AddHint(plan, PlanHint::Rhode);
    AddEnd(plan);
    const std::vector<std::string> expected = {
        "Hint;Stitch;", "Jump;0;0;", "Stitch;12;-3;", "ColorChange;",
        "Jump;7.500000;-12.500000;", "Trim;0;0;", "Hint;Rhode;", "End;"};
    EXPECT_EQ(RenderPlan(plan), expected);
    EXPECT_EQ(ParsePlan(expected), plan);
    EXPECT_EQ(CountColorBlocks(plan), 2u);
}

TEST(StitchPlanText, RejectsMalformedLines) {
    for (const char* bad : {"Stitch;1;", "Stitch;1;2", "Stitch;1.5;2;", "Stitch;a;2;", "Hint;Foo;",
                            "ColorChange", "Move;1;2;", "", "Jump;1.500000;2;"}) {
        EXPECT_THROW(ParsePlanLine(bad), PlanFormatError) << bad;
    }
}

TEST(StitchPlanText, SixDecimalStageRoundsAsPrinted) {
    EXPECT_EQ(RoundToSixDecimals(1.0 / 3.0), 0.333333);
    EXPECT_EQ(RenderPlanLine(MakeMove(PlanOp::Stitch, -3.0, 2.0000004, NumberForm::SixDecimal)),
              "Stitch;-3.000000;2.000000;");
}

}  // namespace
}  // namespace loomgate
