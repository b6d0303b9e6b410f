#include "app/window_generation.h"

#include <QMetaObject>

#include <utility>

#include "qt/run/generation_runner.h"

namespace loomgate {

template <typename F>
void WindowGeneration::Queue(F&& call) {
    // With this object as the context the call is dropped if it is destroyed first.
    QMetaObject::invokeMethod(this, std::forward<F>(call), Qt::QueuedConnection);
}

WindowGeneration::WindowGeneration(Inputs inputs, Observer observer, QObject* parent)
    : QObject(parent), inputs_(std::make_unique<const Inputs>(std::move(inputs))) {
    const Inputs& in = *inputs_;
    const GenerationRequest request{
        in.design,        in.model,      in.settings, in.format,  in.rotateLeft,
        in.usedCrossSize, in.designPath, "",          in.jefDate, false};
    GenerationRunner::Events events;
    events.hooks.pieceStarted = [this, seen = std::move(observer.pieceStarted)](int k, int total) {
        if (seen) seen(k, total);
        Queue([this, k, total] { emit pieceStarted(k, total); });
    };
    events.hooks.progress = [this, seen = std::move(observer.progress)](int percent) {
        if (seen) seen(percent);
        Queue([this, percent] { emit progressChanged(percent); });
    };
    events.previewInterval = observer.previewInterval;
    events.previewProgress = [this](const QImage& picture) {
        // One picture at most waits for the window: a newer one replaces it.
        std::lock_guard lock(previewMutex_);
        const bool queued = !pendingPreview_.isNull();
        pendingPreview_ = picture;
        if (queued) return;
        Queue([this] {
            QImage latest;
            {
                std::lock_guard lock(previewMutex_);
                latest.swap(pendingPreview_);
            }
            emit previewDrawn(latest);
        });
    };
    events.previewFinished = [this](int k, const QImage& picture) {
        // A copy: the run draws the next piece into the same bitmap.
        Queue([this, k, copy = picture.copy()] { emit pieceFinished(k, copy); });
    };
    events.note = [this](const std::string& note) {
        Queue([this, text = QString::fromStdString(note)] { emit noteReported(text); });
    };
    events.finished = [this] { Queue([this] { emit finished(); }); };
    runner_ = std::make_unique<GenerationRunner>(request, std::move(events), true);
}

WindowGeneration::~WindowGeneration() {
    // The runner waits for the run; reports it queues meanwhile die with this object.
    runner_.reset();
}

void WindowGeneration::Start() { runner_->start(); }

void WindowGeneration::RequestStop() { runner_->requestStop(); }

GenerationResult WindowGeneration::Result() { return runner_->result(); }

}  // namespace loomgate
