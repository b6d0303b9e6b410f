#include "core/run/generation_run.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "core/convert/color_matching.h"
#include "core/convert/plan_conversion.h"
#include "core/convert/stitch_plan_driver.h"
#include "core/design/crop.h"
#include "core/plan/preview_recording.h"
#include "core/run/piece_files.h"
#include "core/run/pieces_ahead.h"
#include "core/util/atomic_file.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

// What the run matched once for the whole design: the machine's threads and, with a chart of
// the stitcher's own, its threads.
struct RunMatches {
    ColorReplaceEntries replaceList;
    ColorReplaceEntries chartMatches;
};

void PlanPiece(const GenerationRequest& request, const CropIndex& cropIndex,
               const RunMatches& matches, const PieceRect& rect, std::int32_t machineSpeed,
               PreviewSink* preview, std::function<void(int percent)> progress, PlannedPiece& out) {
    const cscFile piece = cropIndex.crop(rect.X, rect.Y, rect.W, rect.H);
    if (preview) {
        preview->ImagePreviewSetSize(rect.W, rect.H, request.rotateLeft,
                                     request.model.BackGroundColor);
    }
    const StitchPlanContext context{piece,
                                    request.model,
                                    request.settings,
                                    request.format,
                                    request.rotateLeft,
                                    request.usedCrossSize,
                                    matches.replaceList,
                                    preview,
                                    std::move(progress)};
    StitchPlanResult plan = CreateStitchPlan(context, rect.neighbors);
    AddThreadMatches(plan.StitchColorsFinallyUsed, request.format, request.threadChart,
                     matches.chartMatches);
    out.plan = std::make_shared<const StitchPlanResult>(std::move(plan));
    out.numbers = MeasurePiece(out.plan->plan, out.plan->StitchColorsFinallyUsed, machineSpeed);
}

// Whether the run writes preview pictures.
bool WritesPreviews(const GenerationHooks& hooks) {
    return hooks.writePreview || (hooks.previewAhead && hooks.startJob);
}

std::string ResultText(int written, const std::string& base, int total, TStitchFileFormat format) {
    std::string text =
        std::to_string(written) + " file(s) saved: " + "\n" +
        FileNamePart(base + PiecePlaceholder(total) + GetStitchFormat(format).extension);
    if (HasColorDoc(format)) text += "\n(and color translation doc)";
    return text;
}

}  // namespace

std::string GenerationFailureText(const std::string& message, const std::string& prefix) {
    return prefix + "\r\n" + message;
}

PieceSplit SplitForRun(std::int32_t designWidth, std::int32_t designHeight,
                       const TSettingsCore& settings, double crossSizeMm, bool rotateLeft) {
    return SplitIntoPieces(designWidth, designHeight, settings.FMachineFrameSizeX,
                           settings.FMachineFrameSizeY, crossSizeMm, rotateLeft,
                           CuttingFrameDistanceMm(settings));
}

GenerationResult GenerateStitchFiles(const GenerationRequest& request,
                                     const GenerationHooks& hooks) {
    if (request.model.fUsedColors > kMaxStitchFileColors) throw GenerationError(kTooManyColors);

    RunMatches matches;
    const ThreadMatching matching = request.settings.FThreadMatching;
    CreateColorReplaceList(request.design, request.model, request.format, matches.replaceList,
                           matching);
    if (request.threadChart) {
        matches.chartMatches = MatchChartThreads(CountDesignColors(request.design, request.model),
                                                 *request.threadChart, matching);
    }

    const PieceSplit split =
        SplitForRun(request.design.width, request.design.height, request.settings,
                    request.usedCrossSize, request.rotateLeft);
    const std::string base = OutputBase(request);
    std::vector<PieceFileNames> allNames;
    allNames.reserve(split.pieces.size());
    for (const PieceRect& rect : split.pieces) {
        allNames.push_back(
            GetPieceFileNames(PieceFileName(base, rect.index, split.total()), request.format));
    }
    CheckOutputNames(request, WritesPreviews(hooks), allNames);
    CreateOutputFolder(request);

    GenerationResult result;
    result.total = split.total();
    result.machineSpeed = EstimateMachineSpeed(request.settings.FMachineSpeed);
    const bool writesPreviews = WritesPreviews(hooks);
    // A stop, once asked for, holds for the rest of the run: asked before each piece's turn and
    // before each piece's files are begun.
    std::atomic<bool> stopping{false};
    const auto stopAsked = [&hooks, &stopping] {
        if (!stopping && hooks.stopRequested && hooks.stopRequested()) stopping = true;
        return stopping.load();
    };
    // One source of temporary names for all the files of the run.
    TemporaryNames temporaryNames;
    // Saving runs behind the planning when there is a saver: a piece's files are written in
    // order, and the run ends only once the pieces before the end were saved. After a stop, a
    // piece whose files are not begun yet is dropped (it is only in memory); the result holds
    // exactly the pieces saved.
    const auto save = [&](std::function<void()> files, PieceReport report) {
        std::function<void()> job = [&, files = std::move(files), report = std::move(report)] {
            if (stopAsked()) return;
            files();
            AddPieceReport(result, report);
            if (hooks.pieceSaved) hooks.pieceSaved(report);
        };
        if (hooks.saver) {
            hooks.saver->queue(std::move(job));
        } else {
            job();
        }
    };
    // Each piece cuts only the back stitches, Rhodes stitches and knots that can touch it.
    const CropIndex cropIndex(request.design);
    std::optional<PiecesAhead> ahead;
    if (hooks.startJob) {
        const bool records = hooks.preview || hooks.previewAhead;
        PiecesAhead::Draw draw;
        if (hooks.previewAhead) {
            draw = [&](std::size_t k, PreviewPoint start, PlannedPiece& piece) {
                if (piece.failure) return;  // the run ends at this piece
                piece.drawFailure = TrapGenerationFailure([&] {
                    piece.drawn = hooks.previewAhead(static_cast<int>(k), start);
                    if (!piece.drawn) return;
                    piece.recording.draw(*piece.drawn, piece.drawnCalls);
                    piece.drawn->drawingEnded();
                });
                if (piece.drawFailure.empty()) {
                    piece.drawnCalls = std::numeric_limits<std::size_t>::max();
                } else {
                    piece.drawn.reset();
                }
            };
        }
        ahead.emplace(
            hooks.startJob, static_cast<std::size_t>(std::max(hooks.planAhead, 1)),
            split.pieces.size(),
            [&, records](std::size_t k, PlannedPiece& out) {
                PreviewRecording& recording = out.recording;
                PlanPiece(request, cropIndex, matches, split.pieces[k], result.machineSpeed,
                          records ? &recording : nullptr,
                          hooks.progress ? std::function<void(int)>(
                                               [&recording](int p) { recording.progress(p); })
                                         : nullptr,
                          out);
            },
            std::move(draw));
    }
    try {
        for (const PieceRect& rect : split.pieces) {
            if (stopAsked()) break;
            if (hooks.pieceStarted) hooks.pieceStarted(rect.index, result.total);
            PlannedPiece planned;
            if (ahead) {
                planned = ahead->take(static_cast<std::size_t>(rect.index));
                // Told now as the plan told it: a failure of the picture or the progress bar
                // is the plan's failure, as it would have been while planning. A piece drawn
                // ahead tells the progress up to where its drawing failed, if it did.
                const bool drawnAhead = planned.drawn || !planned.drawFailure.empty();
                if (planned.drawn) planned.drawn->turnBegins();
                const std::string told = TrapGenerationFailure([&] {
                    planned.recording.replay(drawnAhead ? nullptr : hooks.preview, hooks.progress,
                                             planned.drawnCalls);
                });
                if (!told.empty()) throw GenerationError(told);
                if (!planned.drawFailure.empty()) throw GenerationError(planned.drawFailure);
                if (planned.failure) std::rethrow_exception(planned.failure);
            } else {
                PlanPiece(request, cropIndex, matches, rect, result.machineSpeed, hooks.preview,
                          hooks.progress, planned);
            }
            const std::shared_ptr<const StitchPlanResult> plan = planned.plan;
            if (!plan->failure.empty()) throw GenerationError(plan->failure);

            PieceReport report;
            report.rect = rect;
            const PieceFileNames& names = allNames[static_cast<std::size_t>(rect.index)];
            report.stitchFile = names.stitchFile;
            report.threadFile = names.threadFile;
            if (HasColorDoc(request.format)) report.colorDoc = names.colorDoc;
            if (writesPreviews) report.preview = names.preview;
            report.numbers = std::move(planned.numbers);
            report.size = plan->size;
            report.written = plan->sewsDesign;
            report.start = plan->start;
            if (plan->sewsDesign) {
                PreviewWriter writePreview =
                    planned.drawn ? planned.drawn->take() : hooks.writePreview;
                save(
                    [plan, &names, &request, writePreview = std::move(writePreview),
                     temporaryFiles = hooks.temporaryFiles, &temporaryNames] {
                        SaveStitchPlan(*plan, names, request, writePreview, temporaryFiles,
                                       temporaryNames);
                    },
                    std::move(report));
            } else {
                save([&names, &request,
                      writesPreviews] { RemovePieceFiles(names, request, writesPreviews); },
                     std::move(report));
            }
        }
        if (stopping) ahead.reset();  // the pieces ahead not begun are not planned
        if (hooks.saver) hooks.saver->wait();
    } catch (...) {
        // The pieces before the failing one are still saved; a failure in saving them came
        // first and is the one passed on.
        std::exception_ptr failure = std::current_exception();
        if (hooks.saver) {
            try {
                hooks.saver->wait();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // Pieces are saved in order: the first one not saved is the one the run failed at.
        if (hooks.pieceFailed && result.pieces.size() < allNames.size())
            hooks.pieceFailed(allNames[result.pieces.size()].stitchFile);
        std::rethrow_exception(failure);
    }
    if (stopping) {
        result.stopped = true;
        return result;
    }
    result.resultText = ResultText(result.written, base, result.total, request.format);
    return result;
}

}  // namespace loomgate
