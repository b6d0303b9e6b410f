#include "qt/run/generation_runner.h"

#include <QFile>
#include <QRunnable>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "qt/picture/fit_picture.h"
#include "qt/picture/stitch_preview.h"

namespace loomgate {

namespace {

// What the pictures of a run's pieces share: canvases to draw on again (their bitmaps and
// stamps), and which piece the window is told about, so that a picture drawn ahead is shown
// only while the overlay names its piece.
class PiecePictures {
  public:
    explicit PiecePictures(const GenerationRunner::Events& events) : events_(events) {}

    std::unique_ptr<StitchPreview> acquire() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<StitchPreview> canvas = std::move(free_.back());
                free_.pop_back();
                return canvas;
            }
        }
        return std::make_unique<StitchPreview>();
    }
    void release(std::unique_ptr<StitchPreview> canvas) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(canvas));
    }

    // Piece k is the one the window names from now on; `tell` tells it so, before any picture
    // of it is sent (and without holding the drawing jobs while it runs).
    void started(int k, int total, const std::function<void(int, int)>& tell) {
        if (tell) tell(k, total);
        std::lock_guard lock(shownMutex_);
        shown_ = k;
        total_ = total;
    }
    // Piece k's turn has ended: pictures of it are no longer shown on the way.
    void ended(int k) {
        std::lock_guard lock(shownMutex_);
        if (shown_ == k) shown_ = -1;
    }
    int total() {
        std::lock_guard lock(shownMutex_);
        return total_;
    }
    // Hands a copy of piece k's picture to the window while the window names piece k.
    bool show(int k, const StitchPreview& canvas) {
        std::lock_guard lock(shownMutex_);
        if (shown_ != k) return false;
        events_.previewProgress(canvas.image().copy());
        return true;
    }

    const GenerationRunner::Events& events() const { return events_; }

  private:
    const GenerationRunner::Events& events_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<StitchPreview>> free_;
    std::mutex shownMutex_;
    int shown_ = -1;
    int total_ = 0;
};

// One piece's picture, drawn on the job that planned the piece while earlier pieces are still
// being drawn or saved: from the last point of the piece before, into a canvas of its own. When
// the drawing ends it is scaled to half size and encoded on the same job; the window gets the
// full picture at the piece's turn, and while drawing, every `previewInterval`, a copy of it
// when the window names this piece.
class PiecePicture final : public AheadPreview {
  public:
    using Clock = std::chrono::steady_clock;

    PiecePicture(PiecePictures& pictures, int k, PreviewPoint start)
        : pictures_(pictures), k_(k), canvas_(pictures.acquire()) {
        canvas_->setLastPoint(QPoint(start.x, start.y));
    }
    ~PiecePicture() override {
        // A canvas left in the middle of a drawing is not drawn on again.
        if (canvas_ && ended_) pictures_.release(std::move(canvas_));
    }

    void ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                             TAlphaColor background) override {
        canvas_->ImagePreviewSetSize(widthCells, heightCells, rotateLeft, background);
        last_ = Clock::now();
    }
    void ClearStitchPreview(TAlphaColor background) override {
        canvas_->ClearStitchPreview(background);
    }
    void PreviewJump(int x, int y) override { canvas_->PreviewJump(x, y); }
    void PreviewStitch(int x, int y, TAlphaColor color) override {
        canvas_->PreviewStitch(x, y, color);
        // A long run is looked at on the way, too.
        if (++stitches_ % kStitchesBetweenLooks == 0) look();
    }
    void PreviewMarkStart(TAlphaColor color) override { canvas_->PreviewMarkStart(color); }
    void PreviewMarkEnd(TAlphaColor color) override {
        canvas_->PreviewMarkEnd(color);
        look();
    }
    void requestRepaint() override { canvas_->requestRepaint(); }

    void drawingEnded() override {
        scale_ = canvas_->scale();
        if (scale_ != 0) {
            try {
                png_ = PreviewPngBytes(canvas_->image());
            } catch (...) {
                failure_ = std::current_exception();  // the saving of this piece fails
            }
        }
        (void)canvas_->image();  // ends the drawing
        ended_ = true;
        // Without a window to show it, the full picture is not needed any more.
        if (!pictures_.events().previewFinished && !pictures_.events().previewProgress)
            pictures_.release(std::move(canvas_));
    }

    void turnBegins() override {
        // A piece drawn before its turn: the window shows it as soon as it is named.
        if (pictures_.events().previewProgress && canvas_ && scale_ != 0)
            pictures_.show(k_, *canvas_);
    }

    PreviewWriter take() override {
        pictures_.ended(k_);
        const GenerationRunner::Events& events = pictures_.events();
        if (scale_ == 0) {
            if (events.note) {
                events.note("No preview picture for piece " + std::to_string(k_ + 1) + " of " +
                            std::to_string(pictures_.total()) + ": too large to draw within " +
                            std::to_string(PreviewCanvas::kMaxPixels / 1'000'000) +
                            " megapixels even at 4 pixels per cell");
            }
            return [](const ByteSink&) { return false; };
        }
        if (events.previewFinished && canvas_) events.previewFinished(k_, canvas_->image());
        return [png = std::move(png_), failure = failure_](const ByteSink& sink) {
            if (failure) std::rethrow_exception(failure);
            sink(png.constData(), static_cast<std::size_t>(png.size()));
            return true;
        };
    }

  private:
    static constexpr unsigned kStitchesBetweenLooks = 512;

    void look() {
        if (!pictures_.events().previewProgress) return;
        const Clock::time_point now = Clock::now();
        // The first picture once the piece is named goes at once, later ones at the interval.
        if ((shown_ && now - last_ < pictures_.events().previewInterval) || canvas_->scale() == 0)
            return;
        if (pictures_.show(k_, *canvas_)) {
            last_ = now;
            shown_ = true;
        }
    }

    PiecePictures& pictures_;
    const int k_;
    std::unique_ptr<StitchPreview> canvas_;
    Clock::time_point last_ = Clock::now();
    unsigned stitches_ = 0;
    int scale_ = 0;
    bool shown_ = false;  // a picture of it went to the window
    bool ended_ = false;
    QByteArray png_;
    std::exception_ptr failure_;
};

}  // namespace

class GenerationRunner::Task : public QRunnable {
  public:
    explicit Task(GenerationRunner& runner) : runner_(runner) { setAutoDelete(true); }
    void run() override { runner_.execute(); }

  private:
    GenerationRunner& runner_;
};

namespace {
[[maybe_unused]] constexpr int kMappedBlockBytes = 4 * 1024 * 1024;
[[maybe_unused]] constexpr int kKeptHeapTopBytes = 16 * 1024 * 1024;
}  // namespace

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // A run allocates and frees pictures of megabytes on several threads. glibc raises its
    // threshold for mapping a block of its own to the largest block freed, after which such
    // pictures come from the threads' heaps and stay there in fragments (a run's memory grew by
    // half). Fixed at 4 MiB, the full-size pictures (10 MiB for a piece at 8 pixels a sub-unit)
    // are given back when freed, while the half-size ones (2.5 MiB), the encoder's buffers and
    // a piece's plans are taken again from the heaps; a heap keeps up to 16 MiB free at its top
    // instead of 128 KiB. Mapping each of them afresh and faulting in and clearing its new pages
    // cost about a tenth of the run with previews (and, at 128 KiB, a fifth of the run without).
    static const bool fixed = [] {
        return mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes) == 1 &&
               mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes) == 1;
    }();
    (void)fixed;
#endif
}

namespace {

// Saves pieces one after the other on a thread of the global pool while the next ones are
// planned and drawn. At most one piece waits behind the one being saved, so at most two pieces'
// encoded previews are held besides the pictures being drawn.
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

    void queue(std::function<void()> save) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return failure_ || !waiting_; });
        if (failure_) std::rethrow_exception(failure_);
        waiting_ = std::move(save);
        changed_.notify_all();
    }

    void wait() override {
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
                            const TStitch& model, const TSettingsCore& settings,
                            const std::optional<ThreadChart>& threadChart) {
    return GenerationRequest{.design = design,
                             .model = model,
                             .settings = settings,
                             .format = request.format,
                             .rotateLeft = request.rotateLeft,
                             .usedCrossSize = request.usedCrossSize,
                             .designPath = request.designPath,
                             .outputDir = request.outputDir,
                             .jefDate = request.jefDate,
                             .dumpPlan = request.dumpPlan,
                             .worksheet = request.worksheet,
                             .threadChart = threadChart ? &*threadChart : nullptr};
}
}  // namespace

GenerationRunner::GenerationRunner(const GenerationRequest& request, Events events,
                                   bool drawPreviews)
    : inputs_(std::make_unique<const Inputs>(Inputs{
          request.design, request.model, request.settings,
          request.threadChart ? std::optional<ThreadChart>(*request.threadChart) : std::nullopt})),
      request_(RequestOn(request, inputs_->design, inputs_->model, inputs_->settings,
                         inputs_->threadChart)),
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

GenerationResult GenerationRunner::run(const GenerationRequest& request, Events events,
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
    PiecePictures pictures(events_);
    {
        std::lock_guard lock(mutex_);
        saved_.machineSpeed = EstimateMachineSpeed(request_.settings.FMachineSpeed);
    }
    hooks.pieceStarted = [&, started = events_.hooks.pieceStarted](int k, int total) {
        {
            std::lock_guard lock(mutex_);
            saved_.total = total;
        }
        pictures.started(k, total, started);
    };
    hooks.pieceSaved = [this, saved = events_.hooks.pieceSaved](const PieceReport& report) {
        int count = 0;
        int total = 0;
        {
            std::lock_guard lock(mutex_);
            AddPieceReport(saved_, report);
            count = static_cast<int>(saved_.pieces.size());
            total = saved_.total;
        }
        if (saved) saved(report);
        if (events_.piecesSaved) events_.piecesSaved(count, total);
    };
    hooks.pieceFailed = [this, failed = events_.hooks.pieceFailed](const std::string& file) {
        {
            std::lock_guard lock(mutex_);
            saved_.failedPieceFile = file;
        }
        if (failed) failed(file);
    };
    hooks.stopRequested = [&, asked = events_.hooks.stopRequested] {
        return stop_.load() || (asked && asked());
    };
    hooks.preview = nullptr;
    hooks.writePreview = nullptr;
    hooks.previewAhead = nullptr;
    if (drawPreviews_) {
        // Each piece is drawn, scaled and encoded on the job that planned it, from the last
        // point of the piece before; the saver writes the bytes in piece order.
        hooks.previewAhead = [&](int k, PreviewPoint start) -> std::unique_ptr<AheadPreview> {
            return std::make_unique<PiecePicture>(pictures, k, start);
        };
    }
    PoolPieceSaver saver;
    hooks.saver = &saver;
    // Pieces are cropped, planned and drawn ahead on the pool, as many at once as the machine
    // has cores, and one more waits to start as soon as a core is free (not only once this
    // thread has taken the piece whose turn it is); this thread reports them and the saver
    // writes them, both in piece order.
    hooks.startJob = [](std::function<void()> job) {
        QThreadPool::globalInstance()->start(std::move(job));
    };
    hooks.planAhead = std::max(QThread::idealThreadCount(), 1) + 1;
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
