// Reading a 500 x 500 design with 64 colours (from memory and from a file), and building and
// counting its colour table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/design/color_usage.h"
#include "core/design/design_reader.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"

namespace {

using namespace loomgate;

// Built once on the first call and kept for the process, so the bytes-based benchmarks share one
// design and writing it is never timed; the fixed seed gives the same design every run.
const std::vector<std::uint8_t>& LargeDesignBytes() {
    static const auto bytes =
        testsupport::WriteDesignBytes(testsupport::MakeRandomDesign(20261211u, 500, 500, 64));
    return bytes;
}

// A fresh model and picture set each iteration make every read start empty, as a real open does;
// the bytes counter is the serialized size times the iterations.
void BM_ReadDesignBytes(benchmark::State& state) {
    const auto& bytes = LargeDesignBytes();
    for (auto _ : state) {
        TStitch model;
        DesignPictures pictures;
        benchmark::DoNotOptimize(ReadDesignBytes(bytes, model, pictures));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadDesignBytes)->Unit(benchmark::kMillisecond);

void BM_ReadDesignFile(benchmark::State& state) {
    // The process id in the name keeps two benchmark processes from writing the same file; it is
    // written once before timing and removed after the loop.
    const auto path = std::filesystem::temp_directory_path() /
                      ("loomgate-bench-read-" + std::to_string(::getpid()) + ".csd");
    const cscFile design = testsupport::MakeRandomDesign(20261211u, 500, 500, 64);
    testsupport::WriteDesignFile(path, design);
    for (auto _ : state) {
        TStitch model;
        DesignPictures pictures;
        benchmark::DoNotOptimize(ReadDesignFile(path, model, pictures));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDesignFile)->Unit(benchmark::kMillisecond);

// Times the three steps in the order they run together: read the bytes, build the colour table
// into the model, then count usage into a fresh list.
void BM_ReadAndCountColors(benchmark::State& state) {
    const auto& bytes = LargeDesignBytes();
    for (auto _ : state) {
        TStitch model;
        DesignPictures pictures;
        cscFile design = ReadDesignBytes(bytes, model, pictures);
        BuildColorTable(design, model);
        ColorSymbolList list;
        CountColorUsage(design, model, list);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ReadAndCountColors)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
