// Matching design colours to machine threads. The replace list is built once per
// generation run from the whole design, so every piece maps a colour to the same thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/design/design.h"

namespace loomgate {

struct TColorReplaceEntry {
    TAlphaColor AlphaColor = 0;           // the design colour (key of TStitch.Colors)
    std::int32_t AmountOfAlphaColor = 0;  // stitch elements of the design in this colour
    std::int32_t PesID = -1;              // 1-based index into the format's table; -1 unset
    friend bool operator==(const TColorReplaceEntry&, const TColorReplaceEntry&) = default;
};

// The content of a generation run's ColorReplaceList, most used colour first.
using ColorReplaceEntries = std::vector<TColorReplaceEntry>;

// Weighted RGB distance; alpha is ignored.
double ColorDistance(TAlphaColor a, TAlphaColor b);

// Sorts `entries` by amount, largest first (equal amounts keep their order), and gives each
// the nearest machine thread not yet taken; after every 64 (PES) or 78 (JEF) colours all
// threads become free again. On equal distances the lower index wins.
void AssignMachineThreads(ColorReplaceEntries& entries, TStitchFileFormat format);

// Rebuilds `ColorReplaceList` from the design's colours (in the insertion order of
// model.Colors) and their stitch counts; colours without stitches are left out.
// For a format that keeps the design's own colours (VP3, DST, EXP, XXX) the list is left as it is.
void CreateColorReplaceList(const cscFile& design, const TStitch& model, TStitchFileFormat format,
                            ColorReplaceEntries& ColorReplaceList);

// PesID of the first entry for `color`, or -1.
std::int32_t GetMachineColorIndex(const ColorReplaceEntries& ColorReplaceList, TAlphaColor color);

}  // namespace loomgate
