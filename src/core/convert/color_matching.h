// Matching design colours to machine threads. The replace list is built once per
// generation run from the whole design, so every piece maps a colour to the same thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/design/design.h"
#include "core/settings/settings_core.h"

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

// "document" or "perceptual", the value of "threadMatching" in the settings file.
const char* ThreadMatchingName(ThreadMatching matching);
// The matching a file's value names, letter case ignored; empty for any other text.
std::optional<ThreadMatching> FindThreadMatching(std::string_view name);

// Sorts `entries` by amount, largest first (equal amounts keep their order), and gives each a
// thread of `chart` (PesID: 1-based index into it):
// - Document: the nearest by ColorDistance not yet taken, one colour after the other; after
//   every chart.size() colours all threads become free again. On equal distances the lower
//   index wins.
// - Perceptual: the chart.size() most used colours get distinct threads with the smallest sum
//   of CIEDE2000 differences (an optimal assignment); any further colour gets its nearest thread
//   by CIEDE2000, shared.
// An empty chart leaves every PesID at -1.
void AssignThreads(ColorReplaceEntries& entries, std::span<const TAlphaColor> chart,
                   ThreadMatching matching);

// AssignThreads with the table of the format (64 PES or 78 JEF threads).
void AssignMachineThreads(ColorReplaceEntries& entries, TStitchFileFormat format,
                          ThreadMatching matching = ThreadMatching::Document);

// The design's colours (in the insertion order of model.Colors) with their stitch counts;
// colours without stitches are left out.
ColorReplaceEntries CountDesignColors(const cscFile& design, const TStitch& model);

// Rebuilds `ColorReplaceList` from the design's colours (CountDesignColors) matched to the
// format's table. For a format that keeps the design's own colours (VP3, DST, EXP, XXX) the
// list is left as it is.
void CreateColorReplaceList(const cscFile& design, const TStitch& model, TStitchFileFormat format,
                            ColorReplaceEntries& ColorReplaceList,
                            ThreadMatching matching = ThreadMatching::Document);

// PesID of the first entry for `color`, or -1.
std::int32_t GetMachineColorIndex(const ColorReplaceEntries& ColorReplaceList, TAlphaColor color);

}  // namespace loomgate
