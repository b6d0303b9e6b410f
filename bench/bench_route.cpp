// Cross routing throughput: a 200 x 200 single-colour region and a 500 x 500 design with 64
// colours, reported as edges (Stitch lines) per second.
#include <benchmark/benchmark.h>

#include <random>

#include "support/reference/grid_builders.h"
#include "core/plan/route_crosses.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

using namespace testsupport;

// Fills a model straight from the design, without reading a file: the background and each colour
// keyed by its matchColor, where insert_or_assign lets a later design entry with the same
// matchColor replace an earlier one.
TStitch ModelOf(const cscFile& design) {
    TStitch model;
    model.BackGroundColor = static_cast<TAlphaColor>(design.bg);
    for (const auto& [index, info] : design.Colors)
        model.Colors.insert_or_assign(info.matchColor, info);
    return model;
}

struct ColorGrids {
    TAlphaColor color;
    TGrid full;
    TGrid quarter;
};

// For each colour of the model, in the model's order, builds its full and quarter grids and turns
// both for routing, so RouteCrosses gets the grids it takes.
std::vector<ColorGrids> PrepareGrids(const cscFile& design, const TStitch& model) {
    std::vector<ColorGrids> grids;
    for (const auto& [color, info] : model.Colors) {
        ColorGrids g{color, {}, {}};
        BuildCrossGrid(design, model, color, g.full);
        BuildQuarterGrid(design, model, color, g.quarter);
        TurnGridForRouting(g.full, false);
        TurnGridForRouting(g.quarter, false);
        grids.push_back(std::move(g));
    }
    return grids;
}

// "edges" is one run's total; "edges/s" multiplies it by the iterations, and kIsRate makes the
// library divide that by the elapsed time.
void SetEdgeRate(benchmark::State& state, std::size_t edgesPerRun) {
    state.counters["edges"] = static_cast<double>(edgesPerRun);
    state.counters["edges/s"] = benchmark::Counter(
        static_cast<double>(edgesPerRun) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_RouteSingleRegion200(benchmark::State& state) {
    // One colour filling every full cell (1) and a quarter grid twice as wide and tall with every
    // cell 0.
    const TGrid full(200, std::vector<int>(200, 1));
    const TGrid quarter(400, std::vector<int>(400, 0));
    std::size_t edges = 0;
    for (auto _ : state) {
        StitchPlan plan;
        RoutingContext ctx(plan, nullptr);
        edges = RouteCrosses(ctx, full, quarter, 0xFF000000u);
        benchmark::DoNotOptimize(plan.data());
    }
    SetEdgeRate(state, edges);
}
BENCHMARK(BM_RouteSingleRegion200)->Unit(benchmark::kMillisecond);

void RouteDesign(benchmark::State& state, const cscFile& design, bool withGrids) {
    const TStitch model = ModelOf(design);
    // Built even when withGrids is set, so both cases pay the same untimed setup.
    const std::vector<ColorGrids> prepared = PrepareGrids(design, model);
    std::size_t edges = 0;
    for (auto _ : state) {
        StitchPlan plan;
        RoutingContext ctx(plan, nullptr);
        // Reset each iteration so the counter holds one run's total over all colours, not a sum
        // over iterations.
        edges = 0;
        // With grids, the grid building happens inside the timed loop, so the time covers building
        // plus routing; without, only routing is timed.
        if (withGrids) {
            for (const auto& g : PrepareGrids(design, model)) {
                edges += RouteCrosses(ctx, g.full, g.quarter, g.color);
            }
        } else {
            for (const auto& g : prepared) edges += RouteCrosses(ctx, g.full, g.quarter, g.color);
        }
        benchmark::DoNotOptimize(plan.data());
    }
    SetEdgeRate(state, edges);
}

// Regions, scattered cells and quarter stitches as the test fixtures make them.
void BM_RouteRandomDesign500(benchmark::State& state) {
    // The argument 0 or 1 chooses between routing the prepared grids and rebuilding them each
    // iteration.
    RouteDesign(state, testsupport::MakeRandomDesign(500, 500, 500, 64), state.range(0) != 0);
}
BENCHMARK(BM_RouteRandomDesign500)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"with_grids"})
    ->Unit(benchmark::kMillisecond);

// Every cell an independent random colour: the most regions and parts per cell.
void BM_RouteScatteredCells500(benchmark::State& state) {
    cscFile design = testsupport::MakeRandomDesign(501, 500, 500, 64);
    std::mt19937 rng(501);
    // Overwrites every pixel with rng() % 64, a colour index from 0 to 63, from a generator seeded
    // with the same value as the design.
    for (std::int32_t y = 0; y < 500; ++y)
        for (std::int32_t x = 0; x < 500; ++x)
            design.Pixels.set(x, y, static_cast<int>(rng() % 64));
    RouteDesign(state, design, false);
}
BENCHMARK(BM_RouteScatteredCells500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loomgate

BENCHMARK_MAIN();
