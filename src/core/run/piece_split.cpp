/*
 * Splits a design's grid of cells into a row-by-row grid of hoop-sized rectangles and names their
 * files. SplitIntoPieces swaps the hoop sides for rotateLeft and splits once. When a frame
 * distance is set and more than one piece results, it splits again with a smaller hoop. SplitHoop
 * derives the cells per hoop side, the piece counts by rounding up, and each piece's rectangle and
 * neighbour sides. PieceFileName and PiecePlaceholder share the same thresholds of 9 and 99
 * pieces, so a name and its placeholder have the same number of digits.
 */
#include "core/run/piece_split.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace loomgate {

namespace {

// Whole cells only: a 100 mm side at 3 mm per cross holds floor(33.3) = 33 cells.
std::int32_t CellsPerHoopSide(double hoopMm, double crossSizeMm) {
    const double cells = std::floor(hoopMm / crossSizeMm);
    // Written as a negated comparison so that a NaN quotient (such as 0 / 0) fails here too, not
    // only a side that holds less than one cell.
    if (!(cells >= 1.0)) throw GenerationError("Frame size too small for even one stitch");
    // Clamps before the cast, because a tiny cross size can give a quotient beyond the int32
    // range.
    return cells >= std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(cells);
}

// Rounds up in 64 bits so that designCells + cellsPerPiece cannot overflow: 100 cells at 33 per
// piece give (100 + 32) / 33 = 4 pieces. A negative result becomes 0 pieces.
std::int32_t PieceCount(std::int32_t designCells, std::int32_t cellsPerPiece) {
    const std::int64_t n =
        (static_cast<std::int64_t>(designCells) + cellsPerPiece - 1) / cellsPerPiece;
    return static_cast<std::int32_t>(std::max<std::int64_t>(n, 0));
}

PieceSplit SplitHoop(std::int32_t designWidth, std::int32_t designHeight, double hoopWidthMm,
                     double hoopHeightMm, double crossSizeMm) {
    PieceSplit split;
    split.cellsX = CellsPerHoopSide(hoopWidthMm, crossSizeMm);
    split.cellsY = CellsPerHoopSide(hoopHeightMm, crossSizeMm);
    split.piecesX = PieceCount(designWidth, split.cellsX);
    split.piecesY = PieceCount(designHeight, split.cellsY);
    int k = 0;
    for (std::int32_t r = 0; r < split.piecesY; ++r) {
        for (std::int32_t c = 0; c < split.piecesX; ++c) {
            PieceRect piece;
            piece.index = k++;
            // Pieces sit on a fixed pitch. The last one in a row or column takes the remainder:
            // with 100 cells at 33, piece 3 starts at 99 and is 1 cell wide.
            piece.X = c * split.cellsX;
            piece.Y = r * split.cellsY;
            piece.W = std::min(split.cellsX, designWidth - piece.X);
            piece.H = std::min(split.cellsY, designHeight - piece.Y);
            // A side is marked only where another piece lies next to it, so a single piece gets no
            // sides.
            if (c > 0) piece.neighbors.include(nsLeft);
            if (r > 0) piece.neighbors.include(nsTop);
            if (c < split.piecesX - 1) piece.neighbors.include(nsRight);
            if (r < split.piecesY - 1) piece.neighbors.include(nsBottom);
            split.pieces.push_back(piece);
        }
    }
    return split;
}

}  // namespace

PieceSplit SplitIntoPieces(std::int32_t designWidth, std::int32_t designHeight, double hoopWidthMm,
                           double hoopHeightMm, double crossSizeMm, bool rotateLeft,
                           double frameDistanceMm) {
    if (rotateLeft) std::swap(hoopWidthMm, hoopHeightMm);
    PieceSplit split = SplitHoop(designWidth, designHeight, hoopWidthMm, hoopHeightMm, crossSizeMm);
    // The second split is final even when the smaller hoop yields more pieces. A one-piece design
    // keeps the first split.
    if (frameDistanceMm > 0 && split.total() > 1) {
        // Both hoop dimensions lose twice the distance: a 100 mm side with a 5 mm frame becomes 90
        // mm.
        const double margin = 2 * frameDistanceMm;
        split = SplitHoop(designWidth, designHeight, hoopWidthMm - margin, hoopHeightMm - margin,
                          crossSizeMm);
    }
    return split;
}

PlanSize DesignExtentMm(std::int32_t designWidth, std::int32_t designHeight, double crossSizeMm,
                        bool rotateLeft) {
    const double w = designWidth * crossSizeMm;
    const double h = designHeight * crossSizeMm;
    // With rotateLeft the extent is turned: 40 × 60 cells at 2.5 mm give 100 × 150 mm, or 150 ×
    // 100 mm when rotated.
    return rotateLeft ? PlanSize{h, w} : PlanSize{w, h};
}

// The number's width follows the total, not k: piece 3 of 12 gets "_03.pes", and piece 3 of 120
// gets "_003.pes". A single piece gets no number at all.
std::string PieceFileName(const std::string& base, int k, int total) {
    char suffix[32];
    if (total <= 1) {
        return base + ".pes";
    } else if (total <= 9) {
        std::snprintf(suffix, sizeof suffix, "_%d.pes", k);
    } else if (total <= 99) {
        std::snprintf(suffix, sizeof suffix, "_%.2d.pes", k);
    } else {
        std::snprintf(suffix, sizeof suffix, "_%.3d.pes", k);
    }
    return base + suffix;
}

// One "n" per digit that PieceFileName uses for the same total.
std::string PiecePlaceholder(int total) {
    if (total <= 1) return "";
    if (total <= 9) return "_n";
    if (total <= 99) return "_nn";
    return "_nnn";
}

}  // namespace loomgate
