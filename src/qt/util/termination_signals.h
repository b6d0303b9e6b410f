// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP: a logout, kill, Ctrl+C in
// the terminal) as a Qt signal on the thread that owns this object, so that the program ends as
// its own close action would end it, saving what it has to save. Where the system has no such
// signals (Windows), nothing is watched.
#pragma once

#include <QObject>

#include "qt/util/signal_pipe.h"

class QSocketNotifier;

namespace loomgate {

class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    // Watches the three signals from now on; at most one object at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    // The signals' default handling again.
    ~TerminationSignals() override;

  signals:
    // One of the signals arrived (`signal` its number).
    void terminationRequested(int signal);

  private:
    void readSignals();

    SignalPipe pipe_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace loomgate
