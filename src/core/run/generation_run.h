// One generation run: the design split into hoop-sized pieces, and per piece the stitch
// file (with its thread file for EXP), its colour document and the preview picture written beside
// the design. Shared by the window and loomgate-cli.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/convert/plan_passes.h"
#include "core/convert/thread_chart.h"
#include "core/design/design.h"
#include "core/plan/preview_sink.h"
#include "core/plan/stitch_plan.h"
#include "core/run/piece_split.h"
#include "core/run/run_numbers.h"
#include "core/settings/settings_core.h"
#include "core/util/atomic_file.h"
#include "core/writers/jef_date.h"

namespace loomgate {

inline constexpr const char* kTooManyColors =
    "The design must not have more than 64 colors, for Stitch File generation";
inline constexpr int kMaxStitchFileColors = 64;

// The window's text for a failed run: this, a line break (CR LF) and the failure's message.
inline constexpr const char* kGenerationFailedText = "Error generating stitch plan:";
// The start of the refusals a run makes before it writes anything.
inline constexpr const char* kNameTooLongText = "File name too long for the output folder";
inline constexpr const char* kOutputIsDesignText = "The output would replace the design file";
inline constexpr const char* kCannotCreateOutputFolderText = "Cannot create the output folder";

// "Error generating stitch plan:" (or its translation, `prefix`), CR LF and `message`.
std::string GenerationFailureText(const std::string& message,
                                  const std::string& prefix = kGenerationFailedText);

struct GenerationRequest {
    const cscFile& design;  // the full design
    const TStitch& model;   // its colour table (counted)
    const TSettingsCore& settings;
    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    double usedCrossSize = 3.0;  // millimetres per cell edge
    // Files are named after this path: base = output folder + file name up to its last ".".
    // Both paths are text as core/util/file_names.h says (UTF-8 on Windows).
    std::string designPath;
    std::string outputDir;  // empty: the design's own folder
    JefDateTime jefDate;    // written into JEF headers
    bool dumpPlan = false;  // also write each piece's converted plan as text lines
    // The worksheet "NAME_Worksheet.pdf" is written after the pieces (by the runner around the
    // run); the run checks its name with the others before it writes anything.
    bool worksheet = false;
    // The stitcher's own thread chart (the caller keeps it for the run); null: none. Each colour
    // block then names the chart's thread for its design colour, matched as the settings'
    // FThreadMatching says.
    const ThreadChart* threadChart = nullptr;
};

// Writes one piece's preview picture as PNG bytes into the sink and returns true, or returns
// false without writing when the piece has no preview (an old preview file of its name then goes
// when the piece's files are renamed into place).
using PreviewWriter = std::function<bool(const ByteSink&)>;

// Runs the saving of the pieces (writing their files) in piece order, possibly on another thread
// while the run plans the next piece.
class PieceSaver {
  public:
    virtual ~PieceSaver() = default;
    // Queues the saving of the next piece. Throws the failure of an earlier saving, after which
    // nothing queued runs any more (that piece and the later ones are not written).
    virtual void queue(std::function<void()> save) = 0;
    // Returns once every queued saving has run; throws the failure of one that failed.
    virtual void wait() = 0;
};

struct PieceReport;

// A piece's preview drawn ahead of its turn into a picture of its own (GenerationHooks::
// previewAhead): the drawing calls come on the job that planned the piece.
class AheadPreview : public PreviewSink {
  public:
    // On the same job, once every drawing call of the piece was made without failing.
    virtual void drawingEnded() {}
    // On the run's thread when the piece's turn comes (after its pieceStarted, before its
    // progress is told), for a piece drawn without failing.
    virtual void turnBegins() {}
    // On the run's thread at the piece's turn (pieces in order), for a piece that sews something:
    // what takePreview would return.
    virtual PreviewWriter take() = 0;
};

// How the run reaches its surroundings. Every member may be left empty.
struct GenerationHooks {
    PreviewSink* preview = nullptr;  // drawn while each piece is planned
    // The preview of the piece just planned (scaled to half size) as a PreviewWriter. Empty,
    // and takePreview empty too: no preview file is written.
    PreviewWriter writePreview;
    // With `saver`, the preview of a piece is taken right after its plan, before the next piece
    // is drawn: the writer returned writes it later, whatever the picture shows by then.
    // Without takePreview, writePreview is called when the piece is saved.
    std::function<PreviewWriter()> takePreview;
    // Saves the pieces; empty: each piece is saved before the next is planned.
    PieceSaver* saver = nullptr;
    // Runs a job on another thread (and returns at once). With it, up to planAhead pieces are
    // cropped and planned at once on such jobs while the run thread draws, reports and saves them
    // in piece order: the same files, drawing calls and reports in the same order as without it
    // (a piece's drawing and progress are kept and told when its turn comes). Empty: each piece
    // is planned on the run's thread when its turn comes.
    std::function<void(std::function<void()> job)> startJob;
    int planAhead = 2;
    // With startJob: each piece is drawn ahead, on the job that planned it, once every piece
    // before it is planned, into the sink this returns for piece k (called on that job; may
    // return null: then the piece is drawn into `preview` in its turn). The piece's first drawing
    // call starts from `start`, the last point of the pieces before it ((0, 0) when none drew).
    // At its turn the piece's AheadPreview::take gives its preview writer; `preview` and
    // `takePreview` are not used for it. At most planAhead pieces are planned or drawn at once.
    std::function<std::unique_ptr<AheadPreview>(int k, PreviewPoint start)> previewAhead;
    std::function<void(int k, int total)> pieceStarted;
    std::function<void(int percent)> progress;  // within the current piece
    std::function<bool()> stopRequested;        // asked after every piece
    // Told, in piece order, once a piece's files are written (or, for a piece that sews
    // nothing, the old files of its names removed); on the thread that saved it. Of a run that
    // fails, exactly the pieces saved before the failure are told.
    std::function<void(const PieceReport& piece)> pieceSaved;
    // Where the run registers its temporary files, so that a stop at once can remove them.
    TemporaryFiles* temporaryFiles = nullptr;
};

struct PieceReport {
    PieceRect rect;
    std::string stitchFile;  // full path
    std::string threadFile;  // full path; empty for a format without a thread file (EXP: .inf)
    std::string colorDoc;    // full path; empty for a format without colour document
    std::string preview;     // full path; empty when the run writes no previews
    bool written = false;    // false: the piece sews nothing of the design, no files
    PieceNumbers numbers;    // of the converted plan as it is written
    std::optional<PlanSize> size;  // millimetres; empty when its conversion failed
    PlanPoint start;               // where its stitch file begins: generated plan, sub-units
};

// A point of the design in millimetres from its top-left corner.
struct DesignPointMm {
    double x = 0;
    double y = 0;
};

// The point of the design that goes under the centre of the hoop when the piece is sewn: the
// middle of its stitch file's extent (numbers.middle from its start), back in the design's
// orientation when the piece is sewn turned left.
DesignPointMm HoopCentre(const PieceReport& piece, double usedCrossSize, bool rotateLeft);

struct GenerationResult {
    int total = 0;    // pieces of the split
    int written = 0;  // pieces whose files were written
    bool stopped = false;
    std::string resultText;  // empty when stopped
    std::vector<PieceReport> pieces;
    std::int32_t machineSpeed = kDefaultMachineSpeed;  // stitches a minute the estimates used
    SewingNumbers totals;                              // of the pieces written
    std::string worksheet;         // full path of the worksheet written after the pieces; or empty
    std::string worksheetFailure;  // why the worksheet asked for could not be written; or empty
};

// Adds a piece to the result: its report, and for a written piece the count and the totals.
void AddPieceReport(GenerationResult& result, const PieceReport& piece);

// Whether a run with `a` makes the same files as one with `b`: every setting counts except
// those of the window's look and memory (language, colour style, table width, recent designs,
// the date of the last update check) and the worksheet's (its paper, whether every run writes it).
bool SameFileSettings(const TSettingsCore& a, const TSettingsCore& b);

// One thread the machine asks for: piece and colour block (both 0-based) and the block's thread.
struct SewnThread {
    int piece = 0;
    int block = 0;
    const TStitchColorInfo* color = nullptr;  // into the result's pieces
};

// The threads of the written pieces in the order they are sewn: piece by piece, block by block.
std::vector<SewnThread> ThreadsInSewingOrder(const GenerationResult& result);

// The cross-size limits of the generation page: 3.0 to 5.0 mm when the design has a quarter
// stitch or a French knot, else 1.5 to 5.0 mm.
struct CrossSizeLimits {
    double min = 1.5;
    double max = 5.0;
    bool quarterStitchesOrSimilar = false;
};
CrossSizeLimits GetCrossSizeLimits(const cscFile& design);
// The design's grid clamped to the limits (a grid that is not a number counts as 0).
double DefaultCrossSize(const cscFile& design, const CrossSizeLimits& limits);
// The refusal of a cross size outside the limits, with `what` naming the value as the front
// asks for it: "--cross-size 2.50 is outside 3.00..5.00 mm for this design (it has quarter
// stitches or French knots)".
std::string CrossSizeOutsideText(const std::string& what, double size,
                                 const CrossSizeLimits& limits);

// Before anything is written, throws GenerationError for a design with more than 64 colours, a
// hoop smaller than one cell, a file name the output folder cannot hold, or an output file that
// would be the design file itself. Then, per piece, the plan is made and all of the piece's
// files are written under temporary names and renamed into place together. A piece whose plan
// fails ends the run with GenerationError (its message); a piece that cannot be written ends it
// with the writer's or the file system's error. Either way that piece's files are neither
// written nor removed, and the files of earlier pieces stay. With a saver the pieces are saved
// in order while later ones are planned, with the same outcome: the run returns (or fails) only
// after every piece before the end was saved, and a stop takes effect after the piece under way
// is saved.
GenerationResult GenerateStitchFiles(const GenerationRequest& request,
                                     const GenerationHooks& hooks);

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

}  // namespace loomgate
