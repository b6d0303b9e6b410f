#include "core/convert/plan_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/convert_error.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

using Lines = std::vector<std::string>;

// One diagonal over a 10 x 10-cell piece ending at its bottom-right corner (40, 40).
StitchPlan DiagonalPiece() {
    return ParsePlan({"Hint;Stitch;", "Jump;0;0;", "Stitch;40;40;", "Hint;None;"});
}

ConversionSettings FramedSettings(TStitchFileFormat format, int maxGeneral) {
    ConversionSettings c;
    c.usedCrossSize = 3.0;
    c.format = format;
    c.addFrameAround = true;
    c.frameDistanceMm = 6.3;
    c.pieceWidth = 10;
    c.pieceHeight = 10;
    c.neighbors = {nsRight};
    c.maxGeneral = maxGeneral;
    c.maxRhodes = 90;
    return c;
}

TEST(ConvertStitchPlan, FramedPieceForJefWithTheFormatLimitsAlone) {
    StitchPlan plan = DiagonalPiece();
    const PlanSize size = ConvertStitchPlan(plan, FramedSettings(sffJEF, 2047));
    EXPECT_EQ(RenderPlan(plan),
              (Lines{// the start lies in the middle of the diagonal (0..300) and the right side
                     // (363) together, 181.5 tenths from the left, at whole tenths from the
                     // diagonal's centre: 32 tenths to its right, halves to even
                     "Hint;Stitch;", "Jump;-91;-75;", "Jump;-91;-75;", "Stitch;0;0;",
                     "Stitch;100;100;", "Stitch;100;100;", "Stitch;100;100;", "Hint;None;",
                     // frame: jump to the right side, the side cut for JEF, the short return jump
                     // detoured towards the centre; each side begins with a needle drop
                     "Jump;21;-121;", "Jump;21;-121;", "Jump;21;-121;", "Stitch;0;0;",
                     "Stitch;0;107;", "Stitch;0;107;", "Stitch;0;106;", "Stitch;0;106;",
                     "Jump;0;-100;", "Jump;-63;37;", "End;"}));
    EXPECT_EQ(FormatPlanSize(size), "36.3 x 42.6");
}

TEST(ConvertStitchPlan, FramedPieceForPesWithTheDefaultGeneralLimit) {
    StitchPlan plan = DiagonalPiece();
    const PlanSize size = ConvertStitchPlan(plan, FramedSettings(sffPES, 57));
    // PES keeps the jumps whole; the general limit of 5.7 mm cuts the diagonal and the frame
    // side (the side of 426 would stay whole with the format limit of 2047 alone).
    EXPECT_EQ(RenderPlan(plan),
              (Lines{"Hint;Stitch;",  "Jump;-182;-150;", "Stitch;0;0;",   "Stitch;50;50;",
                     "Stitch;50;50;", "Stitch;50;50;",   "Stitch;50;50;", "Stitch;50;50;",
                     "Stitch;50;50;", "Hint;None;",      "Jump;63;-363;", "Stitch;0;0;",
                     "Stitch;0;54;",  "Stitch;0;54;",    "Stitch;0;53;",  "Stitch;0;53;",
                     "Stitch;0;53;",  "Stitch;0;53;",    "Stitch;0;53;",  "Stitch;0;53;",
                     "Jump;0;-100;",  "Jump;-63;37;",    "End;"}));
    EXPECT_EQ(FormatPlanSize(size), "36.3 x 42.6");
}

TEST(ConvertStitchPlan, TrimsJumpsBetweenRunsAndScales) {
    StitchPlan plan = ParsePlan({"Hint;Stitch;", "Jump;0;0;", "Stitch;4;4;", "Jump;8;0;",
                                 "Stitch;12;4;", "Hint;None;", "ColorChange;", "Hint;BackStitch;",
                                 "Jump;2;2;", "Stitch;2;3;", "Hint;None;"});
    ConversionSettings c;
    c.format = sffVP3;
    const PlanSize size = ConvertStitchPlan(plan, c);
    // Extent 0..12 x 0..4, centre (6, 2). The first jump starts at the centre of the sewn
    // area and gets a zero step; the other short jumps would leave the sewn area. The jump
    // after the colour change gets no trim. One sub-unit is 7.5 tenths and rounds to 8. Every
    // run begins with a needle drop where the jump landed.
    EXPECT_EQ(RenderPlan(plan),
              (Lines{"Hint;Stitch;", "Jump;0;0;", "Jump;-45;-15;", "Stitch;0;0;", "Stitch;30;30;",
                     "Trim;0;0;", "Jump;30;-30;", "Stitch;0;0;", "Stitch;30;30;", "Hint;None;",
                     "ColorChange;", "Hint;BackStitch;", "Jump;-75;-15;", "Stitch;0;0;",
                     "Stitch;0;8;", "Hint;None;", "End;"}));
    EXPECT_EQ(FormatPlanSize(size), "9.0 x 3.0");
}

TEST(ConvertStitchPlan, EmptyPlanBecomesEndAlone) {
    StitchPlan plan;
    const PlanSize size = ConvertStitchPlan(plan, ConversionSettings{});
    EXPECT_EQ(RenderPlan(plan), (Lines{"End;"}));
    EXPECT_EQ(FormatPlanSize(size), "0.0 x 0.0");

    // With the frame on and a neighbour, the frame is laid around the empty piece, which
    // starts in the middle of its top side.
    StitchPlan framed;
    ConversionSettings c = FramedSettings(sffPES, 2047);
    c.neighbors = {nsTop};
    PlanPoint start;
    ConvertStitchPlan(framed, c, &start);
    EXPECT_EQ(RenderPlan(framed),
              (Lines{"Jump;-213;0;", "Stitch;0;0;", "Stitch;426;0;", "Jump;-213;0;", "End;"}));
    // 6.3 mm above the piece's middle, 7.5 tenths a sub-unit.
    EXPECT_DOUBLE_EQ(start.x, 20.0);
    EXPECT_DOUBLE_EQ(start.y, -8.4);
}

TEST(ConvertStitchPlan, FailingPassLeavesThePlanAsTheLastCompletedPassMadeIt) {
    StitchPlan plan = DiagonalPiece();
    ConversionSettings c;
    c.maxGeneral = 0;
    EXPECT_THROW_MESSAGE(ConvertStitchPlan(plan, c), ConvertError,
                         "The maximum stitch length is below 0.1 mm");
    EXPECT_EQ(RenderPlan(plan),
              (Lines{"Hint;Stitch;", "Jump;-150;-150;", "Stitch;300;300;", "Hint;None;"}));

    StitchPlan unreadable = ParsePlan({"Jump;0;0;", "Stitch;1.500000;0.000000;"});
    EXPECT_THROW(ConvertStitchPlan(unreadable, ConversionSettings{}), ConvertError);
    EXPECT_EQ(RenderPlan(unreadable), (Lines{"Jump;0;0;", "Stitch;1.500000;0.000000;"}));
}

TEST(TurnNeighborSidesLeft, TurnsEverySideWithThePiece) {
    EXPECT_EQ(TurnNeighborSidesLeft({nsTop}), TNeighborSides({nsLeft}));
    EXPECT_EQ(TurnNeighborSidesLeft({nsRight}), TNeighborSides({nsTop}));
    EXPECT_EQ(TurnNeighborSidesLeft({nsBottom}), TNeighborSides({nsRight}));
    EXPECT_EQ(TurnNeighborSidesLeft({nsLeft}), TNeighborSides({nsBottom}));
    EXPECT_EQ(TurnNeighborSidesLeft({nsLeft, nsTop}), TNeighborSides({nsBottom, nsLeft}));
    EXPECT_EQ(TurnNeighborSidesLeft({}), TNeighborSides{});
}

TEST(MakeConversionSettings, TakesTheSettingsAndTurnsThePiece) {
    TSettingsCore s;
    s.FAddFrameAround = true;
    s.FAddFrameDistance = false;
    s.FMaxStitchLengthGen = 5.7;
    s.FMaxStitchLengthRho = 3.01;
    const ConversionSettings plain =
        MakeConversionSettings(s, sffJEF, 2.5, 30, 20, false, {nsRight});
    EXPECT_EQ(plain.format, sffJEF);
    EXPECT_DOUBLE_EQ(plain.usedCrossSize, 2.5);
    EXPECT_TRUE(plain.addFrameAround);
    EXPECT_DOUBLE_EQ(plain.frameDistanceMm, 0.0);
    EXPECT_EQ(plain.pieceWidth, 30);
    EXPECT_EQ(plain.pieceHeight, 20);
    EXPECT_EQ(plain.neighbors, TNeighborSides({nsRight}));
    EXPECT_EQ(plain.maxGeneral, 57);
    EXPECT_EQ(plain.maxRhodes, 31);

    s.FAddFrameDistance = true;
    const ConversionSettings turned =
        MakeConversionSettings(s, sffPES, 3.0, 30, 20, true, {nsRight});
    EXPECT_DOUBLE_EQ(turned.frameDistanceMm, 6.3);
    EXPECT_EQ(turned.pieceWidth, 20);
    EXPECT_EQ(turned.pieceHeight, 30);
    EXPECT_EQ(turned.neighbors, TNeighborSides({nsTop}));
}

}  // namespace
}  // namespace loomgate
