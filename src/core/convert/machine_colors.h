// Machine formats and the colour record that travels with every colour block of a plan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/design/design.h"

namespace loomgate {

enum TStitchFileFormat : std::int32_t {
    sffPES = 0,
    sffJEF = 1,
    sffVP3 = 2,
    sffDST = 3,
    sffEXP = 4,
    sffXXX = 5,
    sffPEC = 6,
};

// Which threads a format's file names: an index into the Brother or the Janome thread table, or
// the design's own colours (and none at all for formats without colours).
enum class ThreadChart { Brother, Janome, Design };

struct TStitchColorInfo {
    std::int32_t Stitch_ID = 0;
    TAlphaColor Stitch_AColor = 0;
    std::string Stitch_ColorName;
    std::string Stitch_ThreadNo;
    TAlphaColor Orig_AColor = 0;
    std::string Orig_PaletteName;
    std::string Orig_PaletteSeries;
    std::string Orig_OrderNumber;
    std::string Orig_ColorName;
    friend bool operator==(const TStitchColorInfo&, const TStitchColorInfo&) = default;
};

// One entry per colour block of the plan, in plan order.
using StitchColorList = std::vector<TStitchColorInfo>;

}  // namespace loomgate
