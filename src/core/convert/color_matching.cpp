#include "core/convert/color_matching.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/convert/machine_threads.h"

namespace loomgate {

namespace {

int Red(TAlphaColor c) { return static_cast<int>((c >> 16) & 0xFFu); }
int Green(TAlphaColor c) { return static_cast<int>((c >> 8) & 0xFFu); }
int Blue(TAlphaColor c) { return static_cast<int>(c & 0xFFu); }

int NearestFreeThread(TAlphaColor color, const std::vector<bool>& used, TStitchFileFormat format) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int j = 1; j <= MachineThreadCount(format); ++j) {
        if (used[static_cast<std::size_t>(j)]) continue;
        const double d = ColorDistance(color, GetMachineThreadColor(j, format));
        if (d < bestDistance) {
            bestDistance = d;
            best = j;
        }
    }
    return best;
}

}  // namespace

double ColorDistance(TAlphaColor a, TAlphaColor b) {
    const double rMean = (Red(a) + Red(b)) / 2.0;
    const double dR = Red(b) - Red(a);
    const double dG = Green(b) - Green(a);
    const double dB = Blue(b) - Blue(a);
    return std::sqrt((2 + rMean / 256) * dR * dR + 4 * dG * dG +
                     (2 + (255 - rMean) / 256) * dB * dB) /
           10;
}

void AssignMachineThreads(ColorReplaceEntries& entries, TStitchFileFormat format) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TColorReplaceEntry& l, const TColorReplaceEntry& r) {
                         return l.AmountOfAlphaColor > r.AmountOfAlphaColor;
                     });
    const int n = MachineThreadCount(format);
    std::vector<bool> used(static_cast<std::size_t>(n) + 1, false);
    int usedCount = 0;
    for (TColorReplaceEntry& entry : entries) {
        if (usedCount >= n) {
            std::fill(used.begin(), used.end(), false);
            usedCount = 0;
        }
        entry.PesID = NearestFreeThread(entry.AlphaColor, used, format);
        used[static_cast<std::size_t>(entry.PesID)] = true;
        ++usedCount;
    }
}

std::int32_t GetMachineColorIndex(const ColorReplaceEntries& ColorReplaceList, TAlphaColor color) {
    for (const TColorReplaceEntry& entry : ColorReplaceList) {
        if (entry.AlphaColor == color) return entry.PesID;
    }
    return -1;
}

}  // namespace loomgate
