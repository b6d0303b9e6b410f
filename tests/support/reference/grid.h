// Reference code for the tests: per-colour cell grids, the full crosses and quarter stitches
// of one colour taken out of a design as plain 0/1 integer grids, their turns, their split
// into connected regions and their routing. The planning itself sorts a piece's cells once
// (ColorRegions); the tests check it against these grids, which follow the plain description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/plan/grid_region.h"
#include "core/plan/routing_context.h"
#include "core/plan/stitch_graph.h"

namespace loomgate::testsupport {

// A grid of 0/1 integers; 1 marks a position to be sewn (only exactly 1 counts). All inner
// arrays have the length of the first. As built the first index is the row (grid[y][x]);
// after TurnGridForRouting the first index is the plan's x axis (grid[x][y]).
using TGrid = std::vector<std::vector<int>>;

// Replaces a grid of n inner arrays of length m by its quarter turn: m inner arrays of
// length n with result[i][j] = grid[n - 1 - j][i]. A grid without inner arrays is unchanged.
void RotateGrid(TGrid& grid);

// Reverses every inner array.
void MirrorGridRows(TGrid& grid);

// Brings a freshly built grid (grid[y][x]) into the axis order the routing reads: RotateGrid
// then MirrorGridRows transpose it to grid[x][y]; with rotateLeft one more RotateGrid turns
// the piece 90 degrees to the left (the cell of column x, row y of a piece w cells wide then
// sits at grid[y][w - 1 - x]).
void TurnGridForRouting(TGrid& grid, bool rotateLeft);

// The 4-connected regions of a grid, in the order their first scanned position is met. Two
// positions that touch only at a corner lie in different regions. Linear in the grid size.
std::vector<GridRegion> FindRegions(const TGrid& grid);

// A region as a full grid of the source's size: 1 at the region's positions, 0 elsewhere.
TGrid RegionToGrid(const GridRegion& region);

// One grid per 4-connected region, each of the source grid's size, in the order of
// FindRegions; an empty result for a grid without inner arrays.
std::vector<TGrid> SplitRegions(const TGrid& grid);

// Adds the motifs of a region given as a full 0/1 grid (positions in scan order) to a graph
// made with CrossGraphStride(inner length, full), as AddRegionEdges does for a GridRegion.
void AddRegionEdges(const TGrid& region, StitchGraph& graph, bool full);

// RouteCrossRegions on the regions FindRegions gives for two grids turned by
// TurnGridForRouting.
std::size_t RouteCrosses(RoutingContext& ctx, const TGrid& crossGrid, const TGrid& quarterGrid,
                         TAlphaColor color);

}  // namespace loomgate::testsupport
