#include "app/display_loss.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>

#if defined(LOOMGATE_HAVE_XLIB_EXIT_HANDLER) && QT_CONFIG(xcb)
#include <X11/Xlib.h>
#define LOOMGATE_WATCH_XLIB 1
#endif

namespace loomgate {

namespace {

// The guard's state; set while a guard lives.
std::function<void()> rescue;
std::atomic<bool> watching{false};
QtMessageHandler previousHandler = nullptr;

// What Qt writes when it has found the connection to the X server broken, just before it ends
// the process: "The X11 connection broke (error 1). Did the X11 server die?" from its event
// handling, "The X11 connection broke: I/O error (code 1)" from Xlib's I/O error handler.
bool SaysDisplayLost(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr) previousHandler(type, context, message);
    if (watching.load() && SaysDisplayLost(type, message)) DisplayLossGuard::displayLost();
}

#if defined(LOOMGATE_WATCH_XLIB)
Display* XlibDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

void HandleXlibIoErrorExit(Display*, void*) { DisplayLossGuard::displayLost(); }
#endif

[[noreturn]] void EndProcess() {
    std::fflush(nullptr);
    std::_Exit(kDisplayLostExitStatus);
}

}  // namespace

DisplayLossGuard::DisplayLossGuard(std::function<void()> rescueFunction) {
    rescue = std::move(rescueFunction);
#if !defined(_WIN32)
    std::signal(SIGPIPE, SIG_IGN);
#endif
    previousHandler = qInstallMessageHandler(&HandleMessage);
#if defined(LOOMGATE_WATCH_XLIB)
    if (Display* display = XlibDisplay())
        XSetIOErrorExitHandler(display, &HandleXlibIoErrorExit, nullptr);
#endif
    watching = true;
}

DisplayLossGuard::~DisplayLossGuard() {
    watching = false;
#if defined(LOOMGATE_WATCH_XLIB)
    if (Display* display = XlibDisplay()) XSetIOErrorExitHandler(display, nullptr, nullptr);
#endif
    qInstallMessageHandler(previousHandler);
    rescue = nullptr;
}

void DisplayLossGuard::displayLost() {
    static std::atomic<bool> entered{false};
    static std::atomic<std::thread::id> rescuing{};
    if (entered.exchange(true)) {
        // The rescue itself lost the display again: nothing more can be done.
        if (rescuing.load() == std::this_thread::get_id()) EndProcess();
        // Another thread: the rescuing one ends the process.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    rescuing = std::this_thread::get_id();
    std::fputs(
        "loomgate: the connection to the display was lost; the run under way is stopped "
        "and the settings are saved before the program ends.\n",
        stderr);
    if (watching.load() && rescue) {
        try {
            rescue();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "loomgate: %s\n", e.what());
        }
    }
    EndProcess();
}

}  // namespace loomgate
