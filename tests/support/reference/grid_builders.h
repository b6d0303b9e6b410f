// Reference code for the tests: building the 0/1 grids of one colour from a design.
#pragma once

#include <cstdint>

#include "core/design/design.h"
#include "support/reference/grid.h"

namespace loomgate::testsupport {

// Fills `grid` with design.height rows of design.width entries (grid[y][x]): 1 where the
// cell's colour index is a key of design.Colors whose matchColor equals `color` and differs
// from model.BackGroundColor, 0 elsewhere (empty cells and unknown indexes included).
// Returns the number of entries set.
std::int32_t BuildCrossGrid(const cscFile& design, const TStitch& model, TAlphaColor color,
                            TGrid& grid);

// The same on the quarter lattice: 2*height rows of 2*width entries from
// QuarterStitchesPixels (all 0 when the design has no quarter stitches).
std::int32_t BuildQuarterGrid(const cscFile& design, const TStitch& model, TAlphaColor color,
                              TGrid& grid);

}  // namespace loomgate::testsupport
