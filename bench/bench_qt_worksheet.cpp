// The worksheet of the 108-piece benchmark design (500 x 500 cells in the 130 x 180 hoop at
// 3.00 mm) and its share of the whole run, side by side:
//   RunWithoutWorksheet  the run as the window and loomgate-cli make it by default (previews
//                        drawn and saved), without the worksheet;
//   RunWithWorksheet     the same run asking for the worksheet (written after the pieces);
//   BuildWorksheet       the worksheet alone, drawn from the finished run's result into memory.
// "share" of BuildWorksheet is the worksheet's part of a whole run with it: its wall time against
// the last run without it plus its own (the difference between the two runs is lost in their
// noise on a shared machine); "cpu_share" the same in CPU time of the whole process;
// "pages" and "pdf_MiB" describe the document.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "core/run/generation_run.h"
#include "qt/run/generation_runner.h"
#include "qt/worksheet/worksheet.h"
#include "support/bench_designs.h"

namespace loomgate {
namespace {

struct Shared {
    testsupport::CountedDesign design = testsupport::MakeLargeBenchDesign();
    TSettingsCore settings;
    std::filesystem::path out = std::filesystem::temp_directory_path() / "loomgate-bench-worksheet";
    double runSeconds = 0;     // wall time of the last run without the worksheet
    double runCpuSeconds = 0;  // CPU time of the whole process during it
    GenerationResult result;

    GenerationRequest request(bool worksheet) const {
        return GenerationRequest{.design = design.design,
                                 .model = design.model,
                                 .settings = settings,
                                 .designPath = (out / "large.csd").string(),
                                 .jefDate = JefDateTime{2026, 12, 13, 10, 0, 0},
                                 .worksheet = worksheet};
    }
};

Shared& Data() {
    static Shared shared;
    std::filesystem::create_directories(shared.out);
    return shared;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void RunWithoutWorksheet(benchmark::State& state) {
    Shared& data = Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        data.result = GenerationRunner::run(data.request(false), GenerationRunner::Events{}, true);
        data.runSeconds = Seconds(start);
        data.runCpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
    state.counters["pieces"] = data.result.written;
}
BENCHMARK(RunWithoutWorksheet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void RunWithWorksheet(benchmark::State& state) {
    Shared& data = Data();
    GenerationResult result;
    for (auto _ : state) {
        result = GenerationRunner::run(data.request(true), GenerationRunner::Events{}, true);
    }
    if (!result.worksheetFailure.empty()) state.SkipWithError(result.worksheetFailure.c_str());
    std::error_code ec;
    state.counters["pdf_MiB"] =
        static_cast<double>(std::filesystem::file_size(result.worksheet, ec)) / (1 << 20);
}
BENCHMARK(RunWithWorksheet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BuildWorksheetOfTheRun(benchmark::State& state) {
    Shared& data = Data();
    const GenerationRequest request = data.request(true);
    QByteArray pdf;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        pdf = BuildWorksheet(request, data.result, WorksheetTexts{});
        benchmark::DoNotOptimize(pdf.size());
        seconds += Seconds(start);
        cpuSeconds += static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
    seconds /= static_cast<double>(state.iterations());
    cpuSeconds /= static_cast<double>(state.iterations());
    if (data.runSeconds > 0) {
        state.counters["share"] = seconds / (data.runSeconds + seconds);
        state.counters["cpu_share"] = cpuSeconds / (data.runCpuSeconds + cpuSeconds);
    }
    state.counters["pages"] = static_cast<double>(pdf.count("/Type /Page\n"));
    state.counters["pdf_MiB"] = static_cast<double>(pdf.size()) / (1 << 20);
}
BENCHMARK(BuildWorksheetOfTheRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    loomgate::KeepLargeBlocksMapped();  // as the programs do
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(loomgate::Data().out, ec);
    return 0;
}
