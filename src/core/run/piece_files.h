// Writing one piece's files (and removing those of a piece that sews nothing).
#pragma once

#include "core/convert/stitch_plan_driver.h"
#include "core/run/generation_hooks.h"
#include "core/run/generation_request.h"
#include "core/run/output_names.h"
#include "core/util/atomic_file.h"

namespace loomgate {

// The files of one piece: stitch file (with its thread file for EXP), colour document (a stale
// one removed for a format without), preview picture and, on request, the plan as text. All are
// written under temporary names first and renamed into place only when every one is complete.
void SaveStitchPlan(const StitchPlanResult& plan, const PieceFileNames& names,
                    const GenerationRequest& request, const PreviewWriter& writePreview,
                    TemporaryFiles* temporaryFiles, TemporaryNames& temporaryNames);

// A piece with nothing of the design to sew writes nothing; files of its names that this run
// would have written (an earlier run's, describing another design) go. A name this run does not
// write (a preview without previews, a plan without plans) is not ours to remove.
void RemovePieceFiles(const PieceFileNames& names, const GenerationRequest& request,
                      bool writesPreview);

}  // namespace loomgate
