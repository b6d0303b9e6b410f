// How the cost of a run grows with the design: square designs of 250, 500, 1000 and 2000 cells
// (64 colours, a back stitch about every ninth cell; 3.0 mm crosses in the 130 x 180 mm hoop),
// PES without previews, run as loomgate-cli and the window run it (GenerationRunner). Reports
// the wall time per cell, and for each size the time of copying the run's output files (a
// lower bound for any run that writes them), and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>

#include "core/run/generation_run.h"
#include "qt/run/generation_runner.h"
#include "support/bench_designs.h"

namespace loomgate {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Copies every file of `from` into `to` (emptied first); returns the seconds it took.
double CopyFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    const Clock::time_point start = Clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        std::filesystem::copy_file(entry.path(), to / entry.path().filename());
    }
    return SecondsSince(start);
}

void RunScaling(benchmark::State& state) {
    const auto cells = static_cast<std::int32_t>(state.range(0));
    const testsupport::CountedDesign design = testsupport::MakeScalingBenchDesign(cells);
    const TSettingsCore settings;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "loomgate-bench-scaling";
    const std::filesystem::path out = root / "run";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(out);
    int pieces = 0;
    double runSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const GenerationRequest request{.design = design.design,
                                        .model = design.model,
                                        .settings = settings,
                                        .designPath = (out / "scaling.csd").string()};
        const Clock::time_point start = Clock::now();
        const GenerationResult result =
            GenerationRunner::run(request, GenerationRunner::Events{}, false);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        runSeconds += seconds;
        pieces = result.written;
        state.PauseTiming();
        copySeconds += CopyFiles(out, root / "copy");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
    const double runs = static_cast<double>(state.iterations());
    state.counters["pieces"] = pieces;
    state.counters["us_per_cell"] = runSeconds / runs * 1e6 / (double(cells) * cells);
    state.counters["copy_ms"] = copySeconds / runs * 1e3;
    state.counters["run_per_copy"] = copySeconds > 0 ? runSeconds / copySeconds : 0;
    state.counters["peak_MiB"] = testsupport::PeakResidentMiB();
}

BENCHMARK(RunScaling)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    loomgate::KeepLargeBlocksMapped();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
