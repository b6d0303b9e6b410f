#include "qt/run/generation_runner.h"

#include <QFile>
#include <QRunnable>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "qt/picture/fit_picture.h"
#include "qt/picture/stitch_preview.h"

namespace loomgate {

namespace {

// Draws into the piece's picture and, every `interval`, hands a copy of it to `report`.
class ReportingPreview : public PreviewSink {
  public:
    using Clock = std::chrono::steady_clock;

    ReportingPreview(StitchPreview& picture, std::function<void(const QImage&)> report,
                     std::chrono::milliseconds interval)
        : picture_(picture), report_(std::move(report)), interval_(interval) {}

    void ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                             TAlphaColor background) override {
        picture_.ImagePreviewSetSize(widthCells, heightCells, rotateLeft, background);
        last_ = Clock::now();
    }
    void ClearStitchPreview(TAlphaColor background) override {
        picture_.ClearStitchPreview(background);
    }
    void PreviewJump(int x, int y) override { picture_.PreviewJump(x, y); }
    void PreviewStitch(int x, int y, TAlphaColor color) override {
        picture_.PreviewStitch(x, y, color);
        // A long run is looked at on the way, too.
        if (++stitches_ % kStitchesBetweenLooks == 0) Look();
    }
    void PreviewMarkStart(TAlphaColor color) override { picture_.PreviewMarkStart(color); }
    void PreviewMarkEnd(TAlphaColor color) override {
        picture_.PreviewMarkEnd(color);
        Look();
    }
    void RequestRepaint() override { picture_.RequestRepaint(); }

  private:
    static constexpr unsigned kStitchesBetweenLooks = 512;

    void Look() {
        const Clock::time_point now = Clock::now();
        if (now - last_ < interval_ || picture_.scale() == 0) return;
        last_ = now;
        report_(picture_.image().copy());
    }

    StitchPreview& picture_;
    std::function<void(const QImage&)> report_;
    std::chrono::milliseconds interval_;
    Clock::time_point last_ = Clock::now();
    unsigned stitches_ = 0;
};

}  // namespace

class GenerationRunner::Task : public QRunnable {
  public:
    explicit Task(GenerationRunner& runner) : runner_(runner) { setAutoDelete(true); }
    void run() override { runner_.execute(); }

  private:
    GenerationRunner& runner_;
};

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // A run allocates and frees pictures and buffers of megabytes on two threads. glibc raises
    // its threshold for mapping a block of its own to the largest block freed, after which such
    // buffers come from the threads' heaps and stay there in fragments (a run's memory grew by
    // half). Fixed at its initial 128 KiB, every block of that size and more is given back.
    static const bool fixed = [] { return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1; }();
    (void)fixed;
#endif
}

namespace {

// Saves pieces one after the other on a thread of the global pool while the run draws the next
// one. At most one piece waits behind the one being saved, so at most two half-size pictures
// are held besides the picture being drawn.
class PoolPieceSaver final : public PieceSaver {
  public:
    PoolPieceSaver() {
        QThreadPool::globalInstance()->start([this] { loop(); });
    }
    ~PoolPieceSaver() override {
        std::unique_lock lock(mutex_);
        closing_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return exited_; });
    }

    void Queue(std::function<void()> save) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return failure_ || !waiting_; });
        if (failure_) std::rethrow_exception(failure_);
        waiting_ = std::move(save);
        changed_.notify_all();
    }

    void Wait() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return failure_ || (!waiting_ && !busy_); });
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    void loop() {
        // Long-lived like the run itself: not counted against the pool's threads.
        QThreadPool::globalInstance()->releaseThread();
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return closing_ || waiting_; });
            if (!waiting_) break;
            std::function<void()> save = std::move(waiting_);
            waiting_ = nullptr;
            busy_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                save();
            } catch (...) {
                failure = std::current_exception();
            }
            save = nullptr;
            lock.lock();
            busy_ = false;
            if (failure && !failure_) failure_ = failure;
            if (failure_) waiting_ = nullptr;  // nothing after a failure is saved
            changed_.notify_all();
        }
        lock.unlock();
        QThreadPool::globalInstance()->reserveThread();
        // The last touch: once exited_ is set the saver may be destroyed.
        lock.lock();
        exited_ = true;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> waiting_;
    bool busy_ = false;
    bool closing_ = false;
    bool exited_ = false;
    std::exception_ptr failure_;
};

}  // namespace

namespace {
// `request` on other design, color table and settings.
GenerationRequest RequestOn(const GenerationRequest& request, const cscFile& design,
                            const TStitch& model, const TSettingsCore& settings) {
    return GenerationRequest{design,
                             model,
                             settings,
                             request.format,
                             request.rotateLeft,
                             request.usedCrossSize,
                             request.designPath,
                             request.outputDir,
                             request.jefDate,
                             request.dumpPlan,
                             request.worksheet};
}
}  // namespace

GenerationRunner::GenerationRunner(const GenerationRequest& request, Events events,
                                   bool drawPreviews)
    : inputs_(
          std::make_unique<const Inputs>(Inputs{request.design, request.model, request.settings})),
      request_(RequestOn(request, inputs_->design, inputs_->model, inputs_->settings)),
      events_(std::move(events)),
      drawPreviews_(drawPreviews) {}

GenerationRunner::~GenerationRunner() {
    requestStop();
    if (started_) wait();
}

void GenerationRunner::start() {
    if (started_) return;
    started_ = true;
    KeepLargeBlocksMapped();
    QThreadPool::globalInstance()->start(new Task(*this));
}

void GenerationRunner::requestStop() { stop_.store(true); }

bool GenerationRunner::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void GenerationRunner::wait() const {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
}

GenerationResult GenerationRunner::result() {
    wait();
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    return result_;
}

GenerationResult GenerationRunner::savedPieces() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

GenerationResult GenerationRunner::Run(const GenerationRequest& request, Events events,
                                       bool drawPreviews) {
    GenerationRunner runner(request, std::move(events), drawPreviews);
    runner.start();
    return runner.result();
}

void GenerationRunner::execute() {
    // The run occupies this pool thread for long: released from the pool's count, so that
    // other work on the pool (the window's own drawing) still finds a thread.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->releaseThread();
    GenerationResult result;
    std::exception_ptr failure;
    try {
        result = generate();
    } catch (...) {
        failure = std::current_exception();
    }
    pool->reserveThread();
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        failure_ = failure;
    }
    if (events_.finished) events_.finished();
    // The last touch of the runner: once finished_ is set it may be destroyed.
    std::lock_guard lock(mutex_);
    finished_ = true;
    done_.notify_all();
}

GenerationResult GenerationRunner::generate() {
    GenerationHooks hooks = events_.hooks;
    int piece = 0;
    int pieces = 0;
    {
        std::lock_guard lock(mutex_);
        saved_.machineSpeed = EstimateMachineSpeed(request_.settings.FMachineSpeed);
    }
    hooks.pieceStarted = [&, started = events_.hooks.pieceStarted](int k, int total) {
        piece = k;
        pieces = total;
        {
            std::lock_guard lock(mutex_);
            saved_.total = total;
        }
        if (started) started(k, total);
    };
    hooks.pieceSaved = [this, saved = events_.hooks.pieceSaved](const PieceReport& report) {
        {
            std::lock_guard lock(mutex_);
            AddPieceReport(saved_, report);
        }
        if (saved) saved(report);
    };
    hooks.stopRequested = [&, asked = events_.hooks.stopRequested] {
        return stop_.load() || (asked && asked());
    };
    StitchPreview preview;
    std::unique_ptr<ReportingPreview> reporting;
    if (drawPreviews_ && events_.previewProgress) {
        reporting = std::make_unique<ReportingPreview>(preview, events_.previewProgress,
                                                       events_.previewInterval);
    }
    if (drawPreviews_) {
        hooks.preview = reporting ? static_cast<PreviewSink*>(reporting.get()) : &preview;
        // Taken on this thread right after the piece is drawn: the half-size picture, encoded
        // and written by the saver while the next piece is drawn.
        hooks.takePreview = [&]() -> PreviewWriter {
            if (preview.scale() == 0) {
                if (events_.note) {
                    events_.note("No preview picture for piece " + std::to_string(piece + 1) +
                                 " of " + std::to_string(pieces) + ": too large to draw within " +
                                 std::to_string(PreviewCanvas::kMaxPixels / 1'000'000) +
                                 " megapixels even at 4 pixels per cell");
                }
                return [](const ByteSink&) { return false; };
            }
            if (events_.previewFinished) events_.previewFinished(piece, preview.image());
            return [half = PreviewForSaving(preview.image())](const ByteSink& sink) {
                const QByteArray png = EncodePng(half);
                sink(png.constData(), static_cast<std::size_t>(png.size()));
                return true;
            };
        };
    } else {
        hooks.preview = nullptr;
    }
    hooks.writePreview = nullptr;
    PoolPieceSaver saver;
    hooks.saver = &saver;
    // Pieces are cropped and planned ahead on the pool, as many at once as the machine has cores;
    // this thread draws them (the drawing carries its last point from piece to piece) and the
    // saver writes them, both in piece order.
    hooks.startJob = [](std::function<void()> job) {
        QThreadPool::globalInstance()->start(std::move(job));
    };
    hooks.planAhead = std::max(QThread::idealThreadCount(), 1);
    GenerationResult result = GenerateStitchFiles(request_, hooks);
    if (request_.worksheet && !result.stopped) {
        try {
            result.worksheet =
                WriteWorksheet(request_, result, events_.worksheetTexts, hooks.temporaryFiles);
        } catch (const LoomgateError& e) {
            result.worksheetFailure = e.what();
        } catch (const std::bad_alloc&) {
            result.worksheetFailure = kWorksheetOutOfMemoryText;
        }
    }
    return result;
}

}  // namespace loomgate
