/*
 * Carries the companion link over UDP discovery and length-framed TCP messages, all on the owning
 * thread's event loop. autoConnect opens a short-lived UDP socket and broadcasts a request;
 * readDiscoveryAnswers turns answers into Found peers; when discoveryTimer_ fires, discoveryEnded
 * closes the socket and pairs each Found peer over its own TCP socket. pendingPairs_ counts the
 * pairings still open, and endAutoConnect is emitted when it reaches zero. sending_ marks the one
 * peer with a stream in flight, and finishSend emits exactly one streamSent for it, whether the
 * send ends by answer, timeout or loss.
 */
#include "qt/services/device_link.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

namespace loomgate {

namespace {
constexpr char kSeparator = '\t';
// Frames longer than this are refused (a design file is a few hundred kilobytes).
constexpr quint32 kMaxFrameLength = 256u * 1024u * 1024u;

QByteArray Message(std::initializer_list<QString> fields) {
    QStringList list(fields);
    return list.join(QLatin1Char(kSeparator)).toUtf8();
}

QStringList Fields(const QByteArray& payload) {
    return QString::fromUtf8(payload).split(QLatin1Char(kSeparator));
}
}  // namespace

QList<LinkEndpoint> ParseLinkEndpoints(const QString& text) {
    QList<LinkEndpoint> endpoints;
    // Example: "[::1]:45781" splits at its last colon into "[::1]" and "45781", and the brackets
    // are stripped. An entry without a colon, or with one at index 0 such as ":80", is skipped.
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString entry : entries) {
        entry = entry.trimmed();
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0) continue;
        QString host = entry.left(colon);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        bool ok = false;
        const uint port = entry.mid(colon + 1).toUInt(&ok);
        // QHostAddress parses only literal addresses, so a host name gives a null address and the
        // entry is dropped.
        const QHostAddress address(host);
        if (!ok || port == 0 || port > 65535 || address.isNull()) continue;
        endpoints.append({address, static_cast<quint16>(port)});
    }
    return endpoints;
}

QList<LinkEndpoint> LinkDiscoveryTargets() {
    const QString overridden = qEnvironmentVariable(kLinkDiscoveryEnvironmentVariable);
    if (!overridden.isEmpty()) return ParseLinkEndpoints(overridden);
    return {{QHostAddress(QHostAddress::Broadcast), kLinkDiscoveryPort}};
}

QByteArray LinkFrame(const QByteArray& payload) {
    // Example: a 5-byte payload gives the frame 00 00 00 05 followed by those 5 bytes.
    QByteArray frame(4, '\0');
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

bool TakeLinkFrame(QByteArray& buffer, QByteArray& payload) {
    if (buffer.size() < 4) return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Widened to 64 bits so that a header near 2^32 cannot wrap the sum. Example: 7 buffered bytes
    // with a length of 5 need 9, so the call waits for more.
    if (static_cast<quint64>(buffer.size()) < 4ull + length) return false;
    payload = buffer.mid(4, length);
    buffer.remove(0, 4 + static_cast<qsizetype>(length));
    return true;
}

struct DeviceLink::Peer {
    enum class State { Found, Pairing, Paired, Lost };

    QString manager;
    QString profile;
    LinkEndpoint endpoint;
    State state = State::Found;
    bool profileConnected = false;
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
};

DeviceLink::DeviceLink(DeviceLinkOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    discoveryTimer_.setSingleShot(true);
    connect(&discoveryTimer_, &QTimer::timeout, this, &DeviceLink::discoveryEnded);
    sendTimer_.setSingleShot(true);
    // The send timer ends a send with no answer as a failure.
    connect(&sendTimer_, &QTimer::timeout, this, [this] { finishSend(false); });
}

DeviceLink::~DeviceLink() {
    for (const auto& peer : peers_) {
        if (!peer->socket) continue;
        // Signals are cut before the delete, so connectionLost never runs on a link that is half
        // destroyed. The discovery socket is a child of the link and goes with it.
        peer->socket->disconnect(this);
        delete peer->socket;
        peer->socket = nullptr;
    }
}

void DeviceLink::autoConnect() {
    if (!managerEnabled_ || autoConnecting()) return;
    // Managers that are not paired are forgotten; a new discovery finds them again.
    std::erase_if(peers_, [](const std::unique_ptr<Peer>& peer) {
        return peer->state != Peer::State::Paired;
    });

    bool allLoopback = true;
    bool anyIpv6 = false;
    for (const LinkEndpoint& target : options_.discoveryTargets) {
        allLoopback = allLoopback && target.address.isLoopback();
        anyIpv6 = anyIpv6 || target.address.protocol() == QAbstractSocket::IPv6Protocol;
    }
    // Binding to Any is used only when some target is IPv6; otherwise IPv4 only. If every target
    // is loopback, the socket binds to localhost, so nothing is opened on outside interfaces.
    QHostAddress bindAddress(anyIpv6 ? QHostAddress::Any : QHostAddress::AnyIPv4);
    if (allLoopback)
        bindAddress = QHostAddress(anyIpv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);

    discovery_ = new QUdpSocket(this);
    discovery_->setProxy(QNetworkProxy::NoProxy);
    connect(discovery_, &QUdpSocket::readyRead, this, &DeviceLink::readDiscoveryAnswers);
    // Port 0 takes an ephemeral port, where the answers arrive. If bind fails nothing is sent, but
    // the timer still runs, so discoveryEnded still ends the attempt with endAutoConnect.
    if (discovery_->bind(bindAddress, 0)) {
        const QByteArray request =
            Message({QString::fromLatin1(kLinkMagic), QStringLiteral("DISCOVER"), options_.group,
                     options_.managerName});
        for (const LinkEndpoint& target : options_.discoveryTargets)
            discovery_->writeDatagram(request, target.address, target.port);
    }
    discoveryTimer_.start(options_.discoveryTimeMs);
}

void DeviceLink::readDiscoveryAnswers() {
    // discovery_ is checked on each turn because discoveryEnded calls this just before closing,
    // and the socket may already be gone.
    while (discovery_ && discovery_->hasPendingDatagrams()) {
        QByteArray datagram(static_cast<qsizetype>(discovery_->pendingDatagramSize()), '\0');
        QHostAddress sender;
        discovery_->readDatagram(datagram.data(), datagram.size(), &sender);
        const QStringList fields = Fields(datagram);
        if (fields.size() != 6 || fields[0] != QLatin1String(kLinkMagic) ||
            fields[1] != QLatin1String("HERE") || fields[2] != options_.group)
            continue;
        bool ok = false;
        const uint port = fields[5].toUInt(&ok);
        // A manager already known, paired or not, is ignored, so repeated answers make one peer.
        // The endpoint pairs the sender's address with the advertised port.
        if (!ok || port == 0 || port > 65535 || fields[3].isEmpty() || findByManager(fields[3]))
            continue;
        auto peer = std::make_unique<Peer>();
        peer->manager = fields[3];
        peer->profile = fields[4];
        peer->endpoint = {sender, static_cast<quint16>(port)};
        peers_.push_back(std::move(peer));
    }
}

void DeviceLink::setManagerEnabled(bool enabled) {
    managerEnabled_ = enabled;
    // Enabling, or disabling while idle, only sets the flag. Dropping the Pairing peers and
    // zeroing pendingPairs_ means no endAutoConnect follows.
    if (enabled || !autoConnecting()) return;
    discoveryTimer_.stop();
    closeDiscovery();
    for (const auto& peer : peers_) {
        if (peer->state != Peer::State::Pairing) continue;
        peer->state = Peer::State::Lost;
        dropSocket(*peer);
    }
    pendingPairs_ = 0;
}

void DeviceLink::closeDiscovery() {
    if (!discovery_) return;
    // Signals are cut first so no readyRead reaches a socket already closed. deleteLater is used
    // because this may run inside that socket's own signal.
    discovery_->disconnect(this);
    discovery_->close();
    discovery_->deleteLater();
    discovery_ = nullptr;
}

void DeviceLink::discoveryEnded() {
    // Answers already waiting still count; then nothing listens any more.
    readDiscoveryAnswers();
    closeDiscovery();
    // Found peers are collected before pairing, and pendingPairs_ is set to their full count
    // first, so a pairing that ends at once cannot bring it to zero too early.
    std::vector<Peer*> found;
    for (const auto& peer : peers_)
        if (peer->state == Peer::State::Found) found.push_back(peer.get());
    pendingPairs_ = static_cast<int>(found.size());
    if (found.empty()) {
        emit endAutoConnect();
        return;
    }
    for (Peer* peer : found) pair(*peer);
}

void DeviceLink::pair(Peer& peer) {
    peer.state = Peer::State::Pairing;
    peer.socket = new QTcpSocket(this);
    peer.socket->setProxy(QNetworkProxy::NoProxy);
    // Peers sit behind unique_ptr, so p stays valid when peers_ grows. Every connection dies with
    // the socket when dropSocket or unpairManager removes it.
    Peer* p = &peer;
    connect(peer.socket, &QTcpSocket::connected, this, [this, p] {
        p->socket->write(LinkFrame(Message(
            {QStringLiteral("PAIR"), options_.group, options_.managerName, options_.profileName})));
    });
    connect(peer.socket, &QTcpSocket::readyRead, this, [this, p] { readFrames(*p); });
    connect(peer.socket, &QTcpSocket::disconnected, this, [this, p] { connectionLost(*p); });
    connect(peer.socket, &QTcpSocket::errorOccurred, this, [this, p] { connectionLost(*p); });
    // Using the socket as context cancels this timeout when the socket is deleted. A peer that
    // already paired is left alone.
    QTimer::singleShot(options_.replyTimeoutMs, peer.socket, [this, p] {
        if (p->state == Peer::State::Pairing) connectionLost(*p);
    });
    peer.socket->connectToHost(peer.endpoint.address, peer.endpoint.port);
}

void DeviceLink::readFrames(Peer& peer) {
    if (!peer.socket) return;
    peer.buffer += peer.socket->readAll();
    if (peer.buffer.size() >= 4 &&
        qFromBigEndian<quint32>(peer.buffer.constData()) > kMaxFrameLength) {
        connectionLost(peer);
        return;
    }
    QByteArray payload;
    while (peer.socket && TakeLinkFrame(peer.buffer, payload)) handleMessage(peer, payload);
}

void DeviceLink::handleMessage(Peer& peer, const QByteArray& payload) {
    const QStringList fields = Fields(payload);
    // split always returns at least one field, so fields[0] exists even for an empty payload.
    const QString& kind = fields[0];
    // A reply of three fields is required. The peer's answer replaces the profile name it gave in
    // discovery.
    if (kind == QLatin1String("PAIRED") && fields.size() == 3 &&
        peer.state == Peer::State::Pairing) {
        peer.profile = fields[2];
        peer.profileConnected = true;
        pairingEnded(peer, true);
    } else if (kind == QLatin1String("RECEIVED") && sending_ == &peer) {
        // A send succeeds only if the byte count echoed back equals the size sent. Replies of
        // other kinds, or from a peer that is not sending, are ignored.
        finishSend(fields.size() == 2 && fields[1] == QString::number(sentBytes_));
    } else if (kind == QLatin1String("FAILED") && sending_ == &peer) {
        finishSend(false);
    }
}

void DeviceLink::pairingEnded(Peer& peer, bool paired) {
    peer.state = paired ? Peer::State::Paired : Peer::State::Lost;
    if (--pendingPairs_ == 0) emit endAutoConnect();
}

void DeviceLink::connectionLost(Peer& peer) {
    // disconnected, errorOccurred and the pairing timeout can all fire for one peer; the Lost
    // check makes each loss count once.
    if (peer.state == Peer::State::Lost) return;
    const bool wasPairing = peer.state == Peer::State::Pairing;
    peer.state = Peer::State::Lost;
    peer.profileConnected = false;
    dropSocket(peer);
    if (sending_ == &peer) finishSend(false);
    // Only a peer that was still pairing counts toward pendingPairs_. A paired peer that is lost
    // later does not touch it.
    if (wasPairing && --pendingPairs_ == 0) emit endAutoConnect();
}

void DeviceLink::dropSocket(Peer& peer) {
    if (!peer.socket) return;
    // Disconnecting before abort keeps abort's own disconnected signal from re-entering
    // connectionLost.
    peer.socket->disconnect(this);
    peer.socket->abort();
    peer.socket->deleteLater();
    peer.socket = nullptr;
}

void DeviceLink::sendStream(const QString& profile, const QString& name,
                            const QByteArray& content) {
    Peer* peer = findByProfile(profile);
    if (sending_ || !peer || peer->state != Peer::State::Paired || !peer->profileConnected ||
        !peer->socket) {
        // A refused send is still reported, but from the event loop after this returns, just as a
        // real send is. Callers can therefore connect streamSent in the same way for both cases.
        QTimer::singleShot(0, this, [this] { emit streamSent(false); });
        return;
    }
    sending_ = peer;
    // Stored for the byte count that RECEIVED must echo.
    sentBytes_ = content.size();
    peer->socket->write(LinkFrame(Message({QStringLiteral("STREAM"), name})));
    peer->socket->write(LinkFrame(content));
    sendTimer_.start(options_.replyTimeoutMs);
}

void DeviceLink::finishSend(bool ok) {
    // The send timer, RECEIVED, FAILED and connection loss may all try to end one send; only the
    // first emits streamSent.
    if (!sending_) return;
    sending_ = nullptr;
    sendTimer_.stop();
    emit streamSent(ok);
}

void DeviceLink::disconnectProfile(const QString& profile) {
    Peer* peer = findByProfile(profile);
    if (!peer || !peer->profileConnected) return;
    peer->profileConnected = false;
    if (peer->socket) {
        // The peer is told this side's own profile name. The socket stays open and the peer stays
        // Paired; it just drops out of remoteProfiles and can no longer take streams.
        peer->socket->write(
            LinkFrame(Message({QStringLiteral("DISCONNECT"), options_.profileName})));
        peer->socket->flush();
    }
    if (sending_ == peer) finishSend(false);
    emit profileDisconnected(profile);
}

void DeviceLink::unpairManager(const QString& manager) {
    Peer* peer = findByManager(manager);
    if (!peer || peer->state != Peer::State::Paired) return;
    peer->state = Peer::State::Lost;
    peer->profileConnected = false;
    if (peer->socket) {
        // Signals are cut first, so closing does not run connectionLost. disconnectFromHost lets
        // the UNPAIR frame be written before the connection closes.
        peer->socket->disconnect(this);
        peer->socket->write(LinkFrame(Message({QStringLiteral("UNPAIR"), options_.managerName})));
        peer->socket->flush();
        peer->socket->disconnectFromHost();
        peer->socket->deleteLater();
        peer->socket = nullptr;
    }
    if (sending_ == peer) finishSend(false);
    emit managerUnpaired(manager);
}

QStringList DeviceLink::remoteManagers() const {
    QStringList names;
    for (const auto& peer : peers_) names << peer->manager;
    return names;
}

QStringList DeviceLink::pairedManagers() const {
    QStringList names;
    for (const auto& peer : peers_)
        if (peer->state == Peer::State::Paired) names << peer->manager;
    return names;
}

QStringList DeviceLink::remoteProfiles() const {
    QStringList names;
    for (const auto& peer : peers_)
        if (peer->state == Peer::State::Paired && peer->profileConnected) names << peer->profile;
    return names;
}

bool DeviceLink::socketsOpen() const {
    // A socket awaiting deleteLater is already counted as closed, because its pointer was cleared.
    if (discovery_) return true;
    for (const auto& peer : peers_)
        if (peer->socket) return true;
    return false;
}

DeviceLink::Peer* DeviceLink::findByManager(const QString& manager) {
    for (const auto& peer : peers_)
        if (peer->manager == manager) return peer.get();
    return nullptr;
}

DeviceLink::Peer* DeviceLink::findByProfile(const QString& profile) {
    for (const auto& peer : peers_)
        if (peer->profile == profile && peer->state != Peer::State::Lost) return peer.get();
    return nullptr;
}

}  // namespace loomgate
