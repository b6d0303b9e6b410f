#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/convert_error.h"
#include "core/convert/plan_passes.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

using Lines = std::vector<std::string>;

struct TieCase {
    const char* name;
    Lines plan;
    Lines expected;
};

class AddTieStitchesTest : public ::testing::TestWithParam<TieCase> {};

TEST_P(AddTieStitchesTest, LocksEveryRunAlongItsOwnStitches) {
    const TieCase& c = GetParam();
    EXPECT_EQ(RenderPlan(AddTieStitches(ParsePlan(c.plan))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, AddTieStitchesTest,
    ::testing::Values(
        // A straight run: 1 mm forth and back along the first stitch, back and forth along the
        // last; the trim, the jump and the colour change stay where they were.
        TieCase{"TwoRuns",
                {"Jump;5;5;", "Stitch;30;0;", "Stitch;0;30;", "Trim;0;0;", "Jump;200;0;",
                 "Stitch;-30;0;", "ColorChange;", "End;"},
                {"Jump;5;5;", "Stitch;10;0;", "Stitch;-10;0;", "Stitch;30;0;", "Stitch;0;30;",
                 "Stitch;0;-10;", "Stitch;0;10;", "Trim;0;0;", "Jump;200;0;", "Stitch;-10;0;",
                 "Stitch;10;0;", "Stitch;-30;0;", "Stitch;10;0;", "Stitch;-10;0;", "ColorChange;",
                 "End;"}},
        // Diagonal stitches: the longest whole multiple of (1, 1) within 1 mm is (7, 7); a
        // stitch shorter than 1 mm is gone along whole.
        TieCase{"DiagonalAndShort",
                {"Stitch;30;30;", "Stitch;-4;3;", "End;"},
                {"Stitch;7;7;", "Stitch;-7;-7;", "Stitch;30;30;", "Stitch;-4;3;", "Stitch;4;-3;",
                 "Stitch;-4;3;", "End;"}},
        // Stitches in place are passed over: the ties go along the first and last stitches
        // that move; hints stay inside the run.
        TieCase{"ZeroStitchesAndHints",
                {"Hint;Stitch;", "Stitch;0;0;", "Stitch;0;-25;", "Hint;None;", "Hint;Rhode;",
                 "Stitch;12;0;", "Stitch;0;0;", "Hint;None;", "Jump;50;0;"},
                {"Hint;Stitch;", "Stitch;0;0;", "Stitch;0;-10;", "Stitch;0;10;", "Stitch;0;-25;",
                 "Hint;None;", "Hint;Rhode;", "Stitch;12;0;", "Stitch;-10;0;", "Stitch;10;0;",
                 "Stitch;0;0;", "Hint;None;", "Jump;50;0;"}},
        // A stitch with no lattice point within 1 mm: the point 0.9 mm along it, rounded: of
        // (13, 37), 3.92 mm long, 0.9 mm is (2.98, 8.49), so (3, 8).
        TieCase{"NoLatticePointNearEnough",
                {"Stitch;13;37;", "End;"},
                {"Stitch;3;8;", "Stitch;-3;-8;", "Stitch;13;37;", "Stitch;-3;-8;", "Stitch;3;8;",
                 "End;"}},
        // The longest move a plan line holds: no lattice point near its start, no overflow.
        TieCase{"LongestMove",
                {"Stitch;-2147483648;1;", "End;"},
                {"Stitch;-9;0;", "Stitch;9;0;", "Stitch;-2147483648;1;", "Stitch;9;0;",
                 "Stitch;-9;0;", "End;"}},
        // Runs that do not move, and plans without stitches, get nothing.
        TieCase{"NothingToLock",
                {"Jump;10;0;", "Stitch;0;0;", "Trim;0;0;", "ColorChange;", "Jump;0;0;", "End;"},
                {"Jump;10;0;", "Stitch;0;0;", "Trim;0;0;", "ColorChange;", "Jump;0;0;", "End;"}}),
    [](const ::testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

TEST(AddTieStitches, RejectsSixDecimalNumbers) {
    EXPECT_THROW(AddTieStitches(ParsePlan({"Stitch;1.500000;0.000000;"})), ConvertError);
}

}  // namespace
}  // namespace loomgate
