// Colour lists for the writer tests.
#pragma once

#include <vector>

#include "core/convert/machine_colors.h"

namespace loomgate::testsupport {

// One colour entry per id, each with only its Stitch_ID set.
inline StitchColorList ColorsWithIds(const std::vector<int>& ids) {
    StitchColorList list;
    for (int id : ids) {
        TStitchColorInfo c;
        c.Stitch_ID = id;
        list.push_back(c);
    }
    return list;
}

// One colour entry per colour, each with only its Stitch_AColor set (the design's own colours of
// VP3, XXX and EXP's INF).
inline StitchColorList ColorsWithRgb(const std::vector<TAlphaColor>& colors) {
    StitchColorList list;
    for (TAlphaColor color : colors) {
        TStitchColorInfo c;
        c.Stitch_AColor = color;
        list.push_back(c);
    }
    return list;
}

}  // namespace loomgate::testsupport
