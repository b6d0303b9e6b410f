// The system's requests to end a program (SIGTERM, SIGINT, SIGHUP) turned into bytes on a pipe,
// so that they are handled outside the signal handler: the handler only writes the signal's
// number into the pipe (never blocking); the program reads it where it can act. Where the system
// has no such signals (Windows) there is no pipe and nothing is watched.
#pragma once

namespace loomgate {

class SignalPipe {
  public:
    // Installs the handler for the three signals; at most one object at a time. Without a pipe
    // (readFd() < 0) the signals keep their default handling.
    SignalPipe();
    // The signals' default handling again; the pipe is closed.
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    int readFd() const { return fds_[0]; }
    // Writes `byte` into the pipe (a marker of the program's own, such as 0 for "stop watching").
    void write(unsigned char byte) const;

  private:
    int fds_[2] = {-1, -1};
};

}  // namespace loomgate
