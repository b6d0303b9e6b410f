#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace loomgate::cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The write end of the pipe, for the handler; -1 while no StopSignals exists.
volatile std::sig_atomic_t g_signalPipe = -1;

extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    const int fd = g_signalPipe;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(TemporaryFiles& temporaryFiles) : temporaryFiles_(temporaryFiles) {
    if (::pipe(pipe_) != 0) return;  // without a pipe the signals keep their default handling
    ::fcntl(pipe_[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(pipe_[1], F_SETFD, FD_CLOEXEC);
    g_signalPipe = pipe_[1];
    watcher_ = std::thread([this] { Watch(); });
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
    if (pipe_[1] < 0) return;
    g_signalPipe = -1;
    const unsigned char quit = 0;
    while (::write(pipe_[1], &quit, 1) < 0 && errno == EINTR) {}
    if (watcher_.joinable()) watcher_.join();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void StopSignals::Watch() {
    int received = 0;
    while (true) {
        unsigned char byte = 0;
        const ssize_t got = ::read(pipe_[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == 0) return;
        if (++received == 1) {
            stopRequested_ = true;
            continue;
        }
        // The second signal: nothing half-written stays behind, and nothing new starts.
        const auto held = temporaryFiles_.RemoveAll();
        std::_Exit(kExitStopped);
    }
}

}  // namespace loomgate::cli
