/*
 * Writes a worksheet on a background thread from its own copies of a finished run's inputs, then
 * reports the path or the failure on the receiver's thread. Inputs copies the design, model,
 * settings, thread chart, result and texts, and rebuilds a GenerationRequest whose references
 * point at those copies. start() launches one job at most, and the destructor waits for it, so the
 * object is not destroyed while it writes.
 */
#include "qt/worksheet/worksheet_job.h"

#include <QMetaObject>

#include <new>
#include <optional>
#include <utility>

#include "core/util/loomgate_error.h"

namespace loomgate {

// The job's own copies of what the request refers to, and the request on them.
struct WorksheetJob::Inputs {
    cscFile design;
    TStitch model;
    TSettingsCore settings;
    std::optional<ThreadChart> threadChart;
    GenerationResult result;
    WorksheetTexts texts;
    // The request is declared last so the members it refers to are constructed before it binds to
    // them.
    GenerationRequest request;

    Inputs(const GenerationRequest& run, const GenerationResult& ranResult, WorksheetTexts ranTexts)
        : design(run.design),
          model(run.model),
          settings(run.settings),
          threadChart(run.threadChart ? std::optional<ThreadChart>(*run.threadChart)
                                      : std::nullopt),
          result(ranResult),
          texts(std::move(ranTexts)),
          request{design,         model,          settings,
                  run.format,     run.rotateLeft, run.usedCrossSize,
                  run.designPath, run.outputDir,  run.jefDate,
                  run.dumpPlan,   true,           threadChart ? &*threadChart : nullptr} {}
};

WorksheetJob::WorksheetJob(const GenerationRequest& request, const GenerationResult& result,
                           WorksheetTexts texts)
    : inputs_(std::make_shared<const Inputs>(request, result, std::move(texts))) {}

WorksheetJob::~WorksheetJob() { wait(); }

void WorksheetJob::wait() {
    if (job_.valid()) job_.wait();
}

void WorksheetJob::start(QObject* receiver, Done done) {
    // wait() does not consume the future, so it stays valid after the write and any later start is
    // ignored.
    if (job_.valid()) return;
    job_ = std::async(std::launch::async, [inputs = inputs_, receiver, done = std::move(done)] {
        QString path, failure;
        try {
            path = QString::fromStdString(
                WriteWorksheet(inputs->request, inputs->result, inputs->texts));
        } catch (const LoomgateError& e) {
            failure = QString::fromStdString(e.what());
        } catch (const std::bad_alloc&) {
            failure = QString::fromLatin1(kWorksheetOutOfMemoryText);
        }
        // The call is queued so done runs in the receiver's event loop, not on the worker thread.
        // failure is empty when the write succeeded.
        QMetaObject::invokeMethod(
            receiver, [done, path, failure] { done(path, failure); }, Qt::QueuedConnection);
    });
}

}  // namespace loomgate
