// A call that converts many designs: how each one ended, and the numbers of them all.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/run/generation_run.h"

namespace loomgate {

// What a run's summary says of the run besides its result: copied from the request, so that
// it outlives the design.
struct RunDescription {
    std::string designPath;
    TStitchFileFormat format = sffPES;
    double usedCrossSize = 3.0;
    bool rotateLeft = false;
    ThreadMatching threadMatching = ThreadMatching::Document;
    std::string threadChart = {};  // the name of the stitcher's chart; empty: none
    // The design's cells at the cross size, and the hoop as the settings give it (before the
    // turn for "Rotate Left"); millimetres.
    double designWidthMm = 0;
    double designHeightMm = 0;
    double hoopWidthMm = 0;
    double hoopHeightMm = 0;

    static RunDescription of(const GenerationRequest& request);
};

enum class DesignOutcome { Converted, Failed, Stopped, NotStarted };

// "converted", "failed", "stopped", "not started".
const char* OutcomeText(DesignOutcome outcome);

// One design of the call.
struct BatchDesign {
    std::string design;  // as given, or found in a folder
    DesignOutcome outcome = DesignOutcome::NotStarted;
    std::string message;                // why it failed; empty otherwise
    std::optional<RunDescription> run;  // set when its run ended with a result
    GenerationResult result;            // that result
};

// The numbers of every piece written, in all designs.
SewingNumbers BatchTotals(std::span<const BatchDesign> designs);

}  // namespace loomgate
