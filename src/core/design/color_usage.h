// The design's colour table: built from its colours, counted over its stitches, sorted for
// display (which is also the order colours are later sewn in).
#pragma once

#include <string>

#include "core/design/design.h"
#include "core/design/design_error.h"

namespace loomgate {

// The end of the message of a failed colour lookup.
inline constexpr const char* kColorNotInListText = "is not in the design's color list";

// "The <kind> color #AARRGGBB is not in the design's color list" (kind "back stitch", "French
// knot", "Rhodes stitch", "cross"; an empty kind gives "The color #AARRGGBB ...").
std::string ColorNotInListMessage(const std::string& kind, TAlphaColor color);

// Replaces the model's colour table with one entry per distinct matchColor of the design,
// visiting the design's colours in ascending index: the first colour with a symbol
// (charID != -1) wins, or the first one when none has a symbol. A key keeps the place of its
// first insertion. Also sets the model's BackGroundColor to the design's bg.
void BuildColorTable(const cscFile& design, TStitch& model);

// Counts every colour's use (cells, quarter positions and French knots 1 each; back stitches
// and Rhodes segments by their rounded-down length on the half-cell lattice), sets
// fUsedColors and the design's usedColors, and replaces list with the used colours sorted by
// arrColorsSort. Counts saturate at the Int32 maximum.
// Throws ColorLookupError (ColorNotInListMessage) when a back stitch, French knot or Rhodes
// stitch has a colour missing from the model; model, design and list are then unchanged.
void CountColorUsage(cscFile& design, TStitch& model, ColorSymbolList& list);

}  // namespace loomgate
