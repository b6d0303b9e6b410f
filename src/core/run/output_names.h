// The names of a run's files, and the checks made on them before anything is written.
#pragma once

#include <string>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/run/generation_request.h"

namespace loomgate {

// The start of the refusals a run makes before it writes anything.
inline constexpr const char* kNameTooLongText = "File name too long for the output folder";
inline constexpr const char* kOutputIsDesignText = "The output would replace the design file";
inline constexpr const char* kCannotCreateOutputFolderText = "Cannot create the output folder";

// The names of one piece's files, from its ".pes" pattern name.
struct PieceFileNames {
    std::string stitchFile;  // ".pes", ".jef", ".vp3", ".dst", ".exp", ".xxx" or ".pec"
    std::string threadFile;  // ".inf" for EXP; empty for the other formats
    std::string colorDoc;    // "_pes.txt" ... by the format; empty for a format without one
    std::string preview;     // "_Preview.png"
    std::string planDump;    // "_plan.txt" beside the stitch file
};
// The end of a preview picture's name ("rose_Preview.png").
inline constexpr char kPreviewFileSuffix[] = "_Preview.png";

PieceFileNames GetPieceFileNames(const std::string& patternName, TStitchFileFormat format);

// "NAME_Worksheet.pdf" in the run's output folder (the design's own when none is given).
std::string WorksheetFileName(const GenerationRequest& request);

// The output folder (the design's own when none is given) and the design's file name up to its
// last ".": what the pieces' names begin with.
std::string OutputBase(const GenerationRequest& request);

// Whether the format writes a colour document beside the stitch file.
bool HasColorDoc(TStitchFileFormat format);

// Every name the run will write or remove (`all`, and the worksheet's when the request asks for
// it), checked before anything is written: the names it writes must fit the folder, and none may
// be the design file. Throws GenerationError.
void CheckOutputNames(const GenerationRequest& request, bool writesPreviews,
                      const std::vector<PieceFileNames>& all);

// The check every file the run writes passes first: throws GenerationError
// (kOutputIsDesignText) when writing `name` would replace the design file `designPath` itself
// (the same file where both exist, or the same path in normal form; a symbolic link at `name`
// is replaced, not followed).
void CheckNotTheDesignFile(const std::string& name, const std::string& designPath);

// Creates the request's output folder with its parents (none for the design's own folder);
// throws GenerationError when it cannot.
void CreateOutputFolder(const GenerationRequest& request);

}  // namespace loomgate
