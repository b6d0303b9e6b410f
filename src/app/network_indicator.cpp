/*
 * Keeps a status dot's colour current from two checks run on a timer that starts in the
 * constructor. On each tick it asks the context's network check and the tether callback, then
 * hands both answers to NetworkDotColor.
 */
#include "app/network_indicator.h"

#include "app/app_context.h"
#include "app/widgets/status_dot.h"

namespace loomgate {

NetworkIndicator::NetworkIndicator(AppContext& context, StatusDot* CircleNetwork,
                                   std::function<bool()> tetherConnected, QObject* parent)
    : QObject(parent),
      context_(context),
      CircleNetwork_(CircleNetwork),
      tetherConnected_(std::move(tetherConnected)) {
    TimerCheckNetwork.setObjectName(QStringLiteral("TimerCheckNetwork"));
    TimerCheckNetwork.setInterval(kIntervalMs);
    connect(&TimerCheckNetwork, &QTimer::timeout, this, &NetworkIndicator::TimerCheckNetworkTimer);
    TimerCheckNetwork.start();
}

bool NetworkIndicator::CheckConnectedToNetwork() const {
    // With no network check set in the context, the computer counts as offline.
    return context_.networkCheck ? context_.networkCheck() : false;
}

void NetworkIndicator::FormShow() {
    NetworkConnected_ = CheckConnectedToNetwork();
    // Whatever state was just read, the dot starts in the offline colour; the next timer tick
    // repaints it.
    CircleNetwork_->setColor(QColor::fromRgba(kNetworkOfflineColor));
}

void NetworkIndicator::TimerCheckNetworkTimer() {
    NetworkConnected_ = CheckConnectedToNetwork();
    CircleNetwork_->setColor(QColor::fromRgba(
        NetworkDotColor(tetherConnected_ && tetherConnected_(), NetworkConnected_)));
}

}  // namespace loomgate
