// The edges one grid position adds to the cross graph. Vertices are graph.vertexId(x, y), x
// along the grid's first index, in sub-units (4 per cell edge).
#pragma once

#include "core/plan/stitch_graph.h"

namespace loomgate {

inline constexpr int SubUnitsPerCell = 4;

// Full cell (i, j): (4i, 4j)-(4i+4, 4j+4), then (4i, 4j+4)-(4i+4, 4j).
void AddCrossX(StitchGraph& graph, int i, int j);
// Full cell (i, j): its centre (4i+2, 4j+2) to (4i, 4j), (4i, 4j+4), (4i+4, 4j), (4i+4, 4j+4).
void AddCrossStar(StitchGraph& graph, int i, int j);
// Quarter position (i, j): (2i, 2j)-(2i+2, 2j+2), then (2i, 2j+2)-(2i+2, 2j).
void AddQuarterX(StitchGraph& graph, int i, int j);
// Quarter position (i, j): its centre (2i+1, 2j+1) to its four corners, in the order above.
void AddQuarterStar(StitchGraph& graph, int i, int j);

}  // namespace loomgate
