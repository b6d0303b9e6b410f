#include "core/run/fabric_size.h"

#include <algorithm>
#include <cmath>

namespace loomgate {

namespace {

// Whole millimetres at or above `mm`, a rounding error below a whole number not counted up.
int CeilMm(double mm) { return static_cast<int>(std::ceil(mm - 1e-6)); }

}  // namespace

FabricSize FabricToCut(const RunDescription& run, const GenerationResult& result) {
    // The hoop as the design lies in it: a piece sewn turned left has the hoop turned too.
    const double hoopW = run.rotateLeft ? run.hoopHeightMm : run.hoopWidthMm;
    const double hoopH = run.rotateLeft ? run.hoopWidthMm : run.hoopHeightMm;
    double reach = 0;
    for (const PieceReport& piece : result.pieces) {
        if (!piece.written) continue;
        const DesignPointMm c = HoopCentre(piece, run.usedCrossSize, run.rotateLeft);
        reach = std::max({reach, hoopW / 2 - c.x, c.x + hoopW / 2 - run.designWidthMm,
                          hoopH / 2 - c.y, c.y + hoopH / 2 - run.designHeightMm});
    }
    FabricSize fabric;
    fabric.marginMm = CeilMm(reach + kHoopGripMm);
    fabric.widthMm = CeilMm(run.designWidthMm) + 2 * fabric.marginMm;
    fabric.heightMm = CeilMm(run.designHeightMm) + 2 * fabric.marginMm;
    return fabric;
}

}  // namespace loomgate
