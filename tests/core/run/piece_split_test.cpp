#include "core/run/piece_split.h"
#include "support/expect_throw.h"

#include <gtest/gtest.h>

namespace loomgate {
namespace {

TEST(PieceSplit, DesignExtentAtTheCrossSizeTurnedWithRotateLeft) {
    const PlanSize flat = DesignExtentMm(100, 60, 2.5, false);
    EXPECT_DOUBLE_EQ(flat.width, 250.0);
    EXPECT_DOUBLE_EQ(flat.height, 150.0);
    const PlanSize turned = DesignExtentMm(100, 60, 2.5, true);
    EXPECT_DOUBLE_EQ(turned.width, 150.0);
    EXPECT_DOUBLE_EQ(turned.height, 250.0);
}

TEST(PieceSplit, HundredByHundredInDefaultHoop) {
    const PieceSplit split = SplitIntoPieces(100, 100, 130.0, 180.0, 3.0, false);
    EXPECT_EQ(split.cellsX, 43);
    EXPECT_EQ(split.cellsY, 60);
    ASSERT_EQ(split.total(), 6);
    ASSERT_EQ(split.pieces.size(), 6u);
    EXPECT_EQ(split.pieces[2], (PieceRect{2, 86, 0, 14, 60, TNeighborSides{nsLeft, nsBottom}}));
    EXPECT_EQ(split.pieces[4],
              (PieceRect{4, 43, 60, 43, 40, TNeighborSides{nsLeft, nsTop, nsRight}}));
    EXPECT_EQ(split.pieces[0], (PieceRect{0, 0, 0, 43, 60, TNeighborSides{nsRight, nsBottom}}));
}

TEST(PieceSplit, RotateLeftSwapsTheHoop) {
    const PieceSplit split = SplitIntoPieces(100, 100, 130.0, 180.0, 3.0, true);
    EXPECT_EQ(split.cellsX, 60);
    EXPECT_EQ(split.cellsY, 43);
    EXPECT_EQ(split.piecesX, 2);
    EXPECT_EQ(split.piecesY, 3);
}

TEST(PieceSplit, SinglePieceAndEmptyDesign) {
    const PieceSplit one = SplitIntoPieces(40, 50, 130.0, 180.0, 3.0, false);
    ASSERT_EQ(one.total(), 1);
    EXPECT_EQ(one.pieces[0], (PieceRect{0, 0, 0, 40, 50, TNeighborSides{}}));
    EXPECT_EQ(SplitIntoPieces(0, 0, 130.0, 180.0, 3.0, false).total(), 0);
}

TEST(PieceSplit, HoopSmallerThanOneCellFails) {
    EXPECT_THROW_MESSAGE(SplitIntoPieces(10, 10, 4.0, 200.0, 5.0, false), GenerationError,
                         "Frame size too small for even one stitch");
    EXPECT_THROW(SplitIntoPieces(10, 10, 200.0, 4.0, 5.0, true), GenerationError);
}

// With the cutting frame a quarter inch outside the pieces, a design of several pieces is split
// for a hoop 2 x 6.3 mm smaller on each side, so each piece fits with its frame.
TEST(PieceSplit, FramedSplitLeavesRoomForTheFrame) {
    const PieceSplit framed = SplitIntoPieces(100, 100, 130.0, 180.0, 3.0, false, 6.3);
    EXPECT_EQ(framed.cellsX, 39);  // floor(117.4 / 3)
    EXPECT_EQ(framed.cellsY, 55);  // floor(167.4 / 3)
    EXPECT_EQ(framed.piecesX, 3);
    EXPECT_EQ(framed.piecesY, 2);
    ASSERT_EQ(framed.pieces.size(), 6u);
    EXPECT_EQ(framed.pieces[2], (PieceRect{2, 78, 0, 22, 55, TNeighborSides{nsLeft, nsBottom}}));
    EXPECT_EQ(framed.pieces[4],
              (PieceRect{4, 39, 55, 39, 45, TNeighborSides{nsLeft, nsTop, nsRight}}));

    const PieceSplit turned = SplitIntoPieces(100, 100, 130.0, 180.0, 3.0, true, 6.3);
    EXPECT_EQ(turned.cellsX, 55);
    EXPECT_EQ(turned.cellsY, 39);
    EXPECT_EQ(turned.piecesX, 2);
    EXPECT_EQ(turned.piecesY, 3);
}

TEST(PieceSplit, OnePieceKeepsTheWholeHoopWithTheFrame) {
    // One piece sews no frame: 43 x 60 cells as without it, even where the reduced hoop would
    // hold fewer.
    const PieceSplit one = SplitIntoPieces(43, 60, 130.0, 180.0, 3.0, false, 6.3);
    EXPECT_EQ(one.cellsX, 43);
    EXPECT_EQ(one.cellsY, 60);
    ASSERT_EQ(one.total(), 1);
    EXPECT_EQ(one.pieces[0], (PieceRect{0, 0, 0, 43, 60, TNeighborSides{}}));
    // Without a distance the frame lies on the pieces' border and needs no room.
    const PieceSplit onBorder = SplitIntoPieces(100, 100, 130.0, 180.0, 3.0, false, 0.0);
    EXPECT_EQ(onBorder.cellsX, 43);
    EXPECT_EQ(onBorder.cellsY, 60);
}

TEST(PieceSplit, HoopTooSmallForTheFrameFails) {
    // 15 mm holds five 3 mm cells, the reduced 2.4 mm none.
    EXPECT_EQ(SplitIntoPieces(100, 100, 15.0, 180.0, 3.0, false).cellsX, 5);
    EXPECT_THROW_MESSAGE(SplitIntoPieces(100, 100, 15.0, 180.0, 3.0, false, 6.3), GenerationError,
                         "Frame size too small for even one stitch");
    EXPECT_THROW_MESSAGE(SplitIntoPieces(100, 100, 180.0, 15.0, 3.0, true, 6.3), GenerationError,
                         "Frame size too small for even one stitch");
    // A design that fits the hoop in one piece needs no room for a frame.
    EXPECT_EQ(SplitIntoPieces(5, 5, 15.0, 180.0, 3.0, false, 6.3).total(), 1);
}

struct NamingCase {
    int total;
    int k;
    const char* name;
    const char* placeholder;
};

TEST(PieceSplit, FileNamesByPieceCount) {
    const NamingCase cases[] = {
        {0, 0, "/d/rose.pes", ""},
        {1, 0, "/d/rose.pes", ""},
        {9, 0, "/d/rose_0.pes", "_n"},
        {9, 8, "/d/rose_8.pes", "_n"},
        {10, 0, "/d/rose_00.pes", "_nn"},
        {10, 9, "/d/rose_09.pes", "_nn"},
        {99, 98, "/d/rose_98.pes", "_nn"},
        {100, 0, "/d/rose_000.pes", "_nnn"},
        {100, 99, "/d/rose_099.pes", "_nnn"},
        {1200, 1100, "/d/rose_1100.pes", "_nnn"},
    };
    for (const NamingCase& c : cases) {
        EXPECT_EQ(PieceFileName("/d/rose", c.k, c.total), c.name) << c.total << " " << c.k;
        EXPECT_EQ(PiecePlaceholder(c.total), c.placeholder) << c.total;
    }
}

TEST(PieceSplit, TenAndHundredPieces) {
    // 10 pieces: a design 10 hoops wide; 100 pieces: 10 x 10 hoops.
    EXPECT_EQ(SplitIntoPieces(430, 60, 130.0, 180.0, 3.0, false).total(), 10);
    EXPECT_EQ(SplitIntoPieces(430, 600, 130.0, 180.0, 3.0, false).total(), 100);
}

TEST(PieceSplit, PathParts) {
    EXPECT_EQ(StripExtension("/a/b.c/rose.v2.csd"), "/a/b.c/rose.v2");
    EXPECT_EQ(StripExtension("/a/b.c/rose"), "/a/b.c/rose");
    EXPECT_EQ(FileNamePart("/a/b/rose_nn.pes"), "rose_nn.pes");
    EXPECT_EQ(FileNamePart("rose.pes"), "rose.pes");
}

}  // namespace
}  // namespace loomgate
