// The split of a design into hoop-sized pieces and the names of their files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/convert/plan_passes.h"
#include "core/plan/neighbor_sides.h"
#include "core/run/generation_error.h"
#include "core/util/file_names.h"

namespace loomgate {

struct PieceRect {
    int index = 0;  // k, row by row from the top, left to right within a row
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t W = 0;
    std::int32_t H = 0;
    TNeighborSides neighbors;  // the sides at which another piece follows
    friend bool operator==(const PieceRect&, const PieceRect&) = default;
};

struct PieceSplit {
    std::int32_t cellsX = 0;
    std::int32_t cellsY = 0;
    std::int32_t piecesX = 0;
    std::int32_t piecesY = 0;
    std::vector<PieceRect> pieces;
    int total() const { return piecesX * piecesY; }
};

// Throws GenerationError("Frame size too small for even one stitch") when a hoop side holds
// less than one cell. With rotateLeft the hoop's width and height are swapped.
//
// frameDistanceMm is the distance of a cutting frame sewn outside every piece that has a
// neighbour (0: no frame, or a frame on the piece's border). When the design needs more than
// one piece, the split is made again with the hoop reduced by twice that distance on each
// side, so that each piece fits the hoop with its frame; a reduced hoop that holds no cell
// fails the same way. A design of one piece gets no frame and keeps the whole hoop.
PieceSplit SplitIntoPieces(std::int32_t designWidth, std::int32_t designHeight, double hoopWidthMm,
                           double hoopHeightMm, double crossSizeMm, bool rotateLeft,
                           double frameDistanceMm = 0.0);

// The whole design's extent in millimetres at the cross size, turned with rotateLeft: what the
// stitch files cover before any of them is made.
PlanSize DesignExtentMm(std::int32_t designWidth, std::int32_t designHeight, double crossSizeMm,
                        bool rotateLeft);

// The file name of piece k of `total` pieces, ending in ".pes" (the writer's extension
// replaces it): "%s.pes", "%s_%d.pes", "%s_%.2d.pes" or "%s_%.3d.pes".
std::string PieceFileName(const std::string& base, int k, int total);

// "", "_n", "_nn" or "_nnn": the placeholder in the result text's summary name.
std::string PiecePlaceholder(int total);

}  // namespace loomgate
