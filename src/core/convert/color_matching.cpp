/*
 * Gives each design colour a thread of a chart by setting its PesID. AssignThreads first sorts by
 * stitch amount, so the most used colours choose first under both strategies. Document matching is
 * greedy, using ColorDistance and a mask of taken threads. Perceptual matching fills a CIEDE2000
 * cost table for the top colours, takes distinct columns from AssignOptimally, and gives any
 * further colour its nearest thread. AssignMachineThreads supplies the format's table as the
 * chart, and GetMachineColorIndex reads the result back.
 */
#include "core/convert/color_matching.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/convert/color_difference.h"
#include "core/convert/machine_threads.h"
#include "core/convert/optimal_assignment.h"

namespace loomgate {

namespace {

int Red(TAlphaColor c) { return static_cast<int>((c >> 16) & 0xFFu); }
int Green(TAlphaColor c) { return static_cast<int>((c >> 8) & 0xFFu); }
int Blue(TAlphaColor c) { return static_cast<int>(c & 0xFFu); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The 1-based index of the thread nearest to `color` by `distance` among those not in `used`
// (all when `used` is empty); the lower index wins a tie.
template <typename Distance>
int NearestThread(std::size_t threads, const std::vector<bool>& used, Distance distance) {
    // This stays -1 only when no thread is looked at, either because there are none or because
    // every one is masked.
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < threads; ++j) {
        // An empty mask means every thread is a candidate, as in the perceptual pass for surplus
        // colours.
        if (!used.empty() && used[j]) continue;
        const double d = distance(j);
        // The strict < keeps the first, lower index on equal distances.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(j) + 1;
        }
    }
    return best;
}

void AssignByDocument(ColorReplaceEntries& entries, std::span<const TAlphaColor> chart) {
    const std::size_t n = chart.size();
    std::vector<bool> used(n, false);
    std::size_t usedCount = 0;
    for (TColorReplaceEntry& entry : entries) {
        // With 3 threads and 5 colours, colours 1 to 3 take distinct threads, and colour 4 finds
        // all three free again.
        if (usedCount >= n) {
            std::fill(used.begin(), used.end(), false);
            usedCount = 0;
        }
        entry.PesID = NearestThread(
            n, used, [&](std::size_t j) { return ColorDistance(entry.AlphaColor, chart[j]); });
        // The chart is non-empty here and the mask is reset when full, so a free thread was always
        // found and PesID - 1 is a valid index.
        used[static_cast<std::size_t>(entry.PesID - 1)] = true;
        ++usedCount;
    }
}

void AssignPerceptually(ColorReplaceEntries& entries, std::span<const TAlphaColor> chart) {
    std::vector<LabColor> threads;
    threads.reserve(chart.size());
    for (TAlphaColor c : chart) threads.push_back(ToLab(c));
    // When there are more colours than threads, only the first chart.size() colours, which after
    // the sort are the most used, share the optimal step.
    const std::size_t distinct = std::min(entries.size(), chart.size());
    std::vector<double> cost;
    // The costs go row by row: one row per colour, and one column per thread at i * chart.size() +
    // j.
    cost.reserve(distinct * chart.size());
    for (std::size_t i = 0; i < distinct; ++i) {
        const LabColor color = ToLab(entries[i].AlphaColor);
        for (const LabColor& thread : threads) cost.push_back(Ciede2000(color, thread));
    }
    const std::vector<int> columns =
        AssignOptimally(cost, static_cast<int>(distinct), static_cast<int>(chart.size()));
    // columns[i] is the 0-based thread for row i, so it is shifted to the 1-based PesID.
    for (std::size_t i = 0; i < distinct; ++i) entries[i].PesID = columns[i] + 1;
    for (std::size_t i = distinct; i < entries.size(); ++i) {
        const LabColor color = ToLab(entries[i].AlphaColor);
        entries[i].PesID = NearestThread(
            threads.size(), {}, [&](std::size_t j) { return Ciede2000(color, threads[j]); });
    }
}

}  // namespace

double ColorDistance(TAlphaColor a, TAlphaColor b) {
    const double rMean = (Red(a) + Red(b)) / 2.0;
    const double dR = Red(b) - Red(a);
    const double dG = Green(b) - Green(a);
    const double dB = Blue(b) - Blue(a);
    // This is a weighted RGB distance scaled by 1/10; black against white gives about sqrt(8.996)
    // * 255 / 10 ≈ 76.5.
    return std::sqrt((2 + rMean / 256) * dR * dR + 4 * dG * dG +
                     (2 + (255 - rMean) / 256) * dB * dB) /
           10;
}

const char* ThreadMatchingName(ThreadMatching matching) {
    return matching == ThreadMatching::Perceptual ? "perceptual" : "document";
}

std::optional<ThreadMatching> FindThreadMatching(std::string_view name) {
    for (ThreadMatching matching : {ThreadMatching::Document, ThreadMatching::Perceptual}) {
        const std::string_view known = ThreadMatchingName(matching);
        // Only the input is lowered, since the known names are lowercase; "Perceptual" therefore
        // matches.
        if (name.size() == known.size() &&
            std::equal(name.begin(), name.end(), known.begin(),
                       [](char a, char b) { return AsciiLower(a) == b; }))
            return matching;
    }
    return std::nullopt;
}

void AssignThreads(ColorReplaceEntries& entries, std::span<const TAlphaColor> chart,
                   ThreadMatching matching) {
    // The sort is stable, so colours with equal amounts keep their insertion order, and it runs
    // even when the chart is empty.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TColorReplaceEntry& l, const TColorReplaceEntry& r) {
                         return l.AmountOfAlphaColor > r.AmountOfAlphaColor;
                     });
    if (chart.empty()) return;
    if (matching == ThreadMatching::Perceptual) {
        AssignPerceptually(entries, chart);
    } else {
        AssignByDocument(entries, chart);
    }
}

void AssignMachineThreads(ColorReplaceEntries& entries, TStitchFileFormat format,
                          ThreadMatching matching) {
    std::vector<TAlphaColor> chart;
    // The table is read from index 1 so that chart position j - 1 matches PesID j.
    for (int j = 1; j <= MachineThreadCount(format); ++j)
        chart.push_back(GetMachineThreadColor(j, format));
    AssignThreads(entries, chart, matching);
}

std::int32_t GetMachineColorIndex(const ColorReplaceEntries& ColorReplaceList, TAlphaColor color) {
    for (const TColorReplaceEntry& entry : ColorReplaceList) {
        // The first matching entry wins; -1 means the colour is not in the list.
        if (entry.AlphaColor == color) return entry.PesID;
    }
    return -1;
}

}  // namespace loomgate
