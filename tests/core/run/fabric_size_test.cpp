#include "core/run/fabric_size.h"

#include <gtest/gtest.h>

#include <vector>

namespace loomgate {
namespace {

// A written piece of w x h cells at (x, y) whose stitch file is centred on its cells, moved by
// `shiftMm` along the design's x (frame lines on one side only move the file's middle).
PieceReport Piece(int index, int x, int y, int w, int h, bool rotateLeft, double shiftMm = 0) {
    PieceReport piece;
    piece.rect = {index, x, y, w, h, {}};
    piece.written = true;
    // The plan's centre in sub-units (turned left: the plan's x runs down the piece).
    piece.start = rotateLeft ? PlanPoint{2.0 * h, 2.0 * w} : PlanPoint{2.0 * w, 2.0 * h};
    // Turned left, the design's x is the plan's -y.
    piece.numbers.middle = rotateLeft ? PlanMiddle{0, -shiftMm} : PlanMiddle{shiftMm, 0};
    return piece;
}

TEST(FabricToCut, TheFarthestHoopReachPlusTheGripOnEverySide) {
    const struct {
        const char* name;
        double cross;
        int cellsW, cellsH;
        double hoopW, hoopH;
        bool rotateLeft;
        std::vector<PieceReport> pieces;
        FabricSize expected;
    } cases[] = {
        // 80 x 60 mm in a 130 x 180 hoop: the hoop reaches 60 mm above and below.
        {"a single piece",
         2.0,
         40,
         30,
         130,
         180,
         false,
         {Piece(0, 0, 0, 40, 30, false)},
         {250, 230, 85}},
        // The hoop turned with the piece: 180 mm across, 130 mm down; 50 mm beyond each side.
        {"a single piece turned left",
         2.0,
         40,
         30,
         130,
         180,
         true,
         {Piece(0, 0, 0, 40, 30, true)},
         {230, 210, 75}},
        // 82.5 x 50 mm: the design rounded up to 83 mm.
        {"a design of a fraction of a millimetre",
         2.5,
         33,
         20,
         100,
         100,
         false,
         {Piece(0, 0, 0, 33, 20, false)},
         {183, 150, 50}},
        // Two pieces of 120 x 120 mm side by side: each hoop 5 mm beyond the outer edge, 30 mm
        // above and below.
        {"edge pieces",
         2.0,
         120,
         60,
         130,
         180,
         false,
         {Piece(0, 0, 0, 60, 60, false), Piece(1, 60, 0, 60, 60, false)},
         {350, 230, 55}},
        // With the cutting frame each file reaches 6.3 mm towards its neighbour, its middle
        // 3.15 mm: each hoop reaches 1.85 mm beyond the outer edge, rounded up with the grip.
        {"edge pieces with the cutting frame",
         2.0,
         120,
         60,
         130,
         120,
         false,
         {Piece(0, 0, 0, 60, 60, false, 3.15), Piece(1, 60, 0, 60, 60, false, -3.15)},
         {294, 174, 27}},
        {"edge pieces turned left",
         2.0,
         120,
         60,
         180,
         130,
         true,
         {Piece(0, 0, 0, 60, 60, true), Piece(1, 60, 0, 60, 60, true)},
         {350, 230, 55}},
        {"no piece written: the grip alone", 2.0, 40, 30, 130, 180, false, {}, {130, 110, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunDescription run;
        run.usedCrossSize = c.cross;
        run.rotateLeft = c.rotateLeft;
        run.designWidthMm = c.cellsW * c.cross;
        run.designHeightMm = c.cellsH * c.cross;
        run.hoopWidthMm = c.hoopW;
        run.hoopHeightMm = c.hoopH;
        GenerationResult result;
        for (const PieceReport& piece : c.pieces) AddPieceReport(result, piece);
        const FabricSize fabric = FabricToCut(run, result);
        EXPECT_EQ(fabric.widthMm, c.expected.widthMm);
        EXPECT_EQ(fabric.heightMm, c.expected.heightMm);
        EXPECT_EQ(fabric.marginMm, c.expected.marginMm);
    }
}

// A piece that sews nothing is not hooped: its place does not widen the margin.
TEST(FabricToCut, APieceNotWrittenIsNotHooped) {
    RunDescription run;
    run.usedCrossSize = 2.0;
    run.designWidthMm = 240;
    run.designHeightMm = 120;
    run.hoopWidthMm = 130;
    run.hoopHeightMm = 120;
    GenerationResult result;
    AddPieceReport(result, Piece(0, 0, 0, 60, 60, false));
    PieceReport empty = Piece(1, 60, 0, 60, 60, false, 40);
    empty.written = false;
    AddPieceReport(result, empty);
    EXPECT_EQ(FabricToCut(run, result).marginMm, 30);  // piece 0's 5 mm, not piece 1's 45 mm
}

}  // namespace
}  // namespace loomgate
