// A generation run started from the window. It owns copies of what the run reads (the design,
// its colour table, the settings), so that nothing the window does during the run reaches the
// run, and runs it with GenerationRunner on Qt's global thread pool. The run's reports arrive
// on the run's thread and are passed on as signals queued to the thread this object lives in
// (the window's): the window's thread never waits for the run, except when this object is
// destroyed before the run has ended.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/design/design.h"
#include "core/run/generation_run.h"
#include "core/settings/settings_core.h"

namespace loomgate {

class GenerationRunner;

class WindowGeneration : public QObject {
    Q_OBJECT

  public:
    // What one run is made of; the run works on this copy.
    struct Inputs {
        cscFile design;
        TStitch model;
        TSettingsCore settings;
        std::string designPath;
        TStitchFileFormat format = sffPES;
        bool rotateLeft = false;
        double usedCrossSize = 3.0;
        JefDateTime jefDate;
    };

    // Called on the run's thread, before the report of the same name is queued to the window
    // (may be empty). A caller can look at or hold up the run there; the window's tests do.
    struct Observer {
        std::function<void(int k, int total)> pieceStarted;
        std::function<void(int percent)> progress;
        // How often the picture drawn so far is reported while a piece is planned.
        std::chrono::milliseconds previewInterval{100};
    };

    WindowGeneration(Inputs inputs, Observer observer, QObject* parent = nullptr);
    // Asks the run to stop and waits for it.
    ~WindowGeneration() override;

    void Start();
    // The run ends after the piece under way.
    void RequestStop();
    // The result of the ended run, or what it threw.
    GenerationResult Result();

  signals:
    // Piece k of total is being cut out and planned.
    void pieceStarted(int k, int total);
    // The share of the piece's colours done, 0 to 100.
    void progressChanged(int percent);
    // The picture of the piece under way as drawn so far (at most every 100 ms).
    void previewDrawn(const QImage& picture);
    // Piece k's picture once its files are written.
    void pieceFinished(int k, const QImage& picture);
    // A piece was saved without its preview picture, and why.
    void noteReported(const QString& note);
    // The run has ended (completed, stopped or failed): Result() answers at once.
    void finished();

  private:
    template <typename F>
    void Queue(F&& call);

    std::unique_ptr<const Inputs> inputs_;
    std::mutex previewMutex_;
    QImage pendingPreview_;  // the picture drawn so far, not yet handed to the window
    std::unique_ptr<GenerationRunner> runner_;
};

}  // namespace loomgate
