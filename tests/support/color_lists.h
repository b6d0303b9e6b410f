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

}  // namespace loomgate::testsupport
