// The stages of a generation run on the large design, each on its own: reading the design
// file's bytes, planning every hoop piece (crop and generated plan), converting the plans into
// machine units and writing the stitch file bytes of every piece into memory. With the whole
// run (bench_generation, bench_qt_generation) they make the table of scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/convert/color_matching.h"
#include "core/convert/plan_conversion.h"
#include "core/convert/stitch_plan_driver.h"
#include "core/design/crop.h"
#include "core/design/design_reader.h"
#include "core/run/piece_split.h"
#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"
#include "support/bench_designs.h"
#include "support/design_writer.h"

namespace loomgate {
namespace {

// Each benchmark times one stage on its own, on a design that is made once and kept for the
// process, with default settings. Planning crops every piece of the split and generates its plan
// with one colour-replace list, built from the whole design for the format. The conversion and
// writing benchmarks first run the earlier stages outside the timed loop, so each loop measures
// only its own stage. Each piece's rectangle travels with its plan in PlannedPiece, because
// conversion needs the piece's size and neighbours.
constexpr double kCrossSize = 3.0;

const testsupport::CountedDesign& Large() {
    static const testsupport::CountedDesign large = testsupport::MakeLargeBenchDesign();
    return large;
}

const TSettingsCore& Settings() {
    // Default-constructed settings supply the hoop size for the split and all other options for
    // planning and conversion.
    static const TSettingsCore settings;
    return settings;
}

// Recomputed on each call, so PlanAllPieces and the pieces counter get the same split from the
// same inputs.
PieceSplit Split() {
    const cscFile& design = Large().design;
    return SplitIntoPieces(design.width, design.height, Settings().FMachineFrameSizeX,
                           Settings().FMachineFrameSizeY, kCrossSize, false);
}

struct PlannedPiece {
    PieceRect rect;
    GeneratedStitchPlan generated;
};

// Every piece cropped and planned as the whole run does it, without a preview.
std::vector<PlannedPiece> PlanAllPieces(TStitchFileFormat format,
                                        const ColorReplaceEntries& replaceList) {
    const testsupport::CountedDesign& large = Large();
    std::vector<PlannedPiece> planned;
    for (const PieceRect& rect : Split().pieces) {
        // Each piece is cropped from the full design at its rectangle before planning, but the
        // replace list stays the one built from the whole design.
        const cscFile piece = CropCsc(large.design, rect.X, rect.Y, rect.W, rect.H);
        const StitchPlanContext context{piece,      large.model, Settings(), format, false,
                                        kCrossSize, replaceList, nullptr,    {}};
        planned.push_back({rect, GenerateStitchPlan(context)});
    }
    return planned;
}

ColorReplaceEntries ReplaceList(TStitchFileFormat format) {
    ColorReplaceEntries replaceList;
    CreateColorReplaceList(Large().design, Large().model, format, replaceList);
    return replaceList;
}

void ConvertAll(std::vector<PlannedPiece>& planned, TStitchFileFormat format) {
    for (PlannedPiece& p : planned) {
        const ConversionSettings conversion = MakeConversionSettings(
            Settings(), format, kCrossSize, p.rect.W, p.rect.H, false, p.rect.neighbors);
        // Plans are converted in place, each with settings built from its own width, height and
        // neighbours; the return value is kept from being optimised away.
        benchmark::DoNotOptimize(ConvertStitchPlan(p.generated.plan, conversion));
    }
}

void BM_ReadDesign(benchmark::State& state) {
    // The file bytes are made once, so only parsing is timed; each iteration reads into a new
    // model and picture set.
    const std::vector<std::uint8_t> bytes = testsupport::WriteDesignBytes(Large().design);
    for (auto _ : state) {
        TStitch model;
        DesignPictures pictures;
        const cscFile design = ReadDesignBytes(bytes, model, pictures);
        benchmark::DoNotOptimize(design.width);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_ReadDesign)->Unit(benchmark::kMillisecond);

void BM_PlanAllPieces(benchmark::State& state) {
    const ColorReplaceEntries replaceList = ReplaceList(sffPES);
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<PlannedPiece> planned = PlanAllPieces(sffPES, replaceList);
        // Reset on each pass, so the counter holds the line total of one planning of all pieces.
        lines = 0;
        for (const PlannedPiece& p : planned) lines += p.generated.plan.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["pieces"] = static_cast<double>(Split().pieces.size());
    state.counters["plan_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_PlanAllPieces)->Unit(benchmark::kMillisecond);

void BM_ConvertAllPieces(benchmark::State& state) {
    const ColorReplaceEntries replaceList = ReplaceList(sffPES);
    const std::vector<PlannedPiece> generated = PlanAllPieces(sffPES, replaceList);
    for (auto _ : state) {
        // The copy is left out of the timing because conversion changes the plans it is given;
        // pausing and resuming on every iteration adds some overhead of its own.
        state.PauseTiming();
        std::vector<PlannedPiece> planned = generated;
        state.ResumeTiming();
        ConvertAll(planned, sffPES);
        benchmark::DoNotOptimize(planned.data());
    }
}
BENCHMARK(BM_ConvertAllPieces)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> WriteBytes(const PlannedPiece& p, TStitchFileFormat format) {
    const StitchPlan& plan = p.generated.plan;
    const StitchColorList& colors = p.generated.StitchColorsFinallyUsed;
    // JEF takes a default JefDateTime, and every format other than JEF and VP3 is written as PES.
    switch (format) {
        case sffJEF: return WriteJefFile(plan, colors, JefDateTime{});
        case sffVP3: return WriteVp3File(plan, colors);
        default: break;
    }
    return WritePesFile(plan, colors);
}

void BM_WriteAllPieces(benchmark::State& state, TStitchFileFormat format) {
    const ColorReplaceEntries replaceList = ReplaceList(format);
    // Plans are generated and converted once here, so the loop times only writing the already
    // converted plans into memory.
    std::vector<PlannedPiece> planned = PlanAllPieces(format, replaceList);
    ConvertAll(planned, format);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const PlannedPiece& p : planned) bytes += WriteBytes(p, format).size();
        benchmark::DoNotOptimize(bytes);
    }
    // Uses the byte total of the last pass times the number of iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["out_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK_CAPTURE(BM_WriteAllPieces, pes, sffPES)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteAllPieces, jef, sffJEF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteAllPieces, vp3, sffVP3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loomgate

BENCHMARK_MAIN();
