#include "core/run/piece_files.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/convert/color_translation_doc.h"
#include "core/util/file_names.h"
#include "core/util/file_save_error.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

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

}  // namespace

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

}  // namespace loomgate
