#include "app/generation/window_generation.h"

#include <QMetaObject>

#include <functional>
#include <utility>

namespace loomgate {

namespace {
// A report that first goes to the watcher's `seen` (when set), then to `report`.
template <typename... Args, typename Report>
std::function<void(Args...)> SeenThen(std::function<void(Args...)> seen, Report report) {
    return [seen = std::move(seen), report = std::move(report)](Args... args) {
        if (seen) seen(args...);
        report(args...);
    };
}
}  // namespace

template <typename F>
void WindowGeneration::queue(F&& call) {
    // With this object as the context the call is dropped if it is destroyed first.
    QMetaObject::invokeMethod(this, std::forward<F>(call), Qt::QueuedConnection);
}

WindowGeneration::WindowGeneration(const GenerationRequest& request, GenerationRunner::Events watch,
                                   QObject* parent)
    : QObject(parent) {
    GenerationRunner::Events events = watch;
    events.hooks.pieceStarted = SeenThen(watch.hooks.pieceStarted, [this](int k, int total) {
        queue([this, k, total] { emit pieceStarted(k, total); });
    });
    events.hooks.progress = SeenThen(watch.hooks.progress, [this](int percent) {
        queue([this, percent] { emit progressChanged(percent); });
    });
    events.piecesSaved = SeenThen(watch.piecesSaved, [this](int saved, int total) {
        queue([this, saved, total] { emit piecesWritten(saved, total); });
    });
    events.previewProgress = SeenThen(watch.previewProgress, [this](const QImage& picture) {
        // One picture at most waits for the window: a newer one replaces it.
        std::lock_guard lock(previewMutex_);
        const bool queued = !pendingPreview_.isNull();
        pendingPreview_ = picture;
        if (queued) return;
        queue([this] {
            QImage latest;
            {
                std::lock_guard lock(previewMutex_);
                latest.swap(pendingPreview_);
            }
            emit previewDrawn(latest);
        });
    });
    events.previewFinished = SeenThen(watch.previewFinished, [this](int k, const QImage& picture) {
        // A copy: the run draws the next piece into the same bitmap.
        queue([this, k, copy = picture.copy()] { emit pieceFinished(k, copy); });
    });
    events.note = SeenThen(watch.note, [this](const std::string& note) {
        queue([this, text = QString::fromStdString(note)] { emit noteReported(text); });
    });
    events.finished = SeenThen(watch.finished, [this] { queue([this] { emit finished(); }); });
    runner_ = std::make_unique<GenerationRunner>(request, std::move(events), true);
}

WindowGeneration::~WindowGeneration() {
    // The runner waits for the run; reports it queues meanwhile die with this object.
    runner_.reset();
}

void WindowGeneration::start() { runner_->start(); }

void WindowGeneration::requestStop() { runner_->requestStop(); }

GenerationResult WindowGeneration::result() { return runner_->result(); }

}  // namespace loomgate
