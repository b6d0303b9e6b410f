// The summary of a generation run as one JSON document, for scripts: the run's settings, every
// piece with its files, size, counts, estimates and colour blocks, the threads in sewing order
// and the totals.
#pragma once

#include <string>

#include "core/run/generation_run.h"

namespace loomgate {

// The document, indented, ending in a line break. Every text is ASCII (other characters as
// \u escapes); lengths are millimetres, times seconds, colours "#RRGGBB".
std::string RunSummaryJson(const GenerationRequest& request, const GenerationResult& result);

}  // namespace loomgate
