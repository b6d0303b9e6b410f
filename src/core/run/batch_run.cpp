/*
 * Builds a run's summary apart from its request, names design outcomes, and adds up the sewing
 * numbers of a batch. RunDescription::of copies each field it needs, so the summary stays usable
 * after the request and design are gone. BatchTotals counts only designs whose run has a
 * description.
 */
#include "core/run/batch_run.h"

namespace loomgate {

// The design size is its cell count times the cross size, for example 100 cells at 3.0 give 300
// mm.
RunDescription RunDescription::of(const GenerationRequest& request) {
    return {request.designPath,
            request.format,
            request.usedCrossSize,
            request.rotateLeft,
            request.settings.FThreadMatching,
            request.threadChart ? request.threadChart->name : std::string(),
            request.design.width * request.usedCrossSize,
            request.design.height * request.usedCrossSize,
            request.settings.FMachineFrameSizeX,
            request.settings.FMachineFrameSizeY};
}

const char* OutcomeText(DesignOutcome outcome) {
    switch (outcome) {
        case DesignOutcome::Converted: return "converted";
        case DesignOutcome::Failed: return "failed";
        case DesignOutcome::Stopped: return "stopped";
        // Shares the fallback return with any value outside the enum.
        case DesignOutcome::NotStarted: break;
    }
    return "not started";
}

SewingNumbers BatchTotals(std::span<const BatchDesign> designs) {
    SewingNumbers totals;
    for (const BatchDesign& d : designs) {
        // A design without `run` contributes nothing, whatever its `result` holds.
        if (d.run) totals += d.result.totals;
    }
    return totals;
}

}  // namespace loomgate
