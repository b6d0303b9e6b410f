// The window's side of the device link: the action "Send File" that hands the opened design
// file to the mobile companion application, its messages, and the link's shutdown when the
// window closes. The link itself (discovery, pairing, streams) is the context's DeviceLink.
#pragma once

#include <QObject>
#include <QString>

#include "qt/services/device_link.h"

class QAction;
class QWidget;

namespace loomgate {

class AppContext;

class DeviceTether : public QObject {
    Q_OBJECT

  public:
    // Creates the context's device link (manager "TM_Windows", profile "TP_Windows", both
    // disabled) and the action actSendFileTether on `window`; messages appear over `window`.
    DeviceTether(AppContext& context, QWidget* window, const DeviceLinkOptions& options);

    QAction* actSendFileTether() const { return actSendFileTether_; }

    // Manager and profile enabled, at least one paired manager and one remote profile.
    bool CheckTetherConnected() const;

    void actSendFileTetherExecute();
    // Disconnects every remote profile and unpairs every manager, each from the last to the
    // first, then disables profile and manager.
    void shutdown();

  private:
    void TetheringManager1EndAutoConnect();
    void sendFileToProfile(const QString& profile);
    void streamSent(bool ok);
    void message(const char* text);

    AppContext& context_;
    QWidget* window_;
    DeviceLink* link_;
    QAction* actSendFileTether_;
};

}  // namespace loomgate
