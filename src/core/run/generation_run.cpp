#include "core/run/generation_run.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <cerrno>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "core/convert/color_matching.h"
#include "core/convert/color_translation_doc.h"
#include "core/convert/plan_conversion.h"
#include "core/convert/stitch_plan_driver.h"
#include "core/design/crop.h"
#include "core/util/atomic_file.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

const char* StitchExtension(TStitchFileFormat format) { return GetStitchFormat(format).extension; }

bool HasColorDoc(TStitchFileFormat format) { return GetStitchFormat(format).writesColorDoc; }

// Removes a file of ours that is out of date; a folder of that name is the user's and stays.
void RemoveIfPresent(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::symlink_status(path, ignored).type() !=
        std::filesystem::file_type::directory)
        std::filesystem::remove(path, ignored);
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
                    TemporaryFiles* temporaryFiles) {
    const std::vector<std::uint8_t> stitchBytes =
        GetStitchFormat(request.format)
            .write(plan.plan, plan.StitchColorsFinallyUsed,
                   StitchFileOptions{request.jefDate, request.settings.FPecThumbnails});
    std::vector<std::unique_ptr<StagedFile>> staged;
    auto stage = [&](const std::string& target, const void* data, std::size_t size) {
        staged.push_back(std::make_unique<StagedFile>(target, temporaryFiles));
        staged.back()->Write(data, size);
        staged.back()->Finish();
    };
    stage(names.stitchFile, stitchBytes.data(), stitchBytes.size());
    if (HasColorDoc(request.format)) {
        const std::string doc = BuildColorTranslationDoc(
            names.stitchFile, plan.StitchColorsFinallyUsed, request.format);
        stage(names.colorDoc, doc.data(), doc.size());
    }
    bool noPreview = false;
    if (writePreview) {
        staged.push_back(std::make_unique<StagedFile>(names.preview, temporaryFiles));
        if (writePreview(staged.back()->Sink())) {
            staged.back()->Finish();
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
    if (temporaryFiles) hold = temporaryFiles->Hold();
    for (const auto& file : staged) file->Commit();
    if (!HasColorDoc(request.format)) RemoveIfPresent(names.colorDoc);
    if (noPreview) RemoveIfPresent(names.preview);
}

// A piece with nothing of the design to sew writes nothing; files of its names that this run
// would have written (an earlier run's, describing another design) go. A name this run does not
// write (a preview without previews, a plan without plans) is not ours to remove.
void RemovePieceFiles(const PieceFileNames& names, const GenerationRequest& request,
                      bool writesPreview) {
    RemoveIfPresent(names.stitchFile);
    RemoveIfPresent(names.colorDoc);
    if (writesPreview) RemoveIfPresent(names.preview);
    if (request.dumpPlan) RemoveIfPresent(names.planDump);
}

std::filesystem::path OutputFolder(const GenerationRequest& request) {
    return request.outputDir.empty() ? std::filesystem::path(request.designPath).parent_path()
                                     : std::filesystem::path(request.outputDir);
}

std::string OutputBase(const GenerationRequest& request) {
    const std::string stem = StripExtension(FileNamePart(request.designPath));
    return (OutputFolder(request) / stem).string();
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

// Every name the run will write or remove, checked before anything is written: the names it
// writes must fit the folder, and none may be the design file.
void CheckOutputNames(const GenerationRequest& request, const GenerationHooks& hooks,
                      const std::vector<PieceFileNames>& all) {
    const std::size_t nameMax = NameMax(OutputFolder(request));
    const std::filesystem::path design(request.designPath);
    const std::filesystem::path designNormal = NormalForm(design);
    for (const PieceFileNames& names : all) {
        for (const std::string* name :
             {&names.stitchFile, &names.colorDoc, &names.preview, &names.planDump}) {
            const std::string part = FileNamePart(*name);
            const bool written =
                (name != &names.preview || hooks.writePreview || hooks.takePreview) &&
                (name != &names.planDump || request.dumpPlan) &&
                (name != &names.colorDoc || HasColorDoc(request.format));
            if (written && part.size() > nameMax) {
                throw GenerationError(std::string(kNameTooLongText) + ": \"" + part + "\" (" +
                                      std::to_string(part.size()) + " bytes, at most " +
                                      std::to_string(nameMax) + ")");
            }
            if (IsDesignFile(*name, design, designNormal)) {
                throw GenerationError(std::string(kOutputIsDesignText) + " \"" + *name +
                                      "\" itself");
            }
        }
    }
}

void CreateOutputFolder(const GenerationRequest& request) {
    if (request.outputDir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(request.outputDir, ec);
    if (!ec && !std::filesystem::is_directory(request.outputDir, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        throw GenerationError(std::string(kCannotCreateOutputFolderText) + " \"" +
                              request.outputDir + "\": " + ec.message());
    }
}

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

PieceFileNames GetPieceFileNames(const std::string& patternName, TStitchFileFormat format) {
    const std::string stem = StripExtension(patternName);
    PieceFileNames names;
    names.stitchFile = stem + StitchExtension(format);
    names.colorDoc = stem + GetStitchFormat(format).colorDocSuffix;
    names.preview = stem + "_Preview.png";
    names.planDump = stem + "_plan.txt";
    return names;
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

    ColorReplaceEntries replaceList;
    CreateColorReplaceList(request.design, request.model, request.format, replaceList);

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
    const bool writesPreviews = hooks.writePreview || hooks.takePreview;
    // Saving runs behind the planning when there is a saver: a piece's files are written in
    // order, and the run ends only once the pieces before the end were saved.
    auto save = [&hooks](std::function<void()> job) {
        if (hooks.saver) {
            hooks.saver->Queue(std::move(job));
        } else {
            job();
        }
    };
    // Each piece cuts only the back stitches, Rhodes stitches and knots that can touch it.
    const CropIndex cropIndex(request.design);
    try {
        for (const PieceRect& rect : split.pieces) {
            if (hooks.pieceStarted) hooks.pieceStarted(rect.index, result.total);
            const cscFile piece = cropIndex.Crop(rect.X, rect.Y, rect.W, rect.H);
            if (hooks.preview) {
                hooks.preview->ImagePreviewSetSize(rect.W, rect.H, request.rotateLeft,
                                                   request.model.BackGroundColor);
            }
            const StitchPlanContext context{
                piece,          request.model,      request.settings,
                request.format, request.rotateLeft, request.usedCrossSize,
                replaceList,    hooks.preview,      hooks.progress};
            auto plan =
                std::make_shared<const StitchPlanResult>(CreateStitchPlan(context, rect.neighbors));
            if (!plan->failure.empty()) throw GenerationError(plan->failure);

            PieceReport report;
            report.rect = rect;
            const PieceFileNames& names = allNames[static_cast<std::size_t>(rect.index)];
            report.stitchFile = names.stitchFile;
            if (HasColorDoc(request.format)) report.colorDoc = names.colorDoc;
            if (writesPreviews) report.preview = names.preview;
            report.numbers =
                MeasurePiece(plan->plan, plan->StitchColorsFinallyUsed, result.machineSpeed);
            report.size = plan->size;
            if (plan->sewsDesign) {
                PreviewWriter writePreview =
                    hooks.takePreview ? hooks.takePreview() : hooks.writePreview;
                save([plan, &names, &request, writePreview = std::move(writePreview),
                      temporaryFiles = hooks.temporaryFiles] {
                    SaveStitchPlan(*plan, names, request, writePreview, temporaryFiles);
                });
                report.written = true;
                ++result.written;
                result.totals += report.numbers.numbers;
            } else {
                const bool writesPreview = hooks.writePreview || hooks.takePreview;
                save([&names, &request, writesPreview] {
                    RemovePieceFiles(names, request, writesPreview);
                });
            }
            result.pieces.push_back(report);

            if (hooks.stopRequested && hooks.stopRequested()) {
                if (hooks.saver) hooks.saver->Wait();
                result.stopped = true;
                return result;
            }
        }
        if (hooks.saver) hooks.saver->Wait();
    } catch (...) {
        // The pieces before the failing one are still saved; a failure in saving them came
        // first and is the one passed on.
        const std::exception_ptr failure = std::current_exception();
        if (hooks.saver) hooks.saver->Wait();
        std::rethrow_exception(failure);
    }
    result.resultText = ResultText(result.written, base, result.total, request.format);
    return result;
}

}  // namespace loomgate
