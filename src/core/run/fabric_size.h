// The fabric a run needs: the design with a margin on every side wide enough for each hooping.
#pragma once

#include "core/run/batch_run.h"

namespace loomgate {

// Fabric beyond the hoop's inner edge that its frame clamps: the inner and outer ring of a
// home machine's hoop together are about 15 to 20 mm wide, and the fabric should reach past
// them so that it does not slip out while the hoop is closed.
inline constexpr double kHoopGripMm = 25.0;

struct FabricSize {
    int widthMm = 0;
    int heightMm = 0;
    int marginMm = 0;  // on each side of the design, the same on all four
};

// The fabric to cut for `run`: the design (rounded up to whole millimetres) plus, on every side,
// the farthest any written piece's hoop reaches beyond the design's edge (the hoop centred on
// HoopCentre, turned with the piece for "Rotate Left") and kHoopGripMm, rounded up to whole
// millimetres. A run that wrote no piece needs only the grip.
FabricSize FabricToCut(const RunDescription& run, const GenerationResult& result);

}  // namespace loomgate
