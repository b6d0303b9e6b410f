// One generation run: the design split into hoop-sized pieces, and per piece the stitch
// file (with its thread file for EXP), its colour document and the preview picture written beside
// the design. Shared by the window and loomgate-cli.
#pragma once

#include <string>

#include "core/run/generation_hooks.h"
#include "core/run/generation_request.h"
#include "core/run/generation_result.h"
#include "core/run/output_names.h"
#include "core/run/piece_split.h"

namespace loomgate {

// The window's text for a failed run: this, a line break (CR LF) and the failure's message.
inline constexpr const char* kGenerationFailedText = "Error generating stitch plan:";

// "Error generating stitch plan:" (or its translation, `prefix`), CR LF and `message`.
std::string GenerationFailureText(const std::string& message,
                                  const std::string& prefix = kGenerationFailedText);

// The pieces a run of a design of designWidth x designHeight cells makes with these settings
// (the hoop and the cutting frame), the cross size and "Rotate Left"; throws GenerationError
// as SplitIntoPieces does. What the run splits by, and what is shown before it.
PieceSplit SplitForRun(std::int32_t designWidth, std::int32_t designHeight,
                       const TSettingsCore& settings, double crossSizeMm, bool rotateLeft);

// Before anything is written, throws GenerationError for a design with more than 64 colours, a
// hoop smaller than one cell, a file name the output folder cannot hold, or an output file that
// would be the design file itself. Then, per piece, the plan is made and all of the piece's
// files are written under temporary names and renamed into place together. A piece whose plan
// fails ends the run with GenerationError (its message); a piece that cannot be written ends it
// with the writer's or the file system's error. Either way that piece's files are neither
// written nor removed, and the files of earlier pieces stay. With a saver the pieces are saved
// in order while later ones are planned, with the same outcome: the run returns (or fails) only
// after every piece before the end was saved. After a stop the piece whose files are being
// written is finished and no other is begun; the result (stopped) lists exactly the pieces saved.
GenerationResult GenerateStitchFiles(const GenerationRequest& request,
                                     const GenerationHooks& hooks);

}  // namespace loomgate
