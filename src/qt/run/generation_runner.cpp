#include "qt/run/generation_runner.h"

#include <QFile>
#include <QRunnable>
#include <QString>
#include <QThreadPool>

#include <memory>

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

GenerationRunner::GenerationRunner(const GenerationRequest& request, Events events,
                                   bool drawPreviews)
    : request_(request), events_(std::move(events)), drawPreviews_(drawPreviews) {}

GenerationRunner::~GenerationRunner() {
    requestStop();
    if (started_) wait();
}

void GenerationRunner::start() {
    if (started_) return;
    started_ = true;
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
    hooks.pieceStarted = [&, started = events_.hooks.pieceStarted](int k, int total) {
        piece = k;
        pieces = total;
        if (started) started(k, total);
    };
    StitchPreview preview;
    bool previewSaved = false;
    // Asked after every piece, once its files are in place.
    hooks.stopRequested = [&, asked = events_.hooks.stopRequested] {
        if (previewSaved && events_.previewFinished)
            events_.previewFinished(piece, preview.image());
        previewSaved = false;
        return stop_.load() || (asked && asked());
    };
    std::unique_ptr<ReportingPreview> reporting;
    if (drawPreviews_ && events_.previewProgress) {
        reporting = std::make_unique<ReportingPreview>(preview, events_.previewProgress,
                                                       events_.previewInterval);
    }
    if (drawPreviews_) {
        hooks.preview = reporting ? static_cast<PreviewSink*>(reporting.get()) : &preview;
        hooks.writePreview = [&](const ByteSink& sink) {
            if (preview.scale() == 0) {
                if (events_.note) {
                    events_.note("No preview picture for piece " + std::to_string(piece + 1) +
                                 " of " + std::to_string(pieces) + ": too large to draw within " +
                                 std::to_string(PreviewCanvas::kMaxPixels / 1'000'000) +
                                 " megapixels even at 4 pixels per cell");
                }
                return false;
            }
            const QByteArray png = PreviewPngBytes(preview.image());
            sink(png.constData(), static_cast<std::size_t>(png.size()));
            previewSaved = true;
            return true;
        };
    } else {
        hooks.preview = nullptr;
        hooks.writePreview = nullptr;
    }
    return GenerateStitchFiles(request_, hooks);
}

}  // namespace loomgate
