// Pieces of a run cropped, planned (and drawn) ahead of their turn on other threads, and taken
// in piece order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/convert/stitch_plan_driver.h"
#include "core/plan/preview_recording.h"
#include "core/run/generation_hooks.h"
#include "core/run/run_numbers.h"

namespace loomgate {

// One piece's crop, plan and numbers. The drawing calls and progress reports go to `preview` and
// `progress` as the plan is made; the run sizes the picture first.
struct PlannedPiece {
    std::shared_ptr<const StitchPlanResult> plan;
    PieceNumbers numbers;
    PreviewRecording recording;  // of a piece planned ahead
    std::exception_ptr failure;  // thrown while planning
    // Drawn ahead: the picture, the calls drawn (all, or up to the one that failed) and the
    // failure's message.
    std::unique_ptr<AheadPreview> drawn;
    std::size_t drawnCalls = std::numeric_limits<std::size_t>::max();
    std::string drawFailure;
};

// The pieces planned ahead of the one being drawn and saved, each as a job the hooks start on
// another thread, at most `ahead` at once. What a piece tells the preview and the progress bar is
// recorded and told again when its turn comes, so the reports are the same as when each piece is
// planned in turn. With `draw`, a piece is also drawn ahead once every piece before it is planned
// (its drawing starts from their last point): on its own job, or on a job started by the one that
// planned the last piece before it. Jobs not yet begun when the run ends are skipped; the run
// waits for the others.
class PiecesAhead {
  public:
    using Plan = std::function<void(std::size_t k, PlannedPiece& out)>;
    using Draw = std::function<void(std::size_t k, PreviewPoint start, PlannedPiece& piece)>;

    PiecesAhead(const std::function<void(std::function<void()>)>& startJob, std::size_t ahead,
                std::size_t count, Plan plan, Draw draw);
    // Skips the jobs not yet begun and waits for the others.
    ~PiecesAhead();
    PiecesAhead(const PiecesAhead&) = delete;
    PiecesAhead& operator=(const PiecesAhead&) = delete;

    // Piece k, once planned (and drawn); the pieces after it up to the bound are started on the
    // way.
    PlannedPiece take(std::size_t k);

  private:
    struct Slot {
        PlannedPiece piece;
        bool planned = false;
        bool done = false;
    };

    void start(std::size_t k);
    void planOne(std::size_t k);
    // Draws piece k (planned, its start known) and marks it done.
    void drawOne(std::size_t k);

    const std::function<void(std::function<void()>)>& startJob_;
    const std::size_t ahead_;
    const Plan plan_;
    const Draw draw_;
    std::vector<Slot> slots_;
    std::vector<PreviewPoint> starts_;  // of piece i, known for i <= chained_
    std::size_t chained_ = 0;           // pieces [0, chained_) are planned
    std::size_t started_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    bool ended_ = false;
};

}  // namespace loomgate
