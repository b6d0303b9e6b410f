// Runs one generation (GenerateStitchFiles) away from the caller's thread, on a thread of
// QThreadPool::globalInstance(), drawing and saving the preview pictures on the way. The window
// starts it and keeps handling input, forwarding the run's reports to itself as queued calls;
// loomgate-cli starts it and waits.
//
// Why the pool: Qt's raster engine (Qt 6.4) splits the pixel filling of a large drawing call
// into chunks for QThreadPool::globalInstance() and waits for them, unless the drawing thread
// belongs to that pool, in which case it fills inline. The preview makes hundreds of thousands
// of small drawing calls, for which the hand-off costs far more than the filling; on a pool
// thread there is none (docs/performance.md).
#pragma once

#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/run/generation_run.h"
#include "qt/worksheet/worksheet.h"

namespace loomgate {

// With glibc: fixes the size from which memory blocks are mapped of their own (and given back
// to the system when freed) at 4 MiB, instead of letting it grow to the largest block freed;
// otherwise the pictures and buffers of a run stay behind in fragments of the threads' heaps.
// Process-wide; programs call it first thing, GenerationRunner::start calls it too.
void KeepLargeBlocksMapped();

class GenerationRunner {
  public:
    // Reports of the run, all called on the run's threads (never the caller's): queue them to
    // the window's thread. The hooks' preview members are the runner's own and are ignored.
    struct Events {
        GenerationHooks hooks;  // pieceStarted, progress, stopRequested, pieceSaved, pieceFailed
        // Once a piece is saved (after hooks.pieceSaved, on the thread that saved it, in piece
        // order): how many pieces are saved now (on disk; a piece that sews nothing counts once
        // the old files of its names are gone) and the run's total: "File k of N" as the disk
        // has it. After a stop at most the piece being written is still told.
        std::function<void(int saved, int total)> piecesSaved;
        // Piece k's full-size preview picture, once drawn, at the piece's turn (its files are
        // written after). Pieces are drawn ahead, two or more at once, each into a picture of
        // its own: with this set, the full pictures are kept until their turn.
        std::function<void(int k, const QImage& preview)> previewFinished;
        // While a piece is drawn: a copy of its picture as drawn so far (looked at after each run
        // of stitches: at the first look once the piece is named, then once previewInterval has
        // passed since the last copy), only between the piece's pieceStarted and its
        // previewFinished; a piece drawn before its turn sends its picture when the turn comes.
        // Not called without drawPreviews.
        std::function<void(const QImage& picture)> previewProgress;
        std::chrono::milliseconds previewInterval{100};
        // A piece saved without a preview picture, and why.
        std::function<void(const std::string& note)> note;
        // The worksheet's texts, when the request asks for one (empty: the base texts).
        WorksheetTexts worksheetTexts;
        // The run has ended; result() no longer waits.
        std::function<void()> finished;
    };

    // The runner works on copies of the design, its color table, the settings and the thread
    // chart that
    // `request` refers to, made here: the caller may change or drop them during the run.
    // Without `drawPreviews` no preview is drawn or saved.
    GenerationRunner(const GenerationRequest& request, Events events, bool drawPreviews);
    // Asks the run to stop and waits for it.
    ~GenerationRunner();
    GenerationRunner(const GenerationRunner&) = delete;
    GenerationRunner& operator=(const GenerationRunner&) = delete;

    // Starts the run on the global thread pool (once); calls KeepLargeBlocksMapped.
    void start();
    // The run ends as if stopRequested had said so: the piece being written is finished, no
    // other is begun. Any thread.
    void requestStop();
    bool isFinished() const;
    void wait() const;
    // Waits for the end of the run, then returns its result or throws what the run threw.
    GenerationResult result();
    // The pieces saved so far, in order, as a result (total, count and totals of those): of a
    // failed run, the pieces written before the failure and, when it failed at a piece, that
    // piece's stitch file (failedPieceFile).
    GenerationResult savedPieces() const;

    // start(), wait(), result(). When the request asks for the worksheet, it is written after
    // the pieces of a run that was not stopped; a failure to write it leaves the pieces and is
    // told in the result's worksheetFailure.
    static GenerationResult run(const GenerationRequest& request, Events events, bool drawPreviews);

  private:
    class Task;
    void execute();
    GenerationResult generate();

    // The runner's own copies of what the request refers to, and the request on them.
    struct Inputs {
        cscFile design;
        TStitch model;
        TSettingsCore settings;
        std::optional<ThreadChart> threadChart;
    };
    const std::unique_ptr<const Inputs> inputs_;
    const GenerationRequest request_;
    Events events_;
    const bool drawPreviews_;
    std::atomic<bool> stop_{false};
    bool started_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable done_;
    bool finished_ = false;
    GenerationResult result_;
    GenerationResult saved_;
    std::exception_ptr failure_;
};

}  // namespace loomgate
