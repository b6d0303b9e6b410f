#include "core/run/generation_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/convert/color_matching.h"
#include "core/convert/color_translation_doc.h"
#include "core/convert/stitch_plan_driver.h"
#include "core/design/crop.h"
#include "core/util/atomic_file.h"
#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"

namespace loomgate {

namespace {

const char* StitchExtension(TStitchFileFormat format) {
    switch (format) {
        case sffPES: return ".pes";
        case sffJEF: return ".jef";
        case sffVP3: return ".vp3";
    }
    return ".pes";
}

const char* DocSuffix(TStitchFileFormat format) {
    switch (format) {
        case sffPES: return "_pes.txt";
        case sffJEF: return "_jef.txt";
        case sffVP3: return "_vp3.txt";
    }
    return "_pes.txt";
}

bool HasColorDoc(TStitchFileFormat format) { return format != sffVP3; }

void RemoveIfPresent(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::vector<std::uint8_t> WriteStitchFile(const StitchPlanResult& plan, TStitchFileFormat format,
                                          const JefDateTime& jefDate) {
    switch (format) {
        case sffJEF: return WriteJefFile(plan.plan, plan.StitchColorsFinallyUsed, jefDate);
        case sffVP3: return WriteVp3File(plan.plan, plan.StitchColorsFinallyUsed);
        case sffPES: break;
    }
    return WritePesFile(plan.plan, plan.StitchColorsFinallyUsed);
}

std::string PlanText(const StitchPlan& plan) {
    std::string text;
    for (const PlanLine& line : plan) {
        text += RenderPlanLine(line);
        text += '\n';
    }
    return text;
}

// The files of one piece: stitch file, colour document (a stale one removed for VP3),
// preview picture and, on request, the plan as text.
void SaveStitchPlan(const StitchPlanResult& plan, const PieceFileNames& names,
                    const GenerationRequest& request, const GenerationHooks& hooks) {
    SaveFileAtomically(names.stitchFile, WriteStitchFile(plan, request.format, request.jefDate));
    if (HasColorDoc(request.format)) {
        WriteColorTranslationDoc(names.colorDoc, names.stitchFile, plan.StitchColorsFinallyUsed,
                                 request.format);
    } else {
        RemoveIfPresent(names.colorDoc);
    }
    if (hooks.savePreview) hooks.savePreview(names.preview);
    if (request.dumpPlan) SaveFileAtomically(names.planDump, PlanText(plan.plan));
}

// A piece with nothing of the design to sew writes nothing; files of its names from an
// earlier run would describe another design and go.
void RemovePieceFiles(const PieceFileNames& names) {
    RemoveIfPresent(names.stitchFile);
    RemoveIfPresent(names.colorDoc);
    RemoveIfPresent(names.preview);
    RemoveIfPresent(names.planDump);
}

std::string OutputBase(const GenerationRequest& request) {
    const std::string stem = StripExtension(FileNamePart(request.designPath));
    std::filesystem::path folder = request.outputDir.empty()
                                       ? std::filesystem::path(request.designPath).parent_path()
                                       : std::filesystem::path(request.outputDir);
    return (folder / stem).string();
}

std::string ResultText(int written, const std::string& base, int total, TStitchFileFormat format) {
    std::string text = std::to_string(written) + " file(s) saved: " + "\n" +
                       FileNamePart(base + PiecePlaceholder(total) + StitchExtension(format));
    if (HasColorDoc(format)) text += "\n(and color translation doc)";
    return text;
}

}  // namespace

CrossSizeLimits GetCrossSizeLimits(const cscFile& design, const TStitch& /*model*/) {
    CrossSizeLimits limits;
    bool similar = false;
    for (std::int16_t v : design.QuarterStitchesPixels.values()) {
        if (v != -1 && design.Colors.count(v) != 0) {
            similar = true;
            break;
        }
    }
    // Knots carry alpha 0xFF and never match the background (alpha 0): every knot counts.
    if (!design.frenchKnots.empty()) similar = true;
    limits.quarterStitchesOrSimilar = similar;
    limits.min = similar ? 3.0 : 1.5;
    limits.max = 5.0;
    return limits;
}

double DefaultCrossSize(const cscFile& design, const CrossSizeLimits& limits) {
    const double grid = std::isnan(design.designGrid) ? 0.0 : design.designGrid;
    return std::clamp(grid, limits.min, limits.max);
}

PieceFileNames GetPieceFileNames(const std::string& patternName, TStitchFileFormat format) {
    const std::string stem = StripExtension(patternName);
    PieceFileNames names;
    names.stitchFile = stem + StitchExtension(format);
    names.colorDoc = stem + DocSuffix(format);
    names.preview = stem + "_Preview.png";
    names.planDump = stem + "_plan.txt";
    return names;
}

PlanCounts CountPlanLines(const StitchPlan& plan) {
    PlanCounts counts;
    for (const PlanLine& line : plan) {
        switch (line.op) {
            case PlanOp::Stitch: ++counts.stitches; break;
            case PlanOp::Jump: ++counts.jumps; break;
            case PlanOp::Trim: ++counts.trims; break;
            case PlanOp::ColorChange: ++counts.colorChanges; break;
            default: break;
        }
    }
    return counts;
}

GenerationResult GenerateStitchFiles(const GenerationRequest& request,
                                     const GenerationHooks& hooks) {
    if (request.model.fUsedColors > kMaxStitchFileColors) throw GenerationError(kTooManyColors);

    ColorReplaceEntries replaceList;
    CreateColorReplaceList(request.design, request.model, request.format, replaceList);

    const PieceSplit split = SplitIntoPieces(
        request.design.width, request.design.height, request.settings.FMachineFrameSizeX,
        request.settings.FMachineFrameSizeY, request.usedCrossSize, request.rotateLeft);
    const std::string base = OutputBase(request);
    if (!request.outputDir.empty()) std::filesystem::create_directories(request.outputDir);

    GenerationResult result;
    result.total = split.total();
    for (const PieceRect& rect : split.pieces) {
        if (hooks.pieceStarted) hooks.pieceStarted(rect.index, result.total);
        const cscFile piece = CropCsc(request.design, rect.X, rect.Y, rect.W, rect.H);
        if (hooks.preview) {
            hooks.preview->ImagePreviewSetSize(rect.W, rect.H, request.rotateLeft,
                                               request.model.BackGroundColor);
        }
        const StitchPlanContext context{piece,          request.model,      request.settings,
                                        request.format, request.rotateLeft, request.usedCrossSize,
                                        replaceList,    hooks.preview,      hooks.progress,
                                        hooks.showError};
        const StitchPlanResult plan = CreateStitchPlan(context, rect.neighbors);

        PieceReport report;
        report.rect = rect;
        const PieceFileNames names =
            GetPieceFileNames(PieceFileName(base, rect.index, result.total), request.format);
        report.stitchFile = names.stitchFile;
        report.counts = CountPlanLines(plan.plan);
        report.size = plan.size;
        if (plan.sewsDesign) {
            SaveStitchPlan(plan, names, request, hooks);
            report.written = true;
            ++result.written;
        } else {
            RemovePieceFiles(names);
        }
        result.pieces.push_back(report);

        if (hooks.stopRequested && hooks.stopRequested()) {
            result.stopped = true;
            return result;
        }
    }
    result.resultText = ResultText(result.written, base, result.total, request.format);
    return result;
}

}  // namespace loomgate
