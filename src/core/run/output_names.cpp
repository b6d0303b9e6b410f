/*
 * Works out the paths a run writes and checks them before anything is written. The output folder
 * is the explicit one or the design's own folder, and every name is the folder plus the design's
 * stem. CheckOutputNames runs over each piece's names and the worksheet's name, checking length
 * against the folder's name limit and refusing the design file. CreateOutputFolder runs only after
 * those checks pass.
 */
#include "core/run/output_names.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "core/run/generation_error.h"
#include "core/run/piece_split.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

std::filesystem::path OutputFolder(const GenerationRequest& request) {
    return request.outputDir.empty() ? PathFromText(request.designPath).parent_path()
                                     : PathFromText(request.outputDir);
}

// The longest file name the folder (or, while it does not exist yet, its nearest existing
// parent) can hold, in bytes.
std::size_t NameMax(std::filesystem::path folder) {
    // Used off Unix and macOS, and whenever pathconf gives no positive limit.
    constexpr std::size_t kDefault = 255;
#if defined(__unix__) || defined(__APPLE__)
    if (folder.empty()) folder = ".";
    std::error_code ec;
    // Climbs to the nearest existing directory; it stops at a root, which has no relative path
    // left.
    while (!std::filesystem::is_directory(folder, ec) && folder.has_relative_path()) {
        folder = folder.parent_path();
        if (folder.empty()) folder = ".";
    }
    errno = 0;
    // pathconf gives -1 both for "no limit" and for failure; either case falls back to the
    // default.
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (max > 0) return static_cast<std::size_t>(max);
#else
    (void)folder;
#endif
    return kDefault;
}

std::filesystem::path NormalForm(const std::filesystem::path& p) {
    std::error_code ignored;
    // If absolute fails, the given path is normalised as it stands.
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
    // equivalent needs both files to exist; an error from it never counts as a match.
    if (std::filesystem::exists(status) && std::filesystem::equivalent(output, design, ec) && !ec)
        return true;
    // Catches a design file that does not exist yet, or a different spelling such as
    // "d/../d/rose.csc".
    return NormalForm(output) == designNormal;
}

// A name the run writes (`written`) must fit the folder; none it writes or removes may be the
// design file.
void CheckOutputName(const std::string& name, bool written, std::size_t nameMax,
                     const std::filesystem::path& design,
                     const std::filesystem::path& designNormal) {
    // Only the file-name part is measured, in bytes of its text.
    const std::string part = FileNamePart(name);
    if (written && part.size() > nameMax) {
        throw GenerationError(std::string(kNameTooLongText) + ": \"" + part + "\" (" +
                              std::to_string(part.size()) + " bytes, at most " +
                              std::to_string(nameMax) + ")");
    }
    // Checked for written and unwritten names alike, since a name not written may still be
    // removed.
    if (IsDesignFile(PathFromText(name), design, designNormal)) {
        throw GenerationError(std::string(kOutputIsDesignText) + " \"" + name + "\" itself");
    }
}

}  // namespace

// The same design-file check for one name on its own, outside a run's full check.
void CheckNotTheDesignFile(const std::string& name, const std::string& designPath) {
    const std::filesystem::path design = PathFromText(designPath);
    if (IsDesignFile(PathFromText(name), design, NormalForm(design)))
        throw GenerationError(std::string(kOutputIsDesignText) + " \"" + name + "\" itself");
}

bool HasColorDoc(TStitchFileFormat format) {
    return GetStitchFormat(format).colorDoc != ColorDoc::None;
}

// With designPath "/x/rose.csc" and no outputDir, the base is "/x/rose".
std::string OutputBase(const GenerationRequest& request) {
    const std::string stem = StripExtension(FileNamePart(request.designPath));
    return PathText(OutputFolder(request) / PathFromText(stem));
}

void CheckOutputNames(const GenerationRequest& request, bool writesPreviews,
                      const std::vector<PieceFileNames>& all) {
    // One limit serves every name, taken before the folder is created.
    const std::size_t nameMax = NameMax(OutputFolder(request));
    const std::filesystem::path design = PathFromText(request.designPath);
    const std::filesystem::path designNormal = NormalForm(design);
    for (const PieceFileNames& names : all) {
        for (const std::string* name : {&names.stitchFile, &names.threadFile, &names.colorDoc,
                                        &names.preview, &names.planDump}) {
            if (name->empty()) continue;  // a name the format does not have
            // A name is written unless it is a preview the run does not write, a plan dump not
            // asked for, or a colour document the format lacks.
            const bool written = (name != &names.preview || writesPreviews) &&
                                 (name != &names.planDump || request.dumpPlan) &&
                                 (name != &names.colorDoc || HasColorDoc(request.format));
            CheckOutputName(*name, written, nameMax, design, designNormal);
        }
    }
    // The worksheet is written later, but its name is checked now, so that a bad name stops the
    // run before any piece.
    if (request.worksheet)
        CheckOutputName(WorksheetFileName(request), true, nameMax, design, designNormal);
}

void CreateOutputFolder(const GenerationRequest& request) {
    // With no output folder given, the design's folder is used as it is and nothing is created.
    if (request.outputDir.empty()) return;
    const std::filesystem::path folder = PathFromText(request.outputDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // If the path exists as something other than a folder, that is reported as not_a_directory.
    if (!ec && !std::filesystem::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        throw GenerationError(std::string(kCannotCreateOutputFolderText) + " \"" +
                              request.outputDir + "\": " + ec.message());
    }
}

// Every name shares the pattern's stem. Preview and plan-dump names are always made, and callers
// decide whether those files are written.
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

// For "/x/rose.csc" this gives "/x/rose_Worksheet.pdf".
std::string WorksheetFileName(const GenerationRequest& request) {
    return OutputBase(request) + "_Worksheet.pdf";
}

}  // namespace loomgate
