// The link to the mobile companion application: a tethering manager ("TM_Windows") with one
// application profile ("TP_Windows") of the group "KESTRUN_CSD_PAD", which discovers peers of
// the same group on the local network, pairs with them and sends them named byte streams.
// The protocol is ours and deliberately small (docs/device-link.md):
//
//   discovery  a UDP datagram "LGLINK1 DISCOVER <group> <manager>" (fields separated by tabs)
//              to each discovery address; a peer of the group answers the sender with
//              "LGLINK1 HERE <group> <manager> <profile> <tcp port>".
//   pairing    a TCP connection to that port; every message is a frame: a 4-byte big-endian
//              length and that many bytes. "PAIR <group> <manager> <profile>" is answered with
//              "PAIRED <manager> <profile>". The connection stays open while paired.
//   stream     "STREAM <resource name>", then one frame with the whole content; the peer
//              answers "RECEIVED <byte count>".
//   shutdown   "DISCONNECT <profile>" and "UNPAIR <manager>"; then the connection closes.
//
// Nothing is opened before the first discovery: the UDP socket for the answers exists only while
// a discovery runs, and the link never listens for connections. Everything runs on the thread
// that owns the link (the window's thread) through the event loop.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QTcpSocket;
class QUdpSocket;

namespace loomgate {

inline constexpr char kLinkDiscoveryEnvironmentVariable[] = "LOOMGATE_LINK_DISCOVERY";
inline constexpr quint16 kLinkDiscoveryPort = 45781;
inline constexpr char kLinkGroup[] = "KESTRUN_CSD_PAD";
inline constexpr char kLinkManagerName[] = "TM_Windows";
inline constexpr char kLinkProfileName[] = "TP_Windows";
// The first field of every discovery datagram.
inline constexpr char kLinkMagic[] = "LGLINK1";

struct LinkEndpoint {
    QHostAddress address;
    quint16 port = 0;

    friend bool operator==(const LinkEndpoint&, const LinkEndpoint&) = default;
};

// "host:port" entries separated by commas ("[::1]:port" for IPv6); entries that do not parse are
// left out.
QList<LinkEndpoint> ParseLinkEndpoints(const QString& text);

// Where discovery datagrams go: $LOOMGATE_LINK_DISCOVERY when set, else the local broadcast
// address on port 45781.
QList<LinkEndpoint> LinkDiscoveryTargets();

// One frame: the 4-byte big-endian length of `payload`, then `payload`.
QByteArray LinkFrame(const QByteArray& payload);
// Takes the first complete frame off the front of `buffer` into `payload`; false while
// incomplete.
bool TakeLinkFrame(QByteArray& buffer, QByteArray& payload);

struct DeviceLinkOptions {
    QString group = QString::fromLatin1(kLinkGroup);
    QString managerName = QString::fromLatin1(kLinkManagerName);
    QString profileName = QString::fromLatin1(kLinkProfileName);
    QList<LinkEndpoint> discoveryTargets = LinkDiscoveryTargets();
    int discoveryTimeMs = 1500;  // how long answers to a discovery are collected
    int replyTimeoutMs = 10000;  // pairing and stream answers
};

class DeviceLink : public QObject {
    Q_OBJECT

  public:
    explicit DeviceLink(DeviceLinkOptions options = {}, QObject* parent = nullptr);
    ~DeviceLink() override;

    const DeviceLinkOptions& options() const { return options_; }

    bool managerEnabled() const { return managerEnabled_; }
    bool profileEnabled() const { return profileEnabled_; }
    // Disabling the manager ends a discovery or pairing that is still running (without
    // endAutoConnect()); pairings already made stay until they are undone.
    void setManagerEnabled(bool enabled);
    void setProfileEnabled(bool enabled) { profileEnabled_ = enabled; }

    // Discovers peers of the group and pairs with each; ends with endAutoConnect(). Does
    // nothing while the manager is disabled or a discovery runs.
    void autoConnect();
    bool autoConnecting() const { return discovery_ != nullptr || pendingPairs_ > 0; }

    // The managers found by the last discovery, the paired ones, and the profiles of the
    // paired managers whose connection is up, each in the order they were found.
    QStringList remoteManagers() const;
    QStringList pairedManagers() const;
    QStringList remoteProfiles() const;

    // Sends `content` as the stream resource `name` to a remote profile; ends with
    // streamSent(ok). Only one send at a time: a second one while the first runs fails.
    void sendStream(const QString& profile, const QString& name, const QByteArray& content);

    // Ends the connection to a remote profile, and forgets a paired manager.
    void disconnectProfile(const QString& profile);
    void unpairManager(const QString& manager);

    // Whether any socket of the link is open (none before the first discovery).
    bool socketsOpen() const;

  signals:
    void endAutoConnect();
    void streamSent(bool ok);
    void profileDisconnected(const QString& profile);
    void managerUnpaired(const QString& manager);

  private:
    struct Peer;

    void closeDiscovery();
    void readDiscoveryAnswers();
    void discoveryEnded();
    void pair(Peer& peer);
    void readFrames(Peer& peer);
    void handleMessage(Peer& peer, const QByteArray& payload);
    void pairingEnded(Peer& peer, bool paired);
    void connectionLost(Peer& peer);
    // Cuts the peer's connection at once, without telling the peer, and forgets its socket.
    void dropSocket(Peer& peer);
    void finishSend(bool ok);
    Peer* findByManager(const QString& manager);
    Peer* findByProfile(const QString& profile);

    DeviceLinkOptions options_;
    bool managerEnabled_ = false;
    bool profileEnabled_ = false;
    QUdpSocket* discovery_ = nullptr;
    QTimer discoveryTimer_;
    int pendingPairs_ = 0;
    std::vector<std::unique_ptr<Peer>> peers_;
    Peer* sending_ = nullptr;
    qint64 sentBytes_ = 0;
    QTimer sendTimer_;
};

}  // namespace loomgate
