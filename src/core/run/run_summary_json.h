// The summary of a generation run as one JSON document, for scripts: the run's settings, every
// piece with its files, size, counts, estimates and colour blocks, the worksheet (null when none
// was written), the threads in sewing order
// and the totals.
#pragma once

#include <span>
#include <string>

#include "core/run/batch_run.h"
#include "core/run/generation_run.h"

namespace loomgate {

// The document, indented, ending in a line break. Every text is ASCII (other characters as
// \u escapes); lengths are millimetres, times seconds, colours "#RRGGBB".
std::string RunSummaryJson(const GenerationRequest& request, const GenerationResult& result);

// The summary of a call that converts many designs: per design, in the order given, its path,
// "result" ("converted", "failed", "stopped" or "not started"), the failure's "message" (else
// null) and the run's summary as above under "run" (null for a design whose run gave no
// result); then the count of designs per result and the totals of every piece written.
std::string BatchSummaryJson(std::span<const BatchDesign> designs);

}  // namespace loomgate
