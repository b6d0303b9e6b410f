// The large design the benchmarks share: 500 x 500 cells, 64 colours, regions, scattered
// cells, quarter stitches, back stitches, French knots and Rhodes stitches, made by our own
// generator, with its colour table built and counted as opening it would.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/design/design.h"

namespace loomgate::testsupport {

struct CountedDesign {
    cscFile design;
    TStitch model;
    ColorSymbolList colors;
};

CountedDesign MakeLargeBenchDesign();

// The design family of the scaling benchmark: `cells` x `cells` cells, 64 colours, a back stitch
// about every ninth cell, the other elements as MakeRandomDesign scales them.
CountedDesign MakeScalingBenchDesign(std::int32_t cells);

// Counts a design's colours as opening it would (BuildColorTable, CountColorUsage).
CountedDesign CountDesign(cscFile design);

// The peak resident memory of this process so far, in MiB (0 where it cannot be read).
double PeakResidentMiB();

}  // namespace loomgate::testsupport
