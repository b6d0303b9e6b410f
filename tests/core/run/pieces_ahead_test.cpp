#include "core/run/pieces_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace loomgate {
namespace {

// Jobs started by the pieces ahead, run by the test one at a time in the order it chooses (the
// newest first, or the oldest first) on the test's thread, while another thread takes the pieces.
class HeldJobs {
  public:
    void start(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        changed_.notify_all();
    }
    // Runs queued jobs until `done` says so; newest first when `newestFirst`.
    void RunUntil(const std::function<bool()>& done, bool newestFirst) {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !jobs_.empty() || done(); });
                if (jobs_.empty()) return;
                if (newestFirst) {
                    job = std::move(jobs_.back());
                    jobs_.pop_back();
                } else {
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
            }
            job();
        }
    }
    void Notify() {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
};

// A run of `count` pieces planned `ahead` at once; piece k's plan records a jump to (k, 10 k),
// except the pieces in `silent`, which draw nothing, and `failing`, which throws.
struct AheadRun {
    std::size_t count = 6;
    std::size_t ahead = 2;
    std::vector<std::size_t> silent;
    std::optional<std::size_t> failing;
    bool draws = true;
    bool newestFirst = true;

    // Filled by the run.
    std::vector<std::string> taken;  // per piece, in the order taken: its recording and drawing
    std::vector<PreviewPoint> starts;
    std::size_t maxPlannedAhead = 0;  // the furthest a plan began beyond the piece being taken

    void Go() {
        HeldJobs jobs;
        const std::function<void(std::function<void()>)> startJob =
            [&jobs](std::function<void()> job) { jobs.start(std::move(job)); };
        std::atomic<std::size_t> taking{0};
        std::mutex startsMutex;
        starts.assign(count, PreviewPoint{-1, -1});
        PiecesAhead::Draw draw;
        if (draws) {
            draw = [&](std::size_t k, PreviewPoint start, PlannedPiece&) {
                std::lock_guard lock(startsMutex);
                starts[k] = start;
            };
        }
        std::atomic<bool> finished{false};
        std::thread taker([&] {
            PiecesAhead pieces(
                startJob, ahead, count,
                [&](std::size_t k, PlannedPiece& out) {
                    const std::size_t now = taking.load();
                    std::lock_guard lock(startsMutex);
                    maxPlannedAhead = std::max(maxPlannedAhead, k - now);
                    if (failing && k == *failing) throw std::runtime_error("piece failed");
                    if (std::find(silent.begin(), silent.end(), k) != silent.end()) return;
                    out.recording.PreviewJump(static_cast<int>(k), static_cast<int>(10 * k));
                    out.recording.progress(static_cast<int>(k));
                },
                draw);
            for (std::size_t k = 0; k < count; ++k) {
                taking = k;
                PlannedPiece piece = pieces.take(k);
                std::string line = std::to_string(k) + ":";
                if (piece.failure) line += " failed";
                piece.recording.replay(nullptr, [&](int p) { line += " " + std::to_string(p); });
                taken.push_back(line);
            }
            finished = true;
            jobs.Notify();
        });
        jobs.RunUntil([&] { return finished.load(); }, newestFirst);
        taker.join();
    }
};

// Whatever order the jobs run in, the pieces are taken in piece order with their own plans, and
// each piece is drawn from the last point of the pieces before it (a piece that draws nothing
// passes the point on); no plan begins more than `ahead` pieces beyond the one being taken.
TEST(PiecesAhead, PiecesComeInOrderWithTheirStartsWithinTheBound) {
    for (const std::size_t ahead : {1u, 2u, 3u, 8u}) {
        for (const bool newestFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(ahead) + (newestFirst ? " newest first" : " oldest first"));
            AheadRun run;
            run.ahead = ahead;
            run.newestFirst = newestFirst;
            run.silent = {0, 3};
            run.Go();
            EXPECT_EQ(run.taken,
                      (std::vector<std::string>{"0:", "1: 1", "2: 2", "3:", "4: 4", "5: 5"}));
            EXPECT_EQ(run.starts, (std::vector<PreviewPoint>{
                                      {0, 0}, {0, 0}, {1, 10}, {2, 20}, {2, 20}, {4, 40}}));
            EXPECT_LT(run.maxPlannedAhead, ahead);
        }
    }
}

// A piece whose plan throws is taken in its turn with its failure, after the pieces before it;
// the pieces after it are still planned and drawn from the point before it.
TEST(PiecesAhead, AFailureIsTakenInItsTurn) {
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst);
        AheadRun run;
        run.ahead = 3;
        run.newestFirst = newestFirst;
        run.failing = 2;
        run.Go();
        EXPECT_EQ(run.taken,
                  (std::vector<std::string>{"0: 0", "1: 1", "2: failed", "3: 3", "4: 4", "5: 5"}));
        EXPECT_EQ(run.starts[3], (PreviewPoint{1, 10}));
    }
}

// Without drawing, pieces are done once planned; a bound of 0 counts as 1.
TEST(PiecesAhead, WithoutDrawingAndAtTheSmallestBound) {
    AheadRun run;
    run.ahead = 0;
    run.draws = false;
    run.Go();
    EXPECT_EQ(run.taken.size(), 6u);
    EXPECT_EQ(run.taken[5], "5: 5");
    EXPECT_EQ(run.maxPlannedAhead, 0u);
    EXPECT_EQ(run.starts[0], (PreviewPoint{-1, -1}));  // never drawn
}

}  // namespace
}  // namespace loomgate
