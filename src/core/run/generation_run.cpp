#include "core/run/generation_run.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <limits>
#include <optional>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "core/convert/color_matching.h"
#include "core/convert/color_translation_doc.h"
#include "core/convert/plan_conversion.h"
#include "core/convert/stitch_plan_driver.h"
#include "core/design/crop.h"
#include "core/plan/cross_motifs.h"
#include "core/plan/preview_recording.h"
#include "core/settings/recent_list.h"
#include "core/util/atomic_file.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

const char* StitchExtension(TStitchFileFormat format) { return GetStitchFormat(format).extension; }

bool HasColorDoc(TStitchFileFormat format) {
    return GetStitchFormat(format).colorDoc != ColorDoc::None;
}

// Removes a file of ours that is out of date; a folder of that name is the user's and stays.
void RemoveIfPresent(const std::string& path) {
    if (path.empty()) return;  // a name the format does not have
    const std::filesystem::path file = PathFromText(path);
    std::error_code ignored;
    if (std::filesystem::symlink_status(file, ignored).type() !=
        std::filesystem::file_type::directory)
        std::filesystem::remove(file, ignored);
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
// preview picture and, on request, the plan as text. All are written under temporary names
// first and renamed into place only when every one is complete.
void SaveStitchPlan(const StitchPlanResult& plan, const PieceFileNames& names,
                    const GenerationRequest& request, const PreviewWriter& writePreview,
                    TemporaryFiles* temporaryFiles, TemporaryNames& temporaryNames) {
    const StitchFormat& format = GetStitchFormat(request.format);
    const StitchFileOptions options{request.jefDate, request.settings.FPecThumbnails,
                                    StripExtension(FileNamePart(names.stitchFile))};
    const std::vector<std::uint8_t> stitchBytes =
        format.write(plan.plan, plan.StitchColorsFinallyUsed, options);
    std::vector<std::unique_ptr<StagedFile>> staged;
    auto stage = [&](const std::string& target, const void* data, std::size_t size) {
        staged.push_back(
            std::make_unique<StagedFile>(PathFromText(target), temporaryFiles, &temporaryNames));
        staged.back()->write(data, size);
        staged.back()->finish();
    };
    stage(names.stitchFile, stitchBytes.data(), stitchBytes.size());
    if (format.writeThreadFile) {
        const std::vector<std::uint8_t> threadBytes =
            format.writeThreadFile(plan.plan, plan.StitchColorsFinallyUsed, options);
        stage(names.threadFile, threadBytes.data(), threadBytes.size());
    }
    if (HasColorDoc(request.format)) {
        const std::string doc = BuildColorTranslationDoc(
            names.stitchFile, plan.StitchColorsFinallyUsed, request.format);
        stage(names.colorDoc, doc.data(), doc.size());
    }
    bool noPreview = false;
    if (writePreview) {
        staged.push_back(std::make_unique<StagedFile>(PathFromText(names.preview), temporaryFiles,
                                                      &temporaryNames));
        if (writePreview(staged.back()->sink())) {
            staged.back()->finish();
        } else {
            staged.pop_back();  // removes the temporary file
            noPreview = true;
        }
    }
    if (request.dumpPlan) {
        const std::string text = PlanText(plan.plan);
        stage(names.planDump, text.data(), text.size());
    }

    // A folder in the way would stop the renames half-way; it is found before any of them.
    for (const auto& file : staged) {
        std::error_code ec;
        if (std::filesystem::symlink_status(file->target(), ec).type() ==
            std::filesystem::file_type::directory) {
            throw FileSaveError(
                CannotSaveMessage(file->target(), std::make_error_code(std::errc::is_a_directory)));
        }
    }
    std::unique_lock<std::recursive_mutex> hold;
    if (temporaryFiles) hold = temporaryFiles->hold();
    for (const auto& file : staged) file->commit();
    if (!HasColorDoc(request.format)) RemoveIfPresent(names.colorDoc);
    if (noPreview) RemoveIfPresent(names.preview);
}

// A piece with nothing of the design to sew writes nothing; files of its names that this run
// would have written (an earlier run's, describing another design) go. A name this run does not
// write (a preview without previews, a plan without plans) is not ours to remove.
void RemovePieceFiles(const PieceFileNames& names, const GenerationRequest& request,
                      bool writesPreview) {
    RemoveIfPresent(names.stitchFile);
    RemoveIfPresent(names.threadFile);
    RemoveIfPresent(names.colorDoc);
    if (writesPreview) RemoveIfPresent(names.preview);
    if (request.dumpPlan) RemoveIfPresent(names.planDump);
}

std::filesystem::path OutputFolder(const GenerationRequest& request) {
    return request.outputDir.empty() ? PathFromText(request.designPath).parent_path()
                                     : PathFromText(request.outputDir);
}

std::string OutputBase(const GenerationRequest& request) {
    const std::string stem = StripExtension(FileNamePart(request.designPath));
    return PathText(OutputFolder(request) / PathFromText(stem));
}

// The longest file name the folder (or, while it does not exist yet, its nearest existing
// parent) can hold, in bytes.
std::size_t NameMax(std::filesystem::path folder) {
    constexpr std::size_t kDefault = 255;
#if defined(__unix__) || defined(__APPLE__)
    if (folder.empty()) folder = ".";
    std::error_code ec;
    while (!std::filesystem::is_directory(folder, ec) && folder.has_relative_path()) {
        folder = folder.parent_path();
        if (folder.empty()) folder = ".";
    }
    errno = 0;
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (max > 0) return static_cast<std::size_t>(max);
#else
    (void)folder;
#endif
    return kDefault;
}

std::filesystem::path NormalForm(const std::filesystem::path& p) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(p, ignored);
    return (absolute.empty() ? p : absolute).lexically_normal();
}

// Whether writing (or removing) `output` would touch the design file itself: the same file
// where both exist, or the same path in normal form (`designNormal` is the design's). A symbolic
// link at `output` is replaced, not followed, and so never counts.
bool IsDesignFile(const std::filesystem::path& output, const std::filesystem::path& design,
                  const std::filesystem::path& designNormal) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(output, ec);
    if (status.type() == std::filesystem::file_type::symlink) return false;
    if (std::filesystem::exists(status) && std::filesystem::equivalent(output, design, ec) && !ec)
        return true;
    return NormalForm(output) == designNormal;
}

// A name the run writes (`written`) must fit the folder; none it writes or removes may be the
// design file.
void CheckOutputName(const std::string& name, bool written, std::size_t nameMax,
                     const std::filesystem::path& design,
                     const std::filesystem::path& designNormal) {
    const std::string part = FileNamePart(name);
    if (written && part.size() > nameMax) {
        throw GenerationError(std::string(kNameTooLongText) + ": \"" + part + "\" (" +
                              std::to_string(part.size()) + " bytes, at most " +
                              std::to_string(nameMax) + ")");
    }
    if (IsDesignFile(PathFromText(name), design, designNormal)) {
        throw GenerationError(std::string(kOutputIsDesignText) + " \"" + name + "\" itself");
    }
}

// Whether the run writes preview pictures.
bool WritesPreviews(const GenerationHooks& hooks) {
    return hooks.writePreview || hooks.takePreview || (hooks.previewAhead && hooks.startJob);
}

// Every name the run will write or remove, checked before anything is written: the names it
// writes must fit the folder, and none may be the design file.
void CheckOutputNames(const GenerationRequest& request, const GenerationHooks& hooks,
                      const std::vector<PieceFileNames>& all) {
    const std::size_t nameMax = NameMax(OutputFolder(request));
    const std::filesystem::path design = PathFromText(request.designPath);
    const std::filesystem::path designNormal = NormalForm(design);
    for (const PieceFileNames& names : all) {
        for (const std::string* name : {&names.stitchFile, &names.threadFile, &names.colorDoc,
                                        &names.preview, &names.planDump}) {
            if (name->empty()) continue;  // a name the format does not have
            const bool written = (name != &names.preview || WritesPreviews(hooks)) &&
                                 (name != &names.planDump || request.dumpPlan) &&
                                 (name != &names.colorDoc || HasColorDoc(request.format));
            CheckOutputName(*name, written, nameMax, design, designNormal);
        }
    }
    if (request.worksheet)
        CheckOutputName(WorksheetFileName(request), true, nameMax, design, designNormal);
}

void CreateOutputFolder(const GenerationRequest& request) {
    if (request.outputDir.empty()) return;
    const std::filesystem::path folder = PathFromText(request.outputDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && !std::filesystem::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        throw GenerationError(std::string(kCannotCreateOutputFolderText) + " \"" +
                              request.outputDir + "\": " + ec.message());
    }
}

// One piece's crop, plan and numbers. The drawing calls and progress reports go to `preview` and
// `progress` as the plan is made; the run sizes the picture first.
struct PlannedPiece {
    std::shared_ptr<const StitchPlanResult> plan;
    PieceNumbers numbers;
    PreviewRecording recording;  // of a piece planned ahead
    std::exception_ptr failure;  // thrown while planning
    // Drawn ahead: the picture, the calls drawn (all, or up to the one that failed) and the
    // failure's message.
    std::unique_ptr<AheadPreview> drawn;
    std::size_t drawnCalls = std::numeric_limits<std::size_t>::max();
    std::string drawFailure;
};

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

// The pieces planned ahead of the one being drawn and saved, each as a job the hooks start on
// another thread, at most `ahead` at once. What a piece tells the preview and the progress bar is
// recorded and told again when its turn comes, so the reports are the same as when each piece is
// planned in turn. With `draw`, a piece is also drawn ahead once every piece before it is planned
// (its drawing starts from their last point): on its own job, or on a job started by the one that
// planned the last piece before it. Jobs not yet begun when the run ends are skipped; the run
// waits for the others.
class PiecesAhead {
  public:
    using Plan = std::function<void(std::size_t k, PlannedPiece& out)>;
    using Draw = std::function<void(std::size_t k, PreviewPoint start, PlannedPiece& piece)>;

    PiecesAhead(const std::function<void(std::function<void()>)>& startJob, std::size_t ahead,
                std::size_t count, Plan plan, Draw draw)
        : startJob_(startJob),
          ahead_(std::max<std::size_t>(ahead, 1)),
          plan_(std::move(plan)),
          draw_(std::move(draw)),
          slots_(count),
          starts_(count + 1) {}
    ~PiecesAhead() {
        std::unique_lock lock(mutex_);
        ended_ = true;
        changed_.wait(lock, [this] { return running_ == 0; });
    }
    PiecesAhead(const PiecesAhead&) = delete;
    PiecesAhead& operator=(const PiecesAhead&) = delete;

    // Piece k, once planned (and drawn); the pieces after it up to the bound are started on the
    // way.
    PlannedPiece take(std::size_t k) {
        while (started_ < slots_.size() && started_ < k + ahead_) start(started_++);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[k].done; });
        PlannedPiece piece = std::move(slots_[k].piece);
        slots_[k].piece = PlannedPiece{};
        return piece;
    }

  private:
    struct Slot {
        PlannedPiece piece;
        bool planned = false;
        bool done = false;
    };

    void start(std::size_t k) {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            startJob_([this, k] { planOne(k); });
        } catch (...) {
            std::lock_guard lock(mutex_);
            --running_;
            throw;
        }
    }

    void planOne(std::size_t k) {
        PlannedPiece piece;
        bool skip = false;
        {
            std::lock_guard lock(mutex_);
            skip = ended_;
        }
        if (!skip) {
            try {
                plan_(k, piece);
            } catch (...) {
                piece.failure = std::current_exception();
            }
        }
        std::vector<std::size_t> ready;  // planned earlier, drawable now
        bool drawNow = false;
        {
            std::lock_guard lock(mutex_);
            slots_[k].piece = std::move(piece);
            slots_[k].planned = true;
            if (draw_ && !skip) {
                // The pieces whose start is known now: every piece before them is planned.
                const std::size_t from = chained_;
                while (chained_ < slots_.size() && slots_[chained_].planned) {
                    starts_[chained_ + 1] =
                        slots_[chained_].piece.recording.lastPoint().value_or(starts_[chained_]);
                    ++chained_;
                }
                for (std::size_t i = from; i < chained_; ++i) {
                    if (i == k) {
                        drawNow = true;
                    } else {
                        ready.push_back(i);
                        ++running_;
                    }
                }
            } else {
                slots_[k].done = true;
            }
            if (!drawNow) {
                // The last touch: once running_ is 0 the run may end.
                --running_;
                changed_.notify_all();
            }
        }
        for (std::size_t i : ready) {
            try {
                startJob_([this, i] { drawOne(i); });
            } catch (...) {
                drawOne(i);
            }
        }
        if (drawNow) drawOne(k);
    }

    // Draws piece k (planned, its start known) and marks it done.
    void drawOne(std::size_t k) {
        bool skip = false;
        {
            std::lock_guard lock(mutex_);
            skip = ended_;
        }
        // Only this job touches the slot until it is done.
        if (!skip) draw_(k, starts_[k], slots_[k].piece);
        std::lock_guard lock(mutex_);
        slots_[k].done = true;
        --running_;
        changed_.notify_all();
    }

    const std::function<void(std::function<void()>)>& startJob_;
    const std::size_t ahead_;
    const Plan plan_;
    const Draw draw_;
    std::vector<Slot> slots_;
    std::vector<PreviewPoint> starts_;  // of piece i, known for i <= chained_
    std::size_t chained_ = 0;           // pieces [0, chained_) are planned
    std::size_t started_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    bool ended_ = false;
};

std::string ResultText(int written, const std::string& base, int total, TStitchFileFormat format) {
    std::string text = std::to_string(written) + " file(s) saved: " + "\n" +
                       FileNamePart(base + PiecePlaceholder(total) + StitchExtension(format));
    if (HasColorDoc(format)) text += "\n(and color translation doc)";
    return text;
}

}  // namespace

std::string GenerationFailureText(const std::string& message, const std::string& prefix) {
    return prefix + "\r\n" + message;
}

CrossSizeLimits GetCrossSizeLimits(const cscFile& design) {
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

std::string CrossSizeOutsideText(const std::string& what, double size,
                                 const CrossSizeLimits& limits) {
    const auto mm = [](double value) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", value);
        return std::string(buf);
    };
    return what + " " + mm(size) + " is outside " + mm(limits.min) + ".." + mm(limits.max) +
           " mm for this design" +
           (limits.quarterStitchesOrSimilar ? " (it has quarter stitches or French knots)" : "");
}

PieceFileNames GetPieceFileNames(const std::string& patternName, TStitchFileFormat format) {
    const std::string stem = StripExtension(patternName);
    PieceFileNames names;
    const StitchFormat& row = GetStitchFormat(format);
    names.stitchFile = stem + row.extension;
    if (row.threadFileExtension) names.threadFile = stem + row.threadFileExtension;
    if (row.colorDocSuffix) names.colorDoc = stem + row.colorDocSuffix;
    names.preview = stem + kPreviewFileSuffix;
    names.planDump = stem + "_plan.txt";
    return names;
}

void AddPieceReport(GenerationResult& result, const PieceReport& piece) {
    if (piece.written) {
        ++result.written;
        result.totals += piece.numbers.numbers;
    }
    result.pieces.push_back(piece);
}

bool SameFileSettings(const TSettingsCore& a, const TSettingsCore& b) {
    // Copies with the look and the memory of the window made equal: what is left makes files.
    const auto files = [](TSettingsCore s) {
        s.FLanguageCode.clear();
        s.FStyleLook.clear();
        s.FSmallColorTable = false;
        SetRecentDesigns(s, {});
        s.FUpdateCheckerLastDateTimeChecked = 0;
        // The worksheet's options: the stitch files are the same whatever they say.
        s.FPaperSize = PaperSize::A4;
        s.FWriteWorksheet = false;
        return s;
    };
    return files(a) == files(b);
}

DesignPointMm HoopCentre(const PieceReport& piece, double usedCrossSize, bool rotateLeft) {
    // The plan's sub-units: a quarter of a cell edge; its axes are the piece's, or turned left:
    // piece point (x, y) at plan point (y, 4 * width - x).
    const double perMm = SubUnitsPerCell / usedCrossSize;
    const double a = piece.start.x + piece.numbers.middle.x * perMm;
    const double b = piece.start.y + piece.numbers.middle.y * perMm;
    const double x = rotateLeft ? SubUnitsPerCell * piece.rect.W - b : a;
    const double y = rotateLeft ? a : b;
    return {(piece.rect.X + x / SubUnitsPerCell) * usedCrossSize,
            (piece.rect.Y + y / SubUnitsPerCell) * usedCrossSize};
}

std::string WorksheetFileName(const GenerationRequest& request) {
    return OutputBase(request) + "_Worksheet.pdf";
}

std::vector<SewnThread> ThreadsInSewingOrder(const GenerationResult& result) {
    std::vector<SewnThread> threads;
    for (const PieceReport& piece : result.pieces) {
        if (!piece.written) continue;
        for (const BlockNumbers& block : piece.numbers.blocks)
            threads.push_back({piece.rect.index, block.block, &block.color});
    }
    return threads;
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

    const PieceSplit split = SplitIntoPieces(
        request.design.width, request.design.height, request.settings.FMachineFrameSizeX,
        request.settings.FMachineFrameSizeY, request.usedCrossSize, request.rotateLeft,
        CuttingFrameDistanceMm(request.settings));
    const std::string base = OutputBase(request);
    std::vector<PieceFileNames> allNames;
    allNames.reserve(split.pieces.size());
    for (const PieceRect& rect : split.pieces) {
        allNames.push_back(
            GetPieceFileNames(PieceFileName(base, rect.index, split.total()), request.format));
    }
    CheckOutputNames(request, hooks, allNames);
    CreateOutputFolder(request);

    GenerationResult result;
    result.total = split.total();
    result.machineSpeed = EstimateMachineSpeed(request.settings.FMachineSpeed);
    const bool writesPreviews = WritesPreviews(hooks);
    // Saving runs behind the planning when there is a saver: a piece's files are written in
    // order, and the run ends only once the pieces before the end were saved.
    auto save = [&hooks](std::function<void()> job) {
        if (hooks.saver) {
            hooks.saver->queue(std::move(job));
        } else {
            job();
        }
    };
    // One source of temporary names for all the files of the run.
    TemporaryNames temporaryNames;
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
                PreviewWriter writePreview = planned.drawn       ? planned.drawn->take()
                                             : hooks.takePreview ? hooks.takePreview()
                                                                 : hooks.writePreview;
                save([plan, &names, &request, writePreview = std::move(writePreview),
                      temporaryFiles = hooks.temporaryFiles, &temporaryNames, &hooks, report] {
                    SaveStitchPlan(*plan, names, request, writePreview, temporaryFiles,
                                   temporaryNames);
                    if (hooks.pieceSaved) hooks.pieceSaved(report);
                });
            } else {
                save([&names, &request, writesPreviews, &hooks, report] {
                    RemovePieceFiles(names, request, writesPreviews);
                    if (hooks.pieceSaved) hooks.pieceSaved(report);
                });
            }
            AddPieceReport(result, report);

            if (hooks.stopRequested && hooks.stopRequested()) {
                if (hooks.saver) hooks.saver->wait();
                result.stopped = true;
                return result;
            }
        }
        if (hooks.saver) hooks.saver->wait();
    } catch (...) {
        // The pieces before the failing one are still saved; a failure in saving them came
        // first and is the one passed on.
        const std::exception_ptr failure = std::current_exception();
        if (hooks.saver) hooks.saver->wait();
        std::rethrow_exception(failure);
    }
    result.resultText = ResultText(result.written, base, result.total, request.format);
    return result;
}

}  // namespace loomgate
