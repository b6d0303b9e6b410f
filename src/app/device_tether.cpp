/*
 * Sends the loaded design file to a paired mobile device through the context's DeviceLink. The
 * action first checks that a design is loaded and enables the link. If the link is already
 * connected it sends at once; otherwise it starts auto-connect, and the end of auto-connect sends
 * the file or reports why it cannot. Each send result comes back through streamSent, which shows a
 * message only on failure.
 */
#include "app/device_tether.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "app/app_context.h"
#include "app/message_box.h"

namespace loomgate {

namespace {
// Put before the file name to form the name the stream is sent under, e.g.
// "FileTransfer:rose.csd".
constexpr char kResourcePrefix[] = "FileTransfer:";
}  // namespace

DeviceTether::DeviceTether(AppContext& context, QWidget* window, const DeviceLinkOptions& options)
    : QObject(window), context_(context), window_(window) {
    // The context owns the link; link_ is a plain pointer into it and stays valid while the
    // context holds it.
    context_.deviceLink = std::make_unique<DeviceLink>(options);
    link_ = context_.deviceLink.get();
    connect(link_, &DeviceLink::endAutoConnect, this,
            &DeviceTether::TetheringManager1EndAutoConnect);
    connect(link_, &DeviceLink::streamSent, this, &DeviceTether::streamSent);

    actSendFileTether_ = new QAction(QStringLiteral("Send File"), window);
    actSendFileTether_->setObjectName(QStringLiteral("actSendFileTether"));
    window->addAction(actSendFileTether_);
    connect(actSendFileTether_, &QAction::triggered, this, &DeviceTether::actSendFileTetherExecute);
}

bool DeviceTether::CheckTetherConnected() const {
    return link_->managerEnabled() && link_->profileEnabled() &&
           !link_->pairedManagers().isEmpty() && !link_->remoteProfiles().isEmpty();
}

void DeviceTether::actSendFileTetherExecute() {
    if (!context_.session().isLoaded()) {
        message("No Design loaded");
        return;
    }
    link_->setProfileEnabled(true);
    link_->setManagerEnabled(true);
    // Already connected: the first remote profile gets the file without another discovery.
    if (CheckTetherConnected()) {
        sendFileToProfile(link_->remoteProfiles().first());
        return;
    }
    link_->autoConnect();
}

void DeviceTether::TetheringManager1EndAutoConnect() {
    if (link_->remoteManagers().isEmpty() || link_->remoteProfiles().isEmpty()) {
        message("No connection to Mobile Device");
    } else if (context_.session().isLoaded()) {
        sendFileToProfile(link_->remoteProfiles().first());
    } else {
        message("No Design loaded");
    }
}

void DeviceTether::sendFileToProfile(const QString& profile) {
    const QString path = context_.session().path();
    QFile file(path);
    // A missing or unreadable file is reported through the same path as a failed stream, so the
    // user sees one message either way.
    if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly)) {
        streamSent(false);
        return;
    }
    const QByteArray content = file.readAll();
    link_->sendStream(profile, QString::fromLatin1(kResourcePrefix) + QFileInfo(path).fileName(),
                      content);
}

void DeviceTether::streamSent(bool ok) {
    if (!ok) message("Failed to send file");
}

void DeviceTether::shutdown() {
    const QStringList profiles = link_->remoteProfiles();
    for (qsizetype i = profiles.size() - 1; i >= 0; --i) link_->disconnectProfile(profiles[i]);
    const QStringList managers = link_->pairedManagers();
    for (qsizetype i = managers.size() - 1; i >= 0; --i) link_->unpairManager(managers[i]);
    link_->setProfileEnabled(false);
    link_->setManagerEnabled(false);
}

void DeviceTether::message(const char* text) {
    ShowMessage(window_, context_.tr(QString::fromLatin1(text)), QStringLiteral("TetherMessage"));
}

}  // namespace loomgate
