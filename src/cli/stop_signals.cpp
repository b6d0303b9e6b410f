#include "cli/stop_signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>

namespace loomgate::cli {

StopSignals::StopSignals(TemporaryFiles& temporaryFiles) : temporaryFiles_(temporaryFiles) {
    // Without a pipe the signals keep their default handling.
    if (pipe_.readFd() >= 0) watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
    if (!watcher_.joinable()) return;
    pipe_.write(0);  // the watcher's end
    watcher_.join();
}

void StopSignals::watch() {
    int received = 0;
    while (true) {
        unsigned char byte = 0;
        const ssize_t got = ::read(pipe_.readFd(), &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == 0) return;
        if (++received == 1) {
            stopRequested_ = true;
            // After the flag: a piece saved after this line was being written when it came.
            std::cerr << std::string(kStoppingText) + '\n' << std::flush;
            continue;
        }
        // The second signal: nothing half-written stays behind, and nothing new starts.
        const auto held = temporaryFiles_.removeAll();
        std::_Exit(kExitStopped);
    }
}

}  // namespace loomgate::cli
