/*
 * Exercises each conversion pass on its own, using plans parsed from "Kind;x;y;" text lines and
 * rendered back for comparison. Integer-valued plans feed the extent, relative-move, trim, scaling
 * and length-limit passes. Scaling produces six-decimal numbers, which the frame, detour and
 * rounding passes take, and rounding carries the fractions back to whole tenths. Relative, Scaled
 * and Rounded wrap the in-place passes so they can run on copies inside expressions. The last
 * group measures plan size and middle, and converts millimetres to whole tenths.
 */
#include "core/convert/plan_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/convert_error.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

using Lines = std::vector<std::string>;

// Parsing and rendering act as an inverse pair, so every expectation is written and compared as
// text lines.
StitchPlan P(const Lines& lines) { return ParsePlan(lines); }
Lines T(const StitchPlan& plan) { return RenderPlan(plan); }

// The passes that rewrite a plan in place, on a copy.
struct Moved {
    // The plan after MakeRelative has rewritten it.
    StitchPlan plan;
    // What MakeRelative returns. In the tests below this is the absolute position after the last
    // move, or the start when there are no moves.
    PlanPosition last;
};
// The plan is taken by value, so the pass rewrites a copy and the caller's plan stays as it was.
Moved Relative(StitchPlan plan, PlanPosition start) {
    const PlanPosition last = MakeRelative(plan, start);
    return {std::move(plan), last};
}
StitchPlan Scaled(StitchPlan plan, double usedCrossSize) {
    ScaleToTenthMillimetres(plan, usedCrossSize);
    return plan;
}
StitchPlan Rounded(StitchPlan plan) {
    RoundWithCarry(plan);
    return plan;
}

// Runs `f` and expects a ConvertError with exactly `message`.
template <typename F>
void ExpectConvertError(F&& f, const std::string& message) {
    EXPECT_THROW_MESSAGE(f(), ConvertError, message);
}

// --- 1. Extent and centre -------------------------------------------------------------------

TEST(GetPlanExtent, WidensFromTheFirstMoveAndCentresWithIntegerDivision) {
    // The extent comes from absolute positions: Jump 0,0 and Stitch 8,4 give 0..8 × 0..4, centred
    // at (4, 2).
    const PlanExtent e =
        GetPlanExtent(P({"Hint;Stitch;", "Jump;0;0;", "Stitch;8;4;", "Hint;None;"}));
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 8);
    EXPECT_EQ(e.minY, 0);
    EXPECT_EQ(e.maxY, 4);
    EXPECT_EQ(e.cx, 4);
    EXPECT_EQ(e.cy, 2);

    // The origin is not part of the extent; 9 - 4 = 5 halves to 2.
    const PlanExtent off = GetPlanExtent(P({"Jump;4;6;", "Stitch;9;12;", "Stitch;5;7;"}));
    EXPECT_EQ(off.minX, 4);
    EXPECT_EQ(off.maxX, 9);
    EXPECT_EQ(off.minY, 6);
    // In y the positions span 6..12, so the centre is 9.
    EXPECT_EQ(off.cx, 6);
    EXPECT_EQ(off.cy, 9);

    // With no moves, all six fields are checked together through their sum.
    const PlanExtent none = GetPlanExtent(P({"Hint;Stitch;", "ColorChange;"}));
    EXPECT_EQ(none.minX + none.maxX + none.minY + none.maxY + none.cx + none.cy, 0);
}

TEST(IntegerPasses, RejectSixDecimalNumbers) {
    // Already in six-decimal form, as after scaling. Each integer-only pass rejects it and quotes
    // the first offending number's text.
    const StitchPlan scaled = P({"Stitch;30.000000;-7.500000;"});
    ExpectConvertError([&] { GetPlanExtent(scaled); }, "'30.000000' is not a valid integer value");
    ExpectConvertError([&] { Relative(scaled, {}); }, "'30.000000' is not a valid integer value");
    ExpectConvertError([&] { Scaled(scaled, 3.0); }, "'30.000000' is not a valid integer value");
    // This input is a jump, so the x text of the jump is named.
    ExpectConvertError([&] { LimitStitchLength(P({"Jump;4.000000;-7.500000;"}), 57, 90, sffPES); },
                       "'4.000000' is not a valid integer value");
    ExpectConvertError([&] { GetPlanSize(scaled); }, "'30.000000' is not a valid integer value");
}

// --- 2. Relative moves ----------------------------------------------------------------------

TEST(MakeRelative, TakesTheFirstMoveFromTheCentre) {
    // The first move is taken from the start (4, 2), so Jump 0,0 becomes -4,-2. Later moves become
    // differences between successive positions, so the trim at the stitch's own spot becomes 0,0.
    const Moved r = Relative(
        P({"Hint;Stitch;", "Jump;0;0;", "Stitch;8;4;", "Trim;8;4;", "Hint;None;"}), {4, 2});
    EXPECT_EQ(T(r.plan),
              (Lines{"Hint;Stitch;", "Jump;-4;-2;", "Stitch;8;4;", "Trim;0;0;", "Hint;None;"}));
    EXPECT_EQ(r.last, (PlanPosition{8, 4}));

    // Without moves the plan is unchanged and the start comes back as the last position.
    const Moved empty = Relative(P({"ColorChange;"}), {3, 5});
    EXPECT_EQ(T(empty.plan), (Lines{"ColorChange;"}));
    EXPECT_EQ(empty.last, (PlanPosition{3, 5}));
}

// --- 3. Trims -------------------------------------------------------------------------------

TEST(InsertTrims, CutsBeforeJumpsThatFollowStitches) {
    struct Row {
        const char* name;
        Lines in, out;
    };
    // A trim goes in just before a jump whose nearest earlier non-hint line is a stitch. A colour
    // change, an existing trim or another jump in between means no trim. A jump at the very start
    // gets none.
    const Row rows[] = {
        {"stitch then jump",
         {"Stitch;1;1;", "Jump;2;2;"},
         {"Stitch;1;1;", "Trim;0;0;", "Jump;2;2;"}},
        {"jump first", {"Jump;2;2;", "Stitch;1;1;"}, {"Jump;2;2;", "Stitch;1;1;"}},
        {"hint first", {"Hint;None;", "Jump;2;2;"}, {"Hint;None;", "Jump;2;2;"}},
        {"looks past hints",
         {"Stitch;1;1;", "Hint;None;", "Hint;Rhode;", "Jump;2;2;"},
         {"Stitch;1;1;", "Hint;None;", "Hint;Rhode;", "Trim;0;0;", "Jump;2;2;"}},
        {"colour change",
         {"Stitch;1;1;", "ColorChange;", "Jump;2;2;"},
         {"Stitch;1;1;", "ColorChange;", "Jump;2;2;"}},
        {"jump after jump",
         {"Stitch;1;1;", "Trim;0;0;", "Jump;2;2;", "Jump;3;3;"},
         {"Stitch;1;1;", "Trim;0;0;", "Jump;2;2;", "Jump;3;3;"}},
        {"every run",
         {"Jump;0;0;", "Stitch;1;1;", "Jump;5;5;", "Stitch;6;6;", "Jump;9;9;"},
         {"Jump;0;0;", "Stitch;1;1;", "Trim;0;0;", "Jump;5;5;", "Stitch;6;6;", "Trim;0;0;",
          "Jump;9;9;"}},
    };
    // The row name is printed with any mismatch, so a failure shows which case broke.
    for (const Row& r : rows) EXPECT_EQ(T(InsertTrims(P(r.in))), r.out) << r.name;
}

// --- 4. Scaling -----------------------------------------------------------------------------

TEST(ScaleToTenthMillimetres, ConvertsSubUnitsBySixDecimalValues) {
    // A sub-unit is a quarter of the cross size in tenths: 3.0 mm gives 7.5, so 4 → 30, 1 → 7.5
    // and -3 → -22.5. Hints are copied; trims are rewritten in six-decimal form too.
    EXPECT_EQ(T(Scaled(P({"Stitch;4;1;", "Hint;None;", "Jump;-3;0;", "Trim;0;0;"}), 3.0)),
              (Lines{"Stitch;30.000000;7.500000;", "Hint;None;", "Jump;-22.500000;0.000000;",
                     "Trim;0.000000;0.000000;"}));
    // At 2.3 mm a sub-unit is 5.75 tenths: 1 → 5.75 and -3 → -17.25.
    EXPECT_EQ(T(Scaled(P({"Stitch;1;-3;"}), 2.3)), (Lines{"Stitch;5.750000;-17.250000;"}));
}

// --- 5. Cutting frame -----------------------------------------------------------------------

TEST(AddCuttingFrame, LaysOneStitchAlongEveryNeighbouringSide) {
    // A 10 x 10-cell piece at 3.0 mm, last position at its bottom-right corner (40, 40).
    const StitchPlan base = P({"Stitch;1.000000;0.000000;"});
    // One side is three moves: jump out, one stitch along the side, jump back. In x, 63 + 0 - 63 =
    // 0; in y, -363 + 426 - 63 = 0. The plan therefore ends where it was before the frame.
    EXPECT_EQ(T(AddCuttingFrame(base, -40, -40, 40, 40, 6.3, 3.0, {nsRight})),
              (Lines{"Stitch;1.000000;0.000000;", "Jump;63.000000;-363.000000;",
                     "Stitch;0.000000;426.000000;", "Jump;-63.000000;-63.000000;"}));
    // With no neighbouring side the plan comes back unchanged.
    EXPECT_EQ(T(AddCuttingFrame(base, -40, -40, 40, 40, 6.3, 3.0, {})), T(base));

    // All four sides, in the order top, right, bottom, left, whatever order the set names.
    const Lines all =
        T(AddCuttingFrame({}, -40, -20, 40, 24, 0.0, 2.5, {nsLeft, nsBottom, nsTop, nsRight}));
    // Distance 0 at 2.5 mm, i.e. 6.25 tenths a sub-unit, so 40 → 250, 20 → 125 and 24 → 150. The
    // four triples appear top first, then right, bottom and left.
    EXPECT_EQ(all, (Lines{
                       "Jump;-250.000000;-125.000000;",
                       "Stitch;250.000000;0.000000;",
                       "Jump;0.000000;125.000000;",
                       "Jump;0.000000;-125.000000;",
                       "Stitch;0.000000;150.000000;",
                       "Jump;0.000000;-25.000000;",
                       "Jump;0.000000;25.000000;",
                       "Stitch;-250.000000;0.000000;",
                       "Jump;250.000000;-25.000000;",
                       "Jump;-250.000000;-125.000000;",
                       "Stitch;0.000000;150.000000;",
                       "Jump;250.000000;-25.000000;",
                   }));
    // Every side returns to the last position.
    const StitchPlan frame = P(all);
    // Steps by three because each side is exactly jump, stitch, jump; the 12 lines make four whole
    // triples.
    for (std::size_t i = 0; i < frame.size(); i += 3) {
        EXPECT_DOUBLE_EQ(frame[i].x + frame[i + 1].x + frame[i + 2].x, 0.0) << i;
        EXPECT_DOUBLE_EQ(frame[i].y + frame[i + 1].y + frame[i + 2].y, 0.0) << i;
    }
}

// --- 6. Short-jump detours ------------------------------------------------------------------

TEST(DetourShortJumps, SendsShortJumpsTenMillimetresTowardsTheCentre) {
    struct Row {
        const char* name;
        Lines in, out;
    };
    // Row one traced: the jump starts at (0, 0) and the stitch ends at (-430, 100), so the centre
    // is (-200, 50). x is the farther way, so a 100-tenth step goes to -100. The remaining jump is
    // 30 - (-100) = 130. Exactly 100 tenths counts as not short. A step that would land outside
    // the sewn area is dropped, and the jump is only reformatted. A jump from the centre itself
    // gets a zero step first.
    const Row rows[] = {
        {"along x, centre at (-200, 50)",
         {"Jump;30.000000;0.000000;", "Stitch;-460.000000;100.000000;"},
         {"Jump;-100.000000;0.000000;", "Jump;130.000000;0.000000;",
          "Stitch;-460.000000;100.000000;"}},
        {"along y when the centre is farther that way",
         {"Stitch;50.000000;-400.000000;", "Jump;-10.000000;20.000000;"},
         {"Stitch;50.000000;-400.000000;", "Jump;0.000000;100.000000;",
          "Jump;-10.000000;-80.000000;"}},
        {"a jump of 10 mm is never detoured",
         {"Jump;100.000000;0.000000;", "Stitch;-460.000000;100.000000;"},
         {"Jump;100.000000;0.000000;", "Stitch;-460.000000;100.000000;"}},
        {"a step leaving the sewn area keeps the jump, reformatted",
         {"Stitch;50;0;", "Jump;-30;0;"},
         {"Stitch;50;0;", "Jump;-30.000000;0.000000;"}},
        {"long jumps are reformatted",
         {"Jump;150;2;", "Jump;-150;-2;"},
         {"Jump;150.000000;2.000000;", "Jump;-150.000000;-2.000000;"}},
        {"a jump starting at the centre gets a zero step",
         {"Stitch;200.000000;0.000000;", "Stitch;-400.000000;0.000000;",
          "Stitch;200.000000;0.000000;", "Jump;10.000000;0.000000;"},
         {"Stitch;200.000000;0.000000;", "Stitch;-400.000000;0.000000;",
          "Stitch;200.000000;0.000000;", "Jump;0.000000;0.000000;", "Jump;10.000000;0.000000;"}},
        {"trims advance and other lines are copied",
         {"Hint;None;", "Trim;0;0;", "ColorChange;", "Stitch;-150.000000;0.000000;",
          "Jump;1.000000;0.000000;"},
         {"Hint;None;", "Trim;0;0;", "ColorChange;", "Stitch;-150.000000;0.000000;",
          "Jump;100.000000;0.000000;", "Jump;-99.000000;0.000000;"}},
    };
    // Each row's name is printed with its mismatch.
    for (const Row& r : rows) EXPECT_EQ(T(DetourShortJumps(P(r.in))), r.out) << r.name;
}

// --- 7. Rounding with carry -----------------------------------------------------------------

TEST(RoundWithCarry, RoundsHalvesToEvenAndCarriesTheRest) {
    struct Row {
        const char* name;
        Lines in, out;
    };
    // Each value is rounded after adding what earlier rounding left over, halves going to even.
    // For example, 7.5 → 8 leaves -0.5, and the next 7.5 - 0.5 = 7. Likewise -0.3 → 0 (never "-0")
    // leaves -0.3, and the next -0.6 → -1. The leftover survives hints and trims: 2.4 → 2, then
    // 0.2 + 0.4 = 0.6 → 1.
    const Row rows[] = {
        {"7.5, 7.5",
         {"Stitch;7.500000;7.500000;", "Stitch;7.500000;7.500000;"},
         {"Stitch;8;8;", "Stitch;7;7;"}},
        {"0.5, 0.5",
         {"Jump;0.500000;-0.500000;", "Jump;0.500000;-0.500000;"},
         {"Jump;0;0;", "Jump;1;-1;"}},
        {"never -0",
         {"Stitch;-0.300000;-0.400000;", "Stitch;-0.300000;0.000000;"},
         {"Stitch;0;0;", "Stitch;-1;0;"}},
        {"carry through other kinds",
         {"Stitch;2.400000;0.000000;", "Hint;None;", "Trim;0;0;", "Jump;0.200000;0.000000;"},
         {"Stitch;2;0;", "Hint;None;", "Trim;0;0;", "Jump;1;0;"}},
    };
    for (const Row& r : rows) EXPECT_EQ(T(Rounded(P(r.in))), r.out) << r.name;
}

TEST(RoundWithCarry, RunningSumStaysWithinHalfATenth) {
    StitchPlan plan;
    // 200 stitches cycling x through -22.5..22.5 in steps of 7.5 and y through -4.6..4.6 in steps
    // of 2.3, so fractions pile up.
    for (int i = 0; i < 200; ++i) {
        plan.push_back(MakeMove(PlanOp::Stitch, 7.5 * ((i % 7) - 3), 2.3 * ((i % 5) - 2),
                                NumberForm::SixDecimal));
    }
    const StitchPlan rounded = Rounded(plan);
    double exactX = 0, exactY = 0, sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        exactX += plan[i].x;
        exactY += plan[i].y;
        sumX += rounded[i].x;
        sumY += rounded[i].y;
        // After every line the rounded running sum must stay within half a tenth of the exact one,
        // plus 1e-9 for floating error. ASSERT stops at the first line that drifts.
        ASSERT_LE(std::abs(exactX - sumX), 0.5 + 1e-9) << i;
        ASSERT_LE(std::abs(exactY - sumY), 0.5 + 1e-9) << i;
    }
}

// --- 8. Length limit ------------------------------------------------------------------------

struct LimitRow {
    const char* name;
    TStitchFileFormat format;
    // General limit in tenths, for stitches outside Rhodes sections.
    int maxGeneral;
    // Limit in tenths for stitches inside Rhodes sections.
    int maxRhodes;
    Lines in, out;
};

class LimitStitchLengthTest : public ::testing::TestWithParam<LimitRow> {};

// Each row runs one limit pass and compares the rendered lines.
TEST_P(LimitStitchLengthTest, CutsEachKindAtItsLimit) {
    const LimitRow& r = GetParam();
    EXPECT_EQ(T(LimitStitchLength(P(r.in), r.maxGeneral, r.maxRhodes, r.format)), r.out);
}

// 300,-50 cut into three pieces that still sum to it. x gives 100 each. y gives -50/3, handed out
// as -17, -17, -16, larger parts first.
const Lines kCutBy3 = {"Stitch;100;-17;", "Stitch;100;-17;", "Stitch;100;-16;"};

// Traced from the rows, the limit applies per axis: -57,57 stays whole under 57. For example, 300
// under 57 needs six pieces of 50, and y -50 becomes -9, -9, -8, -8, -8, -8. Jumps ignore the
// general limit, and trims are never cut. Inside a Rhodes section only the Rhodes limit counts,
// even above the general one. JEF and VP3 cap it at 127, so -254,1 becomes -127,1 and -127,0. Zero
// limits let zero moves through.
INSTANTIATE_TEST_SUITE_P(
    Rows, LimitStitchLengthTest,
    ::testing::Values(
        // With the general limit out of the way, the format limits alone.
        LimitRow{"JefStitchByFormat", sffJEF, 2047, 90, {"Stitch;300;-50;"}, kCutBy3},
        LimitRow{"Vp3StitchByFormat", sffVP3, 2047, 90, {"Stitch;300;-50;"}, kCutBy3},
        LimitRow{"PesStitchByFormat", sffPES, 2047, 90, {"Stitch;300;-50;"}, {"Stitch;300;-50;"}},
        LimitRow{"JefStitchAtLimit", sffJEF, 2047, 90, {"Stitch;127;127;"}, {"Stitch;127;127;"}},
        LimitRow{"PesLongStitch",
                 sffPES,
                 5000,
                 90,
                 {"Stitch;4100;0;"},
                 {"Stitch;1367;0;", "Stitch;1367;0;", "Stitch;1366;0;"}},
        // The default general limit of 5.7 mm now cuts stitches of every format.
        LimitRow{"PesStitchByGeneral",
                 sffPES,
                 57,
                 90,
                 {"Stitch;300;-50;"},
                 {"Stitch;50;-9;", "Stitch;50;-9;", "Stitch;50;-8;", "Stitch;50;-8;",
                  "Stitch;50;-8;", "Stitch;50;-8;"}},
        LimitRow{"JefStitchByGeneral",
                 sffJEF,
                 57,
                 90,
                 {"Stitch;-57;57;", "Stitch;-58;0;"},
                 {"Stitch;-57;57;", "Stitch;-29;0;", "Stitch;-29;0;"}},
        // Jumps: 127 for JEF only; the general limit does not apply.
        LimitRow{"JefJump",
                 sffJEF,
                 57,
                 90,
                 {"Jump;300;-50;"},
                 {"Jump;100;-17;", "Jump;100;-17;", "Jump;100;-16;"}},
        LimitRow{"Vp3Jump", sffVP3, 57, 90, {"Jump;300;-50;"}, {"Jump;300;-50;"}},
        LimitRow{"PesJump",
                 sffPES,
                 57,
                 90,
                 {"Jump;2048;-2047;"},
                 {"Jump;1024;-1024;", "Jump;1024;-1023;"}},
        LimitRow{"Trim", sffJEF, 57, 90, {"Trim;300;0;"}, {"Trim;300;0;"}},
        // The other formats: stitches and jumps within one record of the file.
        LimitRow{"DstStitch", sffDST, 2047, 90, {"Stitch;300;-50;"}, kCutBy3},
        LimitRow{"DstAtLimit", sffDST, 2047, 90, {"Jump;121;-121;"}, {"Jump;121;-121;"}},
        LimitRow{"DstJump", sffDST, 57, 90, {"Jump;-122;0;"}, {"Jump;-61;0;", "Jump;-61;0;"}},
        LimitRow{"ExpJump",
                 sffEXP,
                 57,
                 90,
                 {"Jump;300;-50;"},
                 {"Jump;100;-17;", "Jump;100;-17;", "Jump;100;-16;"}},
        LimitRow{"ExpAtLimit", sffEXP, 2047, 90, {"Stitch;127;-127;"}, {"Stitch;127;-127;"}},
        LimitRow{
            "XxxStitch", sffXXX, 2047, 90, {"Stitch;125;0;"}, {"Stitch;63;0;", "Stitch;62;0;"}},
        LimitRow{"XxxAtLimit", sffXXX, 2047, 90, {"Jump;124;-124;"}, {"Jump;124;-124;"}},
        LimitRow{"PecAsPes", sffPEC, 57, 90, {"Jump;2047;-2047;"}, {"Jump;2047;-2047;"}},
        // Rhodes sections use the Rhodes limit, capped at 127 for JEF and VP3.
        LimitRow{"RhodesLimit",
                 sffPES,
                 57,
                 57,
                 {"Hint;Rhode;", "Stitch;120;0;", "Hint;None;", "Stitch;120;0;"},
                 {"Hint;Rhode;", "Stitch;40;0;", "Stitch;40;0;", "Stitch;40;0;", "Hint;None;",
                  "Stitch;40;0;", "Stitch;40;0;", "Stitch;40;0;"}},
        LimitRow{"RhodesAboveGeneral",
                 sffPES,
                 57,
                 200,
                 {"Hint;Rhode;", "Stitch;300;0;"},
                 {"Hint;Rhode;", "Stitch;150;0;", "Stitch;150;0;"}},
        LimitRow{"RhodesCappedForJef",
                 sffJEF,
                 57,
                 200,
                 {"Hint;Rhode;", "Stitch;300;0;"},
                 {"Hint;Rhode;", "Stitch;100;0;", "Stitch;100;0;", "Stitch;100;0;"}},
        LimitRow{"RhodesCappedForVp3",
                 sffVP3,
                 57,
                 200,
                 {"Hint;Rhode;", "Stitch;-254;1;"},
                 {"Hint;Rhode;", "Stitch;-127;1;", "Stitch;-127;0;"}},
        LimitRow{"ZeroLimitPassesMovesItNeverExceeds",
                 sffPES,
                 0,
                 0,
                 {"Stitch;0;0;", "Hint;Rhode;", "Stitch;0;0;", "Jump;500;0;"},
                 {"Stitch;0;0;", "Hint;Rhode;", "Stitch;0;0;", "Jump;500;0;"}}),
    [](const ::testing::TestParamInfo<LimitRow>& info) { return std::string(info.param.name); });

TEST(LimitStitchLength, LimitBelowOneFailsAtTheFirstMoveExceedingIt) {
    const std::string message = "The maximum stitch length is below 0.1 mm";
    ExpectConvertError(
        [] {
            // The zero stitch passes; the error comes at Stitch 1,0, the first move that exceeds a
            // limit of 0.
            LimitStitchLength(P({"Stitch;0;0;", "Stitch;1;0;"}), 0, 90, sffPES);
        },
        message);
    ExpectConvertError([] { LimitStitchLength(P({"Stitch;0;0;"}), -5, 90, sffJEF); }, message);
    ExpectConvertError(
        [] {
            // Inside a Rhodes section a Rhodes limit of 0 fails on the -1 in y, although the
            // general limit is 57.
            LimitStitchLength(P({"Hint;Rhode;", "Stitch;0;-1;"}), 57, 0, sffJEF);
        },
        message);
}

// --- 10. Size -------------------------------------------------------------------------------

TEST(GetPlanSize, MeasuresThePositionsReachedAndTheirMiddle) {
    struct Row {
        Lines in;
        double width, height;
        double middleX, middleY;  // GetPlanMiddle
    };
    // Last row traced: the positions reached are (-15, 3), again (-15, 3), then (25, -17) and (25,
    // 1293). x spans 40 tenths (4.0 mm) and y spans 1310 (131.0 mm). The middle is (5, 638)
    // tenths, i.e. (0.5, 63.8) mm.
    const Row rows[] = {
        {{"Jump;10;10;", "Stitch;20;0;", "End;"}, 2.0, 0.0, 2.0, 1.0},
        // the start point counts only when a move ends on it
        {{"Jump;10;10;"}, 0.0, 0.0, 1.0, 1.0},
        {{"Jump;10;10;", "Stitch;-10;-10;"}, 1.0, 1.0, 0.5, 0.5},
        {{"Hint;Stitch;", "End;"}, 0.0, 0.0, 0.0, 0.0},
        {{"Stitch;-15;3;", "Trim;0;0;", "Jump;40;-20;", "ColorChange;", "Stitch;0;1310;"},
         4.0,
         131.0,
         0.5,
         63.8},
    };
    for (const Row& r : rows) {
        const PlanSize s = GetPlanSize(P(r.in));
        EXPECT_DOUBLE_EQ(s.width, r.width);
        EXPECT_DOUBLE_EQ(s.height, r.height);
        const PlanMiddle m = GetPlanMiddle(P(r.in));
        EXPECT_DOUBLE_EQ(m.x, r.middleX);
        EXPECT_DOUBLE_EQ(m.y, r.middleY);
    }
    // Width and height each print with one decimal, joined by " x ".
    EXPECT_EQ(FormatPlanSize({96.0, 131.3}), "96.0 x 131.3");
    EXPECT_EQ(FormatPlanSize({0.0, 0.0}), "0.0 x 0.0");
}

// Millimetres times ten, rounded up to a whole tenth: 3.01 → 31, while 5.7 and 9.0 stay at 57 and
// 90.
TEST(TenthsRoundedUp, RoundsUpInDoublePrecision) {
    EXPECT_EQ(TenthsRoundedUp(5.7), 57);
    EXPECT_EQ(TenthsRoundedUp(9.0), 90);
    EXPECT_EQ(TenthsRoundedUp(3.01), 31);
    EXPECT_EQ(TenthsRoundedUp(0.0), 0);
    // Values too large for int saturate at 2147483647.
    EXPECT_EQ(TenthsRoundedUp(1e12), 2147483647);
}

}  // namespace
}  // namespace loomgate
