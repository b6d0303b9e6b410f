// How a generation run reaches its surroundings: the preview it draws into, the saver and the
// jobs that plan pieces ahead, its reports, and its stop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/plan/preview_sink.h"
#include "core/util/atomic_file.h"

namespace loomgate {

struct PieceReport;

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
    // the writer of its preview file.
    virtual PreviewWriter take() = 0;
};

// How the run reaches its surroundings. Every member may be left empty.
struct GenerationHooks {
    PreviewSink* preview = nullptr;  // drawn while each piece is planned
    // Writes the preview of the piece just saved (scaled to half size), called when the piece is
    // saved. Empty (and no previewAhead): no preview file is written.
    PreviewWriter writePreview;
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
    // `writePreview` are not used for it. At most planAhead pieces are planned or drawn at once.
    std::function<std::unique_ptr<AheadPreview>(int k, PreviewPoint start)> previewAhead;
    std::function<void(int k, int total)> pieceStarted;
    std::function<void(int percent)> progress;  // within the current piece
    // Asked before each piece's turn and, on the thread that saves, before each piece's files are
    // begun (so it must answer on any thread). Once it says yes, the piece whose files are being
    // written is finished and no other piece is begun: the pieces planned or drawn ahead are
    // only in memory and are dropped.
    std::function<bool()> stopRequested;
    // Told, in piece order, once a piece's files are written (or, for a piece that sews
    // nothing, the old files of its names removed); on the thread that saved it. Of a run that
    // fails or stops, exactly the pieces saved are told (those of its result).
    std::function<void(const PieceReport& piece)> pieceSaved;
    // Told once, on the run's thread, when the run fails at a piece (its planning or its saving
    // failed), before the failure is passed on: the full path of that piece's stitch file.
    std::function<void(const std::string& stitchFile)> pieceFailed;
    // Where the run registers its temporary files, so that a stop at once can remove them.
    TemporaryFiles* temporaryFiles = nullptr;
};

}  // namespace loomgate
