/*
 * Decides whether the computer is on a network and picks the footer dot's colour from that answer
 * and the tether state. SystemNetworkCheck hands back a callable that uses QNetworkInformation's
 * reachability. It falls back to scanning the interfaces when no backend loaded, no instance
 * exists or reachability is unknown.
 */
#include "qt/services/network_status.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace loomgate {

bool AnyNetworkInterfaceUp() {
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : all) {
        const QNetworkInterface::InterfaceFlags flags = i.flags();
        // An interface counts only when it is both up and running, and loopback is skipped, so a
        // machine with only the local interface reads as offline.
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

NetworkCheck SystemNetworkCheck() {
    // The backend is loaded once per process; without one the interfaces answer.
    static const bool backendLoaded = QNetworkInformation::loadDefaultBackend();
    if (!backendLoaded) return &AnyNetworkInterfaceUp;
    return [] {
        const QNetworkInformation* info = QNetworkInformation::instance();
        if (!info) return AnyNetworkInterfaceUp();
        switch (info->reachability()) {
            case QNetworkInformation::Reachability::Disconnected: return false;
            case QNetworkInformation::Reachability::Local:
            case QNetworkInformation::Reachability::Site:
            case QNetworkInformation::Reachability::Online: return true;
            case QNetworkInformation::Reachability::Unknown: break;
        }
        return AnyNetworkInterfaceUp();
    };
}

QRgb NetworkDotColor(bool tetherConnected, bool networkConnected) {
    // The tether wins whatever the network says: (true, false) gives the linked colour, (false,
    // true) the online one.
    if (tetherConnected) return kNetworkLinkedColor;
    return networkConnected ? kNetworkOnlineColor : kNetworkOfflineColor;
}

}  // namespace loomgate
