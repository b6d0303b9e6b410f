// Machine formats and the colour record that travels with every colour block of a plan.
#pragma once

#include <cstdint>
#include <optional>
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
enum class ThreadTable { Brother, Janome, Design };

// The thread of the stitcher's own chart that stands for a design colour.
struct OwnThread {
    std::string brand;
    std::string number;
    std::string name;
    TAlphaColor color = 0;
    double deltaE = 0;  // CIEDE2000 difference from the design colour
    friend bool operator==(const OwnThread&, const OwnThread&) = default;
};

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
    // How far the machine's thread lies from the design colour (CIEDE2000; 0 for VP3, whose
    // files carry the design colour), and the stitcher's own thread when a chart is chosen.
    double machineDeltaE = 0;
    std::optional<OwnThread> ownThread = std::nullopt;
    friend bool operator==(const TStitchColorInfo&, const TStitchColorInfo&) = default;
};

// One entry per colour block of the plan, in plan order.
using StitchColorList = std::vector<TStitchColorInfo>;

}  // namespace loomgate
