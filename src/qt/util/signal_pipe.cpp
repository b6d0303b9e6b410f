/*
 * Installs one handler for SIGTERM, SIGINT and SIGHUP that writes the signal's number into a pipe.
 * The program can write its own bytes into the same pipe. On Windows every member is empty and no
 * pipe exists. The handler reaches the pipe through a file-scope variable that the constructor
 * sets and the destructor clears.
 */
#include "qt/util/signal_pipe.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace loomgate {

#if defined(_WIN32)

SignalPipe::SignalPipe() = default;
SignalPipe::~SignalPipe() = default;
void SignalPipe::write(unsigned char) const {}

#else

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe for the handler; -1 while no SignalPipe exists.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void OnEndSignal(int signal) {
    // errno is saved and restored because the write can change it under the interrupted code.
    const int savedErrno = errno;
    const int fd = signalPipe;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

SignalPipe::SignalPipe() {
    if (::pipe(fds_) != 0) {
        fds_[0] = fds_[1] = -1;
        return;
    }
    for (int fd : fds_) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The handler never waits for a reader.
    ::fcntl(fds_[1], F_SETFL, ::fcntl(fds_[1], F_GETFL) | O_NONBLOCK);
    signalPipe = fds_[1];
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

SignalPipe::~SignalPipe() {
    if (fds_[0] < 0) return;
    // Handlers go back to the default before the variable is cleared and the pipe is closed.
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
    signalPipe = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void SignalPipe::write(unsigned char byte) const {
    if (fds_[1] < 0) return;
    while (::write(fds_[1], &byte, 1) < 0 && errno == EINTR) {}
}

#endif

}  // namespace loomgate
