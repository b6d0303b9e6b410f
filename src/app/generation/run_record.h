// One run of the generation page, as its result is shown: what the run was asked for (format,
// "Rotate Left", cross size, design file, date, whether the worksheet is written), the settings
// and the stitcher's thread chart as they were at its start, and how it ended with what it wrote.
// The run and the worksheet of its result are made from the same request (request()).
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "core/convert/thread_chart.h"
#include "core/design/design.h"
#include "core/run/generation_run.h"
#include "core/settings/settings_core.h"
#include "core/writers/jef_date.h"

namespace loomgate {

// The result label of a run that ended before its last piece: what it left, and the piece whose
// files a failure kept from being written.
inline constexpr const char* kPiecesWrittenText = "%1 of %2 pieces written";
inline constexpr const char* kPieceFailedText = "Failed: %1";

struct RunRecord {
    // How a run ended, for the result label.
    enum class End { Completed, Stopped, Failed };

    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    double crossSize = 3.0;
    std::string designPath;
    JefDateTime date;
    bool worksheet = false;
    TSettingsCore settings;
    std::optional<ThreadChart> chart;  // the stitcher's chart of the run; or none

    End end = End::Completed;
    // What the run wrote: its result, or of a failed run the pieces written before the failure.
    GenerationResult result;
    QString failedFile;  // the file name of the piece that failed, if known

    // The run's request on `design`, `model` (the loaded design) and `settings` (the run's own,
    // or for its worksheet those on the paper chosen since). Refers to this record's chart.
    GenerationRequest request(const cscFile& design, const TStitch& model,
                              const TSettingsCore& settings) const;
};

// The file name (without folder) of the stitch file of the piece a failed run could not write,
// as the run reports it. Empty when no piece failed.
QString FailedPieceFileName(const RunRecord& record);

// The result label: for a completed run the library's text ("12 file(s) saved: ", the summary
// name, for PES and JEF the document line) and the worksheet's name; for a stopped or failed run
// "k of N pieces written" and the piece that failed; "-" when there is nothing to say.
// `translate` translates a base text.
QString RunSummaryText(const RunRecord& record,
                       const std::function<QString(const QString&)>& translate);

}  // namespace loomgate
