// The connection to the display may end at any moment: the X server ends or is killed, a remote
// session drops. Qt then ends the process at once from the window's thread (its X11 I/O error
// handling calls exit(1)), while a run may still be drawing pieces into pictures on other
// threads; the libraries' exit handlers then pull the ground from under those threads and the
// program can crash on its way out. DisplayLossGuard takes that moment over: it runs the
// program's rescue (stop the run and wait for its threads, save the settings) and ends the
// process itself with kDisplayLostExitStatus, without the exit handlers.
//
// It notices the loss where Qt reports it (the warning Qt writes before it ends the process)
// and, with Xlib, through Xlib's I/O error exit handler, whichever comes first.
#pragma once

#include <functional>

namespace loomgate {

// The exit status of a program whose display went away (not 0: it did not end as asked).
inline constexpr int kDisplayLostExitStatus = 1;

class DisplayLossGuard {
  public:
    // Watches the display from now on (after the QGuiApplication is made); `rescue` runs on the
    // thread that notices the loss, once, with the event loop no longer running. At most one
    // guard at a time. Writing to a connection that has gone fails from now on instead of
    // ending the program with SIGPIPE.
    explicit DisplayLossGuard(std::function<void()> rescue);
    // Qt's own handling again.
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

    // The display has gone: runs the rescue and ends the process with kDisplayLostExitStatus.
    // A second thread that gets here meanwhile waits for that end; the rescue's own thread
    // getting here again ends the process at once.
    [[noreturn]] static void displayLost();
};

}  // namespace loomgate
