/*
 * Builds the run's result piece by piece and maps each piece's plan measurements back into design
 * millimetres. AddPieceReport keeps the written count and the totals in step with the list of
 * reports. HoopCentre and StitchedArea turn plan sub-units into design coordinates, and
 * ThreadsInSewingOrder walks the stored reports.
 */
#include "core/run/generation_result.h"

#include "core/plan/cross_motifs.h"

namespace loomgate {

void AddPieceReport(GenerationResult& result, const PieceReport& piece) {
    if (piece.written) {
        ++result.written;
        result.totals += piece.numbers.numbers;
    }
    result.pieces.push_back(piece);
}

DesignPointMm HoopCentre(const PieceReport& piece, double usedCrossSize, bool rotateLeft) {
    // The plan's sub-units: a quarter of a cell edge; its axes are the piece's, or turned left:
    // piece point (x, y) at plan point (y, 4 * width - x).
    const double perMm = SubUnitsPerCell / usedCrossSize;
    const double a = piece.start.x + piece.numbers.middle.x * perMm;
    const double b = piece.start.y + piece.numbers.middle.y * perMm;
    // Undoes the left turn: the plan's y (b) becomes 4 * W - x, and its x (a) becomes y.
    const double x = rotateLeft ? SubUnitsPerCell * piece.rect.W - b : a;
    const double y = rotateLeft ? a : b;
    // Sub-units become cells, plus the piece's cell origin, times the cross size for millimetres.
    return {(piece.rect.X + x / SubUnitsPerCell) * usedCrossSize,
            (piece.rect.Y + y / SubUnitsPerCell) * usedCrossSize};
}

DesignRectMm StitchedArea(const PieceReport& piece, double usedCrossSize, bool rotateLeft) {
    const DesignPointMm centre = HoopCentre(piece, usedCrossSize, rotateLeft);
    const double w = rotateLeft ? piece.numbers.size.height : piece.numbers.size.width;
    const double h = rotateLeft ? piece.numbers.size.width : piece.numbers.size.height;
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

std::vector<SewnThread> ThreadsInSewingOrder(const GenerationResult& result) {
    std::vector<SewnThread> threads;
    for (const PieceReport& piece : result.pieces) {
        if (!piece.written) continue;
        for (const BlockNumbers& block : piece.numbers.blocks)
            threads.push_back({piece.rect.index, block.block, &block.color});
    }
    return threads;
}

}  // namespace loomgate
