// The whole conversion of the large design: 3.0 mm crosses in a 130 x 180 mm hoop (about a
// hundred pieces), every piece planned, converted and written, without previews; and the same
// run with the optional pictures in the PES thumbnails and with lock stitches, each beside the
// run without them.
// With LOOMGATE_BENCH_OUT set to a folder the files are written there and kept, for comparing
// the output before and after a change.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/run/generation_run.h"
#include "support/bench_designs.h"

namespace loomgate {
namespace {

enum class Options { None, Thumbnails, Ties, Both };

void RunGeneration(benchmark::State& state, TStitchFileFormat format, Options options) {
    const testsupport::CountedDesign large = testsupport::MakeLargeBenchDesign();
    TSettingsCore settings;
    settings.FPecThumbnails = options == Options::Thumbnails || options == Options::Both;
    settings.FTieStitches = options == Options::Ties || options == Options::Both;
    const char* keep = std::getenv("LOOMGATE_BENCH_OUT");
    const std::filesystem::path out =
        keep != nullptr ? std::filesystem::path(keep)
                        : std::filesystem::temp_directory_path() / "loomgate-bench-generation";
    std::filesystem::create_directories(out);
    int pieces = 0;
    for (auto _ : state) {
        const GenerationRequest request{.design = large.design,
                                        .model = large.model,
                                        .settings = settings,
                                        .format = format,
                                        .designPath = (out / "large.csd").string()};
        const GenerationResult result = GenerateStitchFiles(request, GenerationHooks{});
        pieces = result.written;
        benchmark::DoNotOptimize(pieces);
    }
    if (keep == nullptr) std::filesystem::remove_all(out);
    state.counters["pieces"] = pieces;
    state.counters["peak_MiB"] = testsupport::PeakResidentMiB();
}

BENCHMARK_CAPTURE(RunGeneration, pes, sffPES, Options::None)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(RunGeneration, pes_thumbnails, sffPES, Options::Thumbnails)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(RunGeneration, pes_ties, sffPES, Options::Ties)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(RunGeneration, pes_thumbnails_ties, sffPES, Options::Both)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(RunGeneration, jef, sffJEF, Options::None)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(RunGeneration, jef_ties, sffJEF, Options::Ties)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(RunGeneration, vp3, sffVP3, Options::None)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace loomgate

BENCHMARK_MAIN();
