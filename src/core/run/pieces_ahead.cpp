/*
 * Runs plan jobs, and optional draw jobs, for pieces ahead of the one being consumed. take starts
 * jobs up to `ahead` pieces beyond k, then waits for slot k to be done. With a draw function,
 * planOne extends the chain of consecutively planned pieces. It computes each next piece's start
 * from the previous piece's last recorded point and starts a draw for every newly chained piece.
 * running_ counts jobs handed out but not yet finished. The destructor sets ended_ so that jobs
 * not yet begun skip their work, then waits for running_ to reach zero.
 */
#include "core/run/pieces_ahead.h"

#include <algorithm>
#include <utility>

namespace loomgate {

// ahead is at least 1, so take always starts piece k itself. starts_ has one more entry than there
// are pieces because chaining piece i writes the start of piece i + 1. starts_[0] stays
// default-constructed.
PiecesAhead::PiecesAhead(const std::function<void(std::function<void()>)>& startJob,
                         std::size_t ahead, std::size_t count, Plan plan, Draw draw)
    : startJob_(startJob),
      ahead_(std::max<std::size_t>(ahead, 1)),
      plan_(std::move(plan)),
      draw_(std::move(draw)),
      slots_(count),
      starts_(count + 1) {}

PiecesAhead::~PiecesAhead() {
    std::unique_lock lock(mutex_);
    ended_ = true;
    changed_.wait(lock, [this] { return running_ == 0; });
}

PlannedPiece PiecesAhead::take(std::size_t k) {
    while (started_ < slots_.size() && started_ < k + ahead_) start(started_++);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slots_[k].done; });
    PlannedPiece piece = std::move(slots_[k].piece);
    slots_[k].piece = PlannedPiece{};
    return piece;
}

void PiecesAhead::start(std::size_t k) {
    {
        std::lock_guard lock(mutex_);
        // Counted before the job is handed over, so the destructor cannot return while the job is
        // still queued. If startJob throws, the count is undone and the exception passes on.
        ++running_;
    }
    try {
        startJob_([this, k] { planOne(k); });
    } catch (...) {
        std::lock_guard lock(mutex_);
        --running_;
        throw;
    }
}

void PiecesAhead::planOne(std::size_t k) {
    PlannedPiece piece;
    bool skip = false;
    {
        std::lock_guard lock(mutex_);
        skip = ended_;
    }
    if (!skip) {
        // A planning failure is kept in the piece rather than thrown, so take hands it to the
        // caller.
        try {
            plan_(k, piece);
        } catch (...) {
            piece.failure = std::current_exception();
        }
    }
    std::vector<std::size_t> ready;  // planned earlier, drawable now
    bool drawNow = false;
    {
        std::lock_guard lock(mutex_);
        slots_[k].piece = std::move(piece);
        slots_[k].planned = true;
        if (draw_ && !skip) {
            // The pieces whose start is known now: every piece before them is planned.
            const std::size_t from = chained_;
            // Advances only over consecutive planned slots. If piece 2 is planned before piece 1,
            // nothing chains; once piece 1 is planned, both 1 and 2 chain together. A piece
            // without a last point passes its own start on.
            while (chained_ < slots_.size() && slots_[chained_].planned) {
                starts_[chained_ + 1] =
                    slots_[chained_].piece.recording.lastPoint().value_or(starts_[chained_]);
                ++chained_;
            }
            for (std::size_t i = from; i < chained_; ++i) {
                if (i == k) {
                    drawNow = true;
                } else {
                    ready.push_back(i);
                    // Each extra draw is counted under the lock before its job is started.
                    ++running_;
                }
            }
        } else {
            slots_[k].done = true;
        }
        // When this job draws its own piece, its count carries over to drawOne, which releases it.
        if (!drawNow) {
            // The last touch: once running_ is 0 the run may end.
            --running_;
            changed_.notify_all();
        }
    }
    for (std::size_t i : ready) {
        try {
            startJob_([this, i] { drawOne(i); });
        } catch (...) {
            // If no job can be started, the piece is drawn on this thread so that its slot still
            // becomes done.
            drawOne(i);
        }
    }
    if (drawNow) drawOne(k);
}

void PiecesAhead::drawOne(std::size_t k) {
    bool skip = false;
    {
        std::lock_guard lock(mutex_);
        skip = ended_;
    }
    // Only this job touches the slot until it is done.
    if (!skip) draw_(k, starts_[k], slots_[k].piece);
    std::lock_guard lock(mutex_);
    slots_[k].done = true;
    --running_;
    changed_.notify_all();
}

}  // namespace loomgate
