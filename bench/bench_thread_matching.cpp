// Matching the colours of a design to a thread chart: 250 design colours to a chart of 400
// threads (a large stitcher's chart), by "document" (one colour at a time, weighted RGB) and by
// "perceptual" (CIEDE2000 differences of every pair, then the optimal assignment).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/convert/color_matching.h"

namespace {

using namespace loomgate;

std::vector<TAlphaColor> RandomColors(std::uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::uint32_t> rgb(0, 0xFFFFFF);
    std::vector<TAlphaColor> colors;
    for (int i = 0; i < count; ++i) colors.push_back(0xFF000000u | rgb(rng));
    return colors;
}

ColorReplaceEntries DesignColors(int count) {
    ColorReplaceEntries entries;
    std::int32_t amount = 100000;
    for (TAlphaColor c : RandomColors(250, count)) entries.push_back({c, amount -= 37, -1});
    return entries;
}

void BM_MatchThreads(benchmark::State& state, ThreadMatching matching) {
    const ColorReplaceEntries design = DesignColors(static_cast<int>(state.range(0)));
    const std::vector<TAlphaColor> chart = RandomColors(400, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ColorReplaceEntries entries = design;
        AssignThreads(entries, chart, matching);
        benchmark::DoNotOptimize(entries.data());
    }
}

BENCHMARK_CAPTURE(BM_MatchThreads, document, ThreadMatching::Document)
    ->Args({250, 400})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchThreads, perceptual, ThreadMatching::Perceptual)
    ->Args({250, 400})
    ->Args({64, 64})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
