// A generation run started from the window: a GenerationRunner (which copies what the run
// reads, so that nothing the window does during the run reaches it) on Qt's global thread pool,
// whose reports this object turns into signals queued to the thread it lives in (the
// window's). The window's thread never waits for the run, except when this object is destroyed
// before the run has ended.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

#include "core/run/generation_run.h"
#include "qt/run/generation_runner.h"

namespace loomgate {

class WindowGeneration : public QObject {
    Q_OBJECT

  public:
    // `watch` sees each report on the run's thread before it is queued to the window (any
    // member may be empty; its previewInterval is used). A caller can look at or hold up the
    // run there; the window's tests do.
    WindowGeneration(const GenerationRequest& request, GenerationRunner::Events watch = {},
                     QObject* parent = nullptr);
    // Asks the run to stop and waits for it.
    ~WindowGeneration() override;

    void start();
    // The run ends after the piece under way.
    void requestStop();
    // The result of the ended run, or what it threw.
    GenerationResult result();
    // The pieces saved so far (of a failed run: those written before the failure).
    GenerationResult savedPieces() const { return runner_->savedPieces(); }

  signals:
    // Piece k of total is being cut out and planned.
    void pieceStarted(int k, int total);
    // The share of the piece's colours done, 0 to 100.
    void progressChanged(int percent);
    // `saved` pieces of `total` are on disk (told once each piece's files are written).
    void piecesWritten(int saved, int total);
    // The picture of the piece under way as drawn so far (at most every previewInterval).
    void previewDrawn(const QImage& picture);
    // Piece k's picture once its files are written.
    void pieceFinished(int k, const QImage& picture);
    // A piece was saved without its preview picture, and why.
    void noteReported(const QString& note);
    // The run has ended (completed, stopped or failed): result() answers at once.
    void finished();

  private:
    template <typename F>
    void queue(F&& call);

    std::mutex previewMutex_;
    QImage pendingPreview_;  // the picture drawn so far, not yet handed to the window
    std::unique_ptr<GenerationRunner> runner_;
};

}  // namespace loomgate
