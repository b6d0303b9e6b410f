// Whether the computer is on a network, and the colour of the footer's status dot.
#pragma once

#include <QRgb>

#include <functional>

namespace loomgate {

// Answers whether the computer has an active network connection. The window asks twice a
// second; tests hand in their own answer.
using NetworkCheck = std::function<bool()>;

// The system's answer: QNetworkInformation's reachability where a backend loads (anything but
// "disconnected" counts; "unknown" falls back to the interfaces), else whether an interface
// other than loopback is up and running.
NetworkCheck SystemNetworkCheck();

// Whether an interface other than loopback is up and running.
bool AnyNetworkInterfaceUp();

inline constexpr QRgb kNetworkLinkedColor = 0xFF9ACD32u;   // a device is linked
inline constexpr QRgb kNetworkOnlineColor = 0xFF006400u;   // on a network
inline constexpr QRgb kNetworkOfflineColor = 0xFF808080u;  // neither (and before the first check)

// The dot's colour: linked before on a network before neither.
QRgb NetworkDotColor(bool tetherConnected, bool networkConnected);

}  // namespace loomgate
