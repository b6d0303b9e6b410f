// Fuzzes a whole generation on a fuzzed design: read, colour table and counts, split into
// hoop pieces, then per format and piece crop, plan, convert (with or without the frame and lock
// stitches) and write every format (PES and PEC with or without thumbnail pictures) into memory and
// measure the piece, as the generation run does on disk. Designs above 64 x 64 cells are skipped so
// each input stays fast. A design the reader and the colour count accept must plan, convert and
// write without a reported failure.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/convert/color_matching.h"
#include "core/convert/plan_conversion.h"
#include "core/convert/stitch_plan_driver.h"
#include "core/design/color_usage.h"
#include "core/design/crop.h"
#include "core/design/design_reader.h"
#include "core/run/generation_run.h"
#include "core/run/piece_split.h"
#include "core/run/run_numbers.h"
#include "core/settings/settings_core.h"
#include "core/writers/stitch_formats.h"
#include "core/writers/write_error.h"

namespace {

using namespace loomgate;

constexpr std::int32_t kMaxSide = 64;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_pipeline: %s %s\n", what, detail.c_str());
    std::abort();
}

// The stitch file and, for a format that has one, the thread file beside it.
std::vector<std::uint8_t> WriteFile(TStitchFileFormat format, const StitchPlanResult& result,
                                    const TSettingsCore& settings) {
    const StitchFormat& row = GetStitchFormat(format);
    const StitchFileOptions options{JefDateTime{2025, 1, 31, 14, 5, 9}, settings.FPecThumbnails,
                                    "fuzz"};
    if (row.writeThreadFile &&
        row.writeThreadFile(result.plan, result.StitchColorsFinallyUsed, options).empty())
        Fail("a thread file writer gave no bytes");
    return row.write(result.plan, result.StitchColorsFinallyUsed, options);
}

void GenerateFormat(const cscFile& design, const TStitch& model, const TSettingsCore& settings,
                    TStitchFileFormat format, bool rotateLeft) {
    ColorReplaceEntries replaceList;
    CreateColorReplaceList(design, model, format, replaceList);
    const double crossSize = 3.0;
    const PieceSplit split =
        SplitForRun(design.width, design.height, settings, crossSize, rotateLeft);
    for (const PieceRect& piece : split.pieces) {
        const cscFile cut = CropCsc(design, piece.X, piece.Y, piece.W, piece.H);
        const StitchPlanContext ctx{.design = cut,
                                    .model = model,
                                    .settings = settings,
                                    .format = format,
                                    .rotateLeft = rotateLeft,
                                    .usedCrossSize = crossSize,
                                    .ColorReplaceList = replaceList,
                                    .preview = nullptr,
                                    .progress = {}};
        const StitchPlanResult result = CreateStitchPlan(ctx, piece.neighbors);
        if (!result.generated || !result.converted || !result.failure.empty())
            Fail("the plan reported a failure:", result.failure);
        if (!result.sewsDesign) continue;  // the run writes no files for such a piece
        try {
            const std::vector<std::uint8_t> bytes = WriteFile(format, result, settings);
            if (bytes.empty()) Fail("a writer gave no bytes");
            const PieceNumbers numbers =
                MeasurePiece(result.plan, result.StitchColorsFinallyUsed, settings.FMachineSpeed);
            if (numbers.blocks.size() != result.StitchColorsFinallyUsed.size())
                Fail("the numbers of a piece count another number of colour blocks");
        } catch (const WriteError& e) {
            Fail("a writer refused a converted plan:", e.what());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TStitch model;
    DesignPictures pictures;
    cscFile design;
    try {
        design = ReadDesignBytes(std::span<const std::uint8_t>(data, size), model, pictures);
    } catch (const DesignReadError&) {
        return 0;
    }
    if (design.width > kMaxSide || design.height > kMaxSide) return 0;
    BuildColorTable(design, model);
    ColorSymbolList list;
    try {
        CountColorUsage(design, model, list);
    } catch (const ColorLookupError&) {
        return 0;
    }
    if (model.fUsedColors > kMaxStitchFileColors) return 0;  // the run refuses such a design
    // A small hoop, so that even these small designs are split into several pieces.
    TSettingsCore settings;
    settings.FMachineFrameSizeX = 60.0;
    settings.FMachineFrameSizeY = 75.0;
    settings.FAddFrameAround = (size & 1) != 0;
    const bool rotateLeft = (size & 2) != 0;
    settings.FTieStitches = (size & 4) != 0;
    settings.FPecThumbnails = (size & 8) != 0;
    for (const StitchFormat& row : StitchFormats())
        GenerateFormat(design, model, settings, row.format, rotateLeft);
    return 0;
}
