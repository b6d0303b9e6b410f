// Writing the three machine formats for a large converted plan (about a million stitches).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/util/atomic_file.h"
#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"

namespace {

using namespace loomgate;

constexpr int kStitches = 1'000'000;
constexpr int kColorBlocks = 10;

// Rows of crosses (25 per run, 3 mm each) with a trim and short jumps back to the start of the
// next row, inside a 20 cm square, and a colour change every tenth of the stitches. Within
// the limits of every format.
StitchPlan LargePlan() {
    StitchPlan plan;
    plan.reserve(kStitches + kStitches / 10);
    int stitches = 0;
    int y = 0;
    while (stitches < kStitches) {
        if (stitches > 0 && stitches % (kStitches / kColorBlocks) == 0) AddColorChange(plan);
        for (int run = 0; run < 25 && stitches < kStitches; ++run, stitches += 4) {
            AddStitch(plan, 30, 30);
            AddStitch(plan, 0, -30);
            AddStitch(plan, -30, 30);
            AddStitch(plan, 30, -30);
        }
        plan.push_back(MakeMove(PlanOp::Trim, 0, 0, NumberForm::Integer));
        const int dy = y >= 1960 ? -y : 40;
        y += dy;
        for (int k = 0; k < 16; ++k)
            AddJump(plan, -750 / 16 + (k < 750 % 16 ? -1 : 0),
                    dy / 16 + (k < dy % 16 ? dy / std::abs(dy) : 0));
    }
    AddEnd(plan);
    return plan;
}

const StitchPlan& Plan() {
    static const StitchPlan plan = LargePlan();
    return plan;
}

StitchColorList Colors() {
    StitchColorList colors(CountColorBlocks(Plan()));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i].Stitch_ID = static_cast<std::int32_t>(i + 1);
        colors[i].Stitch_AColor = 0xFF000000u | static_cast<std::uint32_t>(i * 0x111111);
        colors[i].Stitch_ThreadNo = std::to_string(300 + i);
        colors[i].Stitch_ColorName = "Thread " + std::to_string(i);
        colors[i].Orig_PaletteName = "Kestrun";
    }
    return colors;
}

template <typename Write>
void RunWriter(benchmark::State& state, Write write) {
    const StitchColorList colors = Colors();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = write(Plan(), colors);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * kStitches);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_WritePes(benchmark::State& state) {
    RunWriter(state, [](const StitchPlan& p, const StitchColorList& c) {
        return WritePesFile(p, c, false);
    });
}
// The same file with pictures of the stitches in its thumbnails.
void BM_WritePesThumbnails(benchmark::State& state) {
    RunWriter(state, [](const StitchPlan& p, const StitchColorList& c) {
        return WritePesFile(p, c, true);
    });
}
void BM_WriteJef(benchmark::State& state) {
    RunWriter(state, [](const StitchPlan& p, const StitchColorList& c) {
        return WriteJefFile(p, c, JefDateTime{2026, 1, 1, 0, 0, 0});
    });
}
void BM_WriteVp3(benchmark::State& state) { RunWriter(state, WriteVp3File); }

// Building the PES bytes and saving them through a temporary file and a rename.
void BM_WriteAndSavePes(benchmark::State& state) {
    const StitchColorList colors = Colors();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("loomgate_bench_write_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        SaveFileAtomically(dir / "large.pes", WritePesFile(Plan(), colors));
    }
    state.SetItemsProcessed(state.iterations() * kStitches);
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_WritePes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePesThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteVp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndSavePes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
