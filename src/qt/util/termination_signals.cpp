#include "qt/util/termination_signals.h"

#include <QSocketNotifier>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace loomgate {

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (pipe_.readFd() < 0) return;
#if !defined(_WIN32)
    // Read until the pipe is empty, never waiting.
    ::fcntl(pipe_.readFd(), F_SETFL, ::fcntl(pipe_.readFd(), F_GETFL) | O_NONBLOCK);
#endif
    notifier_ = new QSocketNotifier(pipe_.readFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes before the pipe it watches.
    delete notifier_;
}

void TerminationSignals::readSignals() {
#if !defined(_WIN32)
    unsigned char byte = 0;
    while (::read(pipe_.readFd(), &byte, 1) == 1) emit terminationRequested(byte);
#endif
}

}  // namespace loomgate
