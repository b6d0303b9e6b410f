// Stopping loomgate-cli from outside: SIGINT, SIGTERM and SIGHUP ask the run to stop after the
// piece being written; a second one stops the program at once, after removing the temporary files
// being written. The handler only writes the signal's number into a pipe; a watcher thread
// reads it and does the rest.
#pragma once

#include <atomic>
#include <thread>

#include "core/util/atomic_file.h"
#include "qt/util/signal_pipe.h"

namespace loomgate::cli {

// The exit status of a stopped program, whichever of the three signals stopped it.
inline constexpr int kExitStopped = 130;
// Said on stderr when the first signal comes: the piece being written is finished, pieces
// planned ahead are dropped, no further design starts.
inline constexpr const char* kStoppingText =
    "Stopping after the piece being written (a second signal stops at once)";

class StopSignals {
  public:
    explicit StopSignals(TemporaryFiles& temporaryFiles);
    ~StopSignals();  // the default handling again
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool stopRequested() const { return stopRequested_.load(); }

  private:
    void watch();

    TemporaryFiles& temporaryFiles_;
    std::atomic<bool> stopRequested_{false};
    SignalPipe pipe_;
    std::thread watcher_;
};

}  // namespace loomgate::cli
