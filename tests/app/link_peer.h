// A companion peer for the device-link tests: it stands in for the mobile application on
// 127.0.0.1, answers discovery datagrams of its group, accepts pairing and receives named
// streams. Its framing is written here on its own (not with the link's helpers), so a
// misreading shared by both sides would not go unnoticed.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>
#include <vector>

namespace loomgate::testing {

// Stands in for the remote side on loopback, with a UDP socket for discovery and a TCP server for
// links. Both use ports the system picks, so several peers can run side by side. A discovery
// answer carries the TCP port, and each accepted connection keeps its own buffer and pairing
// state.
class LinkPeer {
  public:
    struct Stream {
        QString name;
        QByteArray content;
    };

    // Discovery datagrams and pairing requests are matched against `group`: a discovery for
    // another group gets no answer, and a pairing request for another group is refused.
    // listening() tells whether the bind and the listen both worked.
    LinkPeer(QString manager, QString profile, QString group = QStringLiteral("KESTRUN_CSD_PAD"))
        : manager_(std::move(manager)), profile_(std::move(profile)), group_(std::move(group)) {
        udp_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&udp_, &QUdpSocket::readyRead, &udp_, [this] { ReadDatagrams(); });
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }
    // The lambdas connected in the constructor capture `this`, so the peer must stay at one
    // address for as long as its sockets live.
    LinkPeer(const LinkPeer&) = delete;
    LinkPeer& operator=(const LinkPeer&) = delete;

    // True only when the UDP socket is bound and the TCP server listens.
    bool listening() const {
        return udp_.state() == QAbstractSocket::BoundState && server_.isListening();
    }
    // "127.0.0.1:<port>", the value for $LOOMGATE_LINK_DISCOVERY.
    QString discoveryAddress() const {
        return QStringLiteral("127.0.0.1:%1").arg(udp_.localPort());
    }
    const QString& manager() const { return manager_; }
    const QString& profile() const { return profile_; }

    // Every datagram that came in, as received.
    QList<QByteArray> datagrams;
    // The first message of every connection (the pairing request), as received.
    QList<QByteArray> pairRequests;
    // The streams received, in order.
    QList<Stream> streams;
    // Every message after the pairing request, as text ("DISCONNECT\tTP_Windows", ...).
    QStringList messages;

  private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        bool paired = false;
        QString pendingStream;  // a "STREAM" header whose content frame is still to come
        bool awaitingContent = false;
    };

    // Drains every pending datagram and records each one before checking it, so `datagrams` also
    // holds ones that get no answer. An answer needs exactly four tab-separated fields: "LGLINK1",
    // "DISCOVER", the group, and a fourth field that is not examined. The reply goes back to the
    // sender's own address and port.
    void ReadDatagrams() {
        while (udp_.hasPendingDatagrams()) {
            QByteArray datagram(udp_.pendingDatagramSize(), '\0');
            QHostAddress sender;
            quint16 senderPort = 0;
            udp_.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
            datagrams << datagram;
            const QList<QByteArray> fields = datagram.split('\t');
            if (fields.size() != 4 || fields[0] != "LGLINK1" || fields[1] != "DISCOVER" ||
                QString::fromUtf8(fields[2]) != group_)
                continue;
            // For example, group G, manager M, profile P and TCP port 5000 give
            // "LGLINK1\tHERE\tG\tM\tP\t5000".
            const QByteArray answer =
                (QStringList{QStringLiteral("LGLINK1"), QStringLiteral("HERE"), group_, manager_,
                             profile_, QString::number(server_.serverPort())})
                    .join(QLatin1Char('\t'))
                    .toUtf8();
            udp_.writeDatagram(answer, sender, senderPort);
        }
    }

    // Each Connection is held by a unique_ptr in `connections_`, so the pointer captured by its
    // readyRead lambda stays valid while the vector grows. Connections are never removed and live
    // as long as the peer.
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto connection = std::make_unique<Connection>();
            connection->socket = socket;
            Connection* c = connection.get();
            connections_.push_back(std::move(connection));
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, c] { Read(*c); });
        }
    }

    // Prefixes the payload with its length as four big-endian bytes; a 10-byte payload gets 00 00
    // 00 0A in front.
    static QByteArray Frame(const QByteArray& payload) {
        const quint32 n = static_cast<quint32>(payload.size());
        QByteArray frame;
        frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        return frame + payload;
    }

    // Handles every complete frame in the buffer and returns on a partial header or body, which
    // waits for the next read. The comparison is done in 64 bits, so 4 + n cannot wrap when a
    // header claims nearly 4 GiB.
    void Read(Connection& c) {
        c.buffer += c.socket->readAll();
        for (;;) {
            if (c.buffer.size() < 4) return;
            const auto* b = reinterpret_cast<const unsigned char*>(c.buffer.constData());
            const quint32 n = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) |
                              quint32(b[3]);
            if (quint64(c.buffer.size()) < 4ull + n) return;
            const QByteArray payload = c.buffer.mid(4, n);
            c.buffer.remove(0, 4 + n);
            Handle(c, payload);
        }
    }

    // The first frame must be "PAIR", the group and two more fields; it is answered with PAIRED
    // plus the manager and profile, and anything else closes the connection. After pairing, a
    // "STREAM\t<name>" message makes the next frame raw content. That content is stored under the
    // name, acknowledged with its byte count, and not added to `messages`.
    void Handle(Connection& c, const QByteArray& payload) {
        if (!c.paired) {
            pairRequests << payload;
            const QList<QByteArray> fields = payload.split('\t');
            if (fields.size() == 4 && fields[0] == "PAIR" &&
                QString::fromUtf8(fields[1]) == group_) {
                c.paired = true;
                c.socket->write(
                    Frame(QStringLiteral("PAIRED\t%1\t%2").arg(manager_, profile_).toUtf8()));
            } else {
                c.socket->disconnectFromHost();
            }
            return;
        }
        if (c.awaitingContent) {
            c.awaitingContent = false;
            streams << Stream{c.pendingStream, payload};
            c.socket->write(Frame("RECEIVED\t" + QByteArray::number(payload.size())));
            return;
        }
        const QString text = QString::fromUtf8(payload);
        messages << text;
        if (text.startsWith(QLatin1String("STREAM\t"))) {
            c.pendingStream = text.mid(7);
            c.awaitingContent = true;
        }
    }

    QString manager_;
    QString profile_;
    QString group_;
    QUdpSocket udp_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace loomgate::testing
