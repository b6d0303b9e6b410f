// The window's worksheet of a run already shown ("Worksheet..."): written on a thread of its own
// (std::async) from copies of what the run's request refers to, so that the window keeps
// answering and may change or drop the design meanwhile. Its end is told as a queued call on the
// thread of a receiver object; the job's owner waits for it when destroying it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>

#include "core/run/generation_run.h"
#include "qt/worksheet/worksheet.h"

namespace loomgate {

class WorksheetJob {
  public:
    // The path of the worksheet written, or why it could not be (translated by the receiver:
    // kWorksheetFailedText goes before it).
    using Done = std::function<void(const QString& path, const QString& failure)>;

    // Copies what `request` refers to (the run's request; its settings with the paper chosen
    // now), the result and the texts. Nothing runs yet.
    WorksheetJob(const GenerationRequest& request, const GenerationResult& result,
                 WorksheetTexts texts);
    // Waits for a job under way.
    ~WorksheetJob();
    WorksheetJob(const WorksheetJob&) = delete;
    WorksheetJob& operator=(const WorksheetJob&) = delete;

    // Starts writing (once); `done` is called on `receiver`'s thread. The receiver outlives the
    // job (its owner, which destroys the job first); a call still queued when it goes is dropped.
    void start(QObject* receiver, Done done);
    // Waits until the worksheet is written or has failed.
    void wait();

  private:
    struct Inputs;
    std::shared_ptr<const Inputs> inputs_;
    std::future<void> job_;
};

}  // namespace loomgate
