// The whole conversion of the large design with the stitch preview drawn for every piece and
// saved as a half-size PNG, as the window and loomgate-cli do by default.
// With LOOMGATE_BENCH_OUT set to a folder the files are written there and kept, for comparing
// the output before and after a change.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>

#include "core/run/generation_run.h"
#include "qt/picture/fit_picture.h"
#include "qt/picture/stitch_preview.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

void RunWithPreviews(benchmark::State& state, const testsupport::CountedDesign& counted) {
    const TSettingsCore settings;
    const char* keep = std::getenv("LOOMGATE_BENCH_OUT");
    const std::filesystem::path out =
        keep != nullptr ? std::filesystem::path(keep)
                        : std::filesystem::temp_directory_path() / "loomgate-bench-generation-qt";
    std::filesystem::create_directories(out);
    int pieces = 0;
    for (auto _ : state) {
        StitchPreview preview;
        GenerationHooks hooks;
        hooks.preview = &preview;
        hooks.writePreview = [&preview](const ByteSink& sink) {
            const QByteArray png = PreviewPngBytes(preview.image());
            sink(png.constData(), static_cast<std::size_t>(png.size()));
        };
        const GenerationRequest request{counted.design,
                                        counted.model,
                                        settings,
                                        sffPES,
                                        false,
                                        3.0,
                                        (out / "large.csd").string(),
                                        "",
                                        JefDateTime{},
                                        false};
        pieces = GenerateStitchFiles(request, hooks).written;
        benchmark::DoNotOptimize(pieces);
    }
    if (keep == nullptr) std::filesystem::remove_all(out);
    state.counters["pieces"] = pieces;
    state.counters["peak_MiB"] = testsupport::PeakResidentMiB();
}

void RunGenerationWithPreviews(benchmark::State& state) {
    RunWithPreviews(state, testsupport::MakeLargeBenchDesign());
}
BENCHMARK(RunGenerationWithPreviews)->Unit(benchmark::kMillisecond)->Iterations(1);

// Four pieces of the same kind of design (86 x 120 cells), small enough to profile.
void RunGenerationWithPreviewsSmall(benchmark::State& state) {
    RunWithPreviews(
        state, testsupport::CountDesign(testsupport::MakeRandomDesign(20261211u, 86, 120, 64)));
}
BENCHMARK(RunGenerationWithPreviewsSmall)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
