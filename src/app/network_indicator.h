// The footer's network status dot: twice a second the timer asks whether the computer is on a
// network and whether a device is linked, and paints the dot yellow-green (linked), dark green
// (on a network) or grey (neither).
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include "qt/services/network_status.h"

namespace loomgate {

class AppContext;
class StatusDot;

class NetworkIndicator : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 500;

    // `tetherConnected` answers whether a device is linked (CheckTetherConnected). The timer
    // runs from creation.
    NetworkIndicator(AppContext& context, StatusDot* CircleNetwork,
                     std::function<bool()> tetherConnected, QObject* parent);

    // When the window is shown: the network state is read once and the dot starts grey.
    void FormShow();

    bool CheckConnectedToNetwork() const;

  private:
    void TimerCheckNetworkTimer();

    AppContext& context_;
    StatusDot* CircleNetwork_;
    std::function<bool()> tetherConnected_;
    QTimer TimerCheckNetwork;
    bool NetworkConnected_ = false;
};

}  // namespace loomgate
