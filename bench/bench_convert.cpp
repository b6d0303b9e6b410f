// Converting the generated plan of a full-hoop piece (130 x 180 mm at 1.5 mm per cell:
// 86 x 120 cells in eight colours, with back stitches) into machine units, and the whole
// driver (generation and conversion) for the same piece.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/convert/color_matching.h"
#include "core/convert/plan_conversion.h"
#include "core/convert/stitch_plan_driver.h"

namespace {

using namespace loomgate;

// Builds one random-looking piece on first use and keeps it for the whole process, so both
// benchmarks work on the same cells. The conversion benchmark generates that piece's plan once,
// outside the loop, and times only converting a fresh copy of it. The second benchmark times
// CreateStitchPlan, which generates and converts in one call. Both use the single neighbour
// nsRight.
constexpr int kWidth = 86;
constexpr int kHeight = 120;
// At 1.5 mm per cell, 86 x 120 cells make 129 x 180 mm, just inside the 130 x 180 mm hoop.
constexpr double kCrossSize = 1.5;

struct Piece {
    cscFile design;
    TStitch model;
    TSettingsCore settings;
    ColorReplaceEntries replace;
};

// Blobs of colour: each cell takes its left or upper neighbour's colour most of the time,
// so the colours form connected regions of many sizes; a fifth of the cells stay empty.
Piece MakePiece() {
    Piece p;
    // A fixed seed gives the same cells and back stitches on every run, so timings and line counts
    // can be compared across runs.
    std::mt19937 rng(20261211);
    const TAlphaColor colors[] = {0xFFCC2020u, 0xFF2040C0u, 0xFF20A040u, 0xFFE0C020u,
                                  0xFF603010u, 0xFF101010u, 0xFFF0A0C0u, 0xFF80C0E0u};
    p.design.width = kWidth;
    p.design.height = kHeight;
    p.design.Pixels = CellMap(kWidth, kHeight);
    // The quarter-stitch map and the back-stitch coordinates below use a grid of half cells, twice
    // the cell count in each direction.
    p.design.QuarterStitchesPixels = CellMap(2 * kWidth, 2 * kHeight);
    for (int i = 0; i < 8; ++i) {
        TColorInfo info;
        info.colorName = "Colour " + std::to_string(i);
        info.colorID = std::to_string(300 + i);
        info.matchColor = colors[i];
        p.design.Colors[i] = info;
        p.model.Colors.insert_or_assign(colors[i], info);
    }
    p.model.BackGroundColor = 0x00FFFFFFu;
    p.model.fUsedColors = 8;
    std::uniform_int_distribution<int> pick(-1, 7);
    std::uniform_int_distribution<int> keep(0, 9);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int c = pick(rng);
            const int k = keep(rng);
            // keep splits 0..9 three ways: 0..3 copies the left cell, 4..7 copies the upper cell,
            // and 8..9 keeps the random pick. On the first column a k under 4 falls through to the
            // upper neighbour; for example, x = 0, y = 5, k = 2 copies (0, 4).
            if (k < 4 && x > 0) c = p.design.Pixels.at(x - 1, y);
            else if (k < 8 && y > 0) c = p.design.Pixels.at(x, y - 1);
            p.design.Pixels.set(x, y, c);
        }
    }
    for (int i = 0; i < 400; ++i) {
        const int x = static_cast<int>(rng() % (2 * kWidth));
        const int y = static_cast<int>(rng() % (2 * kHeight));
        // Each back stitch runs two half cells to the right and is clamped at the right edge 2 *
        // kWidth; the colours cycle through the eight.
        p.design.BackStitches.push_back(
            {{x, y}, {std::min(x + 2, 2 * kWidth), y}, colors[i % 8], 0});
    }
    p.settings.FAddFrameAround = true;
    CreateColorReplaceList(p.design, p.model, sffPES, p.replace);
    return p;
}

const Piece& ThePiece() {
    static const Piece piece = MakePiece();
    return piece;
}

StitchPlanContext Context(const Piece& p) {
    return {p.design, p.model, p.settings, sffPES, false, kCrossSize, p.replace, nullptr, {}};
}

void BM_ConvertFullHoopPiece(benchmark::State& state) {
    const Piece& p = ThePiece();
    const StitchPlan generated = GenerateStitchPlan(Context(p)).plan;
    const ConversionSettings conversion =
        MakeConversionSettings(p.settings, sffPES, kCrossSize, kWidth, kHeight, false, {nsRight});
    std::size_t converted = 0;
    for (auto _ : state) {
        // ConvertStitchPlan works on the plan it is handed, so each iteration starts from a new
        // copy of the generated plan, and the copy is part of the measured time.
        StitchPlan plan = generated;
        ConvertStitchPlan(plan, conversion);
        converted = plan.size();
        benchmark::DoNotOptimize(plan.data());
    }
    state.counters["generated_lines"] = static_cast<double>(generated.size());
    state.counters["converted_lines"] = static_cast<double>(converted);
    // The rate counts generated lines per second of measured time, not converted lines.
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(generated.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertFullHoopPiece)->Unit(benchmark::kMillisecond);

void BM_CreateStitchPlanFullHoopPiece(benchmark::State& state) {
    const Piece& p = ThePiece();
    std::size_t lines = 0;
    for (auto _ : state) {
        const StitchPlanResult r = CreateStitchPlan(Context(p), {nsRight});
        lines = r.plan.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["converted_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CreateStitchPlanFullHoopPiece)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
