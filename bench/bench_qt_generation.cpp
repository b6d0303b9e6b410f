// The whole conversion of the large design with the stitch preview drawn for every piece and
// saved as a half-size PNG, as the window and loomgate-cli do by default (through
// GenerationRunner). Times are wall time and the CPU time of the whole process (the run works on
// pool threads).
// With LOOMGATE_BENCH_OUT set to a folder the files are written there and kept, for comparing
// the output before and after a change (tools/compare_previews for the pictures).
//
// Memory counters (MiB): peak_MiB is the process's peak resident memory; run_MiB the peak of
// the design and the run on top of what the process held before the design was made; bound_MiB
// is 2 x (one full-size preview bitmap of the largest piece + the design + the plan of the
// largest piece), the figure run_MiB is to stay below.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <string>

#include "core/run/generation_run.h"
#include "qt/run/generation_runner.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 where it cannot be read.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024;
    }
    return 0;
}

// Starts the peak resident memory (VmHWM) afresh from the current figure.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

template <typename MakeDesign>
void RunWithPreviews(benchmark::State& state, MakeDesign make) {
    const double before = StatusMiB("VmRSS");
    const testsupport::CountedDesign counted = make();
    const double designMiB = StatusMiB("VmRSS") - before;
    const TSettingsCore settings;
    const char* keep = std::getenv("LOOMGATE_BENCH_OUT");
    const std::filesystem::path out =
        keep != nullptr ? std::filesystem::path(keep)
                        : std::filesystem::temp_directory_path() /
                              ("loomgate-bench-generation-qt-" +
                               std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(out);
    ResetPeakMemory();
    GenerationResult result;
    for (auto _ : state) {
        const GenerationRequest request{.design = counted.design,
                                        .model = counted.model,
                                        .settings = settings,
                                        .designPath = (out / "large.csd").string()};
        result = GenerationRunner::run(request, GenerationRunner::Events{}, true);
        benchmark::DoNotOptimize(result.written);
    }
    const double runMiB = StatusMiB("VmHWM") - before;
    if (keep == nullptr) std::filesystem::remove_all(out);

    double bitmap = 0, plan = 0;
    for (const PieceReport& piece : result.pieces) {
        bitmap = std::max(bitmap, 32.0 * 32.0 * 4.0 * piece.rect.W * piece.rect.H);
        const PlanCounts& c = piece.numbers.numbers.counts;
        plan = std::max(plan,
                        double(c.stitches + c.jumps + c.trims + c.colorChanges) * sizeof(PlanLine));
    }
    state.counters["pieces"] = result.written;
    state.counters["peak_MiB"] = testsupport::PeakResidentMiB();
    state.counters["run_MiB"] = runMiB;
    state.counters["bound_MiB"] = 2 * (bitmap / (1 << 20) + designMiB + plan / (1 << 20));
}

void RunGenerationWithPreviews(benchmark::State& state) {
    RunWithPreviews(state, [] { return testsupport::MakeLargeBenchDesign(); });
}
BENCHMARK(RunGenerationWithPreviews)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Four pieces of the same kind of design (86 x 120 cells), small enough to profile.
void RunGenerationWithPreviewsSmall(benchmark::State& state) {
    RunWithPreviews(state, [] {
        return testsupport::CountDesign(testsupport::MakeRandomDesign(20261211u, 86, 120, 64));
    });
}
BENCHMARK(RunGenerationWithPreviewsSmall)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    using loomgate::KeepLargeBlocksMapped;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepLargeBlocksMapped();  // as the programs do
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
