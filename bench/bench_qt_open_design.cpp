// Opening the large design (500 x 500 cells, 64 colours) as the window opens it: reading and
// counting through the shared open step, the design picture (8000 x 8000 pixels), the 100 x 80
// thumbnail encoded as PNG, and all of it together.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <filesystem>

#include "qt/design/open_design.h"
#include "qt/design/recent_designs.h"
#include "qt/picture/design_picture.h"
#include "qt/picture/fit_picture.h"
#include "support/bench_designs.h"
#include "support/design_writer.h"

namespace loomgate {
namespace {

// The large design written once into a temporary folder.
const std::filesystem::path& LargeDesignFile() {
    static QTemporaryDir dir;
    static const std::filesystem::path path = [] {
        const std::filesystem::path file =
            std::filesystem::path(dir.path().toStdString()) / "large.csd";
        testsupport::WriteDesignFile(file, testsupport::MakeLargeBenchDesign().design);
        return file;
    }();
    return path;
}

void BM_OpenReadAndCount(benchmark::State& state) {
    const auto& path = LargeDesignFile();
    for (auto _ : state) benchmark::DoNotOptimize(OpenDesign(path));
}
BENCHMARK(BM_OpenReadAndCount)->Unit(benchmark::kMillisecond);

void BM_OpenDesignPicture(benchmark::State& state) {
    const OpenedDesign opened = OpenDesign(LargeDesignFile());
    for (auto _ : state) benchmark::DoNotOptimize(BuildDesignPicture(opened.design));
}
BENCHMARK(BM_OpenDesignPicture)->Unit(benchmark::kMillisecond);

void BM_OpenThumbnail(benchmark::State& state) {
    const QImage picture = BuildDesignPicture(OpenDesign(LargeDesignFile()).design);
    for (auto _ : state) benchmark::DoNotOptimize(EncodePng(MakeThumbnail(picture)));
}
BENCHMARK(BM_OpenThumbnail)->Unit(benchmark::kMillisecond);

// What the window does before it shows the design: all of the above, the thumbnail written.
void BM_OpenWhole(benchmark::State& state) {
    const auto& path = LargeDesignFile();
    QTemporaryDir thumbnails;
    for (auto _ : state) {
        const OpenedDesign opened = OpenDesign(path);
        const QImage picture = BuildDesignPicture(opened.design);
        benchmark::DoNotOptimize(SaveThumbnail(thumbnails.path(), "/bench/large.csd", picture));
    }
}
BENCHMARK(BM_OpenWhole)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
