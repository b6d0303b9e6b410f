// The network status dot and the device link, with companion peers of the test's own on
// 127.0.0.1: the dot's three colours, sending the design (pairing once for two sends, the
// stream's name and bytes), the three messages, nothing open before a send, the shutdown order
// when the window closes, and the bytes a peer receives.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/app_context.h"
#include "app/device_tether.h"
#include "app/widgets/status_dot.h"
#include "link_peer.h"
#include "qt/services/device_link.h"
#include "qt/services/network_status.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::LinkPeer;
using loomgate::testing::WindowFixture;

namespace {

// The discovery time every LinkWindow gets unless a test passes its own;
// closingDuringDiscoveryEndsIt passes 60000 instead, so that its discovery cannot end before the
// window closes.
constexpr int kDiscoveryTimeMs = 400;

// Bytes of every value, 0 to 255, over more than one network packet.
QByteArray DesignBytes() {
    QByteArray bytes;
    // 7 is odd, so i * 7 runs through all 256 low bytes in any 256 steps, and i / 256 shifts the
    // pattern by one each block. For example, i = 1 gives 7, i = 37 gives 259 & 0xFF = 3, and i =
    // 256 gives 1792 + 1, so 1. Seventy thousand bytes make a stream long enough to be split on
    // its way.
    for (int i = 0; i < 70000; ++i) bytes.append(char((i * 7 + i / 256) & 0xFF));
    return bytes;
}

// A window whose device link discovers at `discovery` and whose network check answers
// `networkUp` (counting the questions).
struct LinkWindow {
    // The config goes to disk before the window opens, so the window starts in that language; the
    // German rows of messages depend on this order.
    explicit LinkWindow(const QString& discovery,
                        const QByteArray& config = R"({"languageCode":"en"})",
                        int discoveryTimeMs = kDiscoveryTimeMs) {
        fixture.WriteConfig(config);
        MainWindowOptions options;
        options.deviceLink.discoveryTargets = ParseLinkEndpoints(discovery);
        options.deviceLink.discoveryTimeMs = discoveryTimeMs;
        // The check captures this, so a LinkWindow must stay where it was built. A test can flip
        // networkUp at any time, and the next question the window asks sees the new answer and is
        // counted.
        options.networkCheck = [this] {
            ++networkQuestions;
            return networkUp;
        };
        // The window belongs to the fixture; only a pointer is kept here.
        window = &fixture.Open(options);
    }

    // A design file in a folder of its own, made the loaded design (only its file counts here).
    QString LoadDesign(const QByteArray& bytes, const QString& name = QStringLiteral("rose.csd")) {
        const QString path = QDir(designDir.path()).filePath(name);
        QFile file(path);
        // A failed write returns an empty path, which every caller checks with isEmpty before
        // sending.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        file.close();
        // Only the path is filled in. The send reads the file from that path, so deleting the file
        // later makes the send fail while the session still names it.
        PreparedDesign loaded;
        loaded.path = path;
        window->context().session().replace(std::move(loaded));
        return path;
    }

    // Triggers the same action the window's menu would, so the send goes through the window's own
    // handler.
    void Send() { fixture.Find<QAction>("actSendFileTether")->trigger(); }
    DeviceLink& link() { return *window->context().deviceLink; }
    QMessageBox* message() { return window->findChild<QMessageBox*>("TetherMessage"); }
    // rgba keeps the alpha, which is why every expected colour carries 0xFF in its top byte.
    QRgb dot() { return fixture.Find<StatusDot>("CircleNetwork")->color().rgba(); }

    WindowFixture fixture;
    QTemporaryDir designDir;
    TFMain* window = nullptr;
    bool networkUp = false;
    int networkQuestions = 0;
};

}  // namespace

class TestDeviceLink : public QObject {
    Q_OBJECT

  private slots:
    void dotColor_data();
    void dotColor();
    void dotStartsGreyAndFollowsTheNetwork();
    void sendingTwicePairsOnce();
    void messages_data();
    void messages();
    void deletedDesignAfterPairingFailsToSend();
    void shutdownOrderWhenTheWindowCloses();
    void closingDuringDiscoveryEndsIt();
    void protocolBytes();
};

void TestDeviceLink::dotColor_data() {
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("neither: grey") << false << false << QRgb(0xFF808080u);
    QTest::newRow("network: dark green") << false << true << QRgb(0xFF006400u);
    QTest::newRow("linked: yellow-green") << true << true << QRgb(0xFF9ACD32u);
    // Being linked decides the colour on its own: a network check that answers no still gives
    // yellow-green.
    QTest::newRow("linked, network check says no") << true << false << QRgb(0xFF9ACD32u);
}

void TestDeviceLink::dotColor() {
    QFETCH(bool, linked);
    QFETCH(bool, network);
    QFETCH(QRgb, color);
    // The pure colour function is checked first, then the same row through a real window.
    QCOMPARE(NetworkDotColor(linked, network), color);

    // The same through the window: a real pairing with a peer makes the link.
    LinkPeer peer(QStringLiteral("TM_Android"), QStringLiteral("TP_Android"));
    LinkWindow w(peer.discoveryAddress());
    w.networkUp = network;
    // The link exists only after a send pairs with the peer, so the linked rows send a design
    // first and wait for its stream.
    if (linked) {
        QVERIFY(!w.LoadDesign("design").isEmpty());
        w.Send();
        QTRY_COMPARE(peer.streams.size(), 1);
        QVERIFY(w.window->deviceTether().CheckTetherConnected());
    }
    // The dot is compared only after a network question asked after this point, so it has been
    // worked out again since the pairing.
    const int asked = w.networkQuestions;
    QTRY_VERIFY(w.networkQuestions > asked);  // a tick of the timer after the pairing
    QCOMPARE(w.dot(), color);
}

void TestDeviceLink::dotStartsGreyAndFollowsTheNetwork() {
    // The test never sends, so this target is never contacted, and no socket opens, as the last
    // check confirms.
    LinkWindow w(QStringLiteral("127.0.0.1:9"));
    // Shown: the network was asked once and the dot is grey, whatever the answer.
    QCOMPARE(w.networkQuestions, 1);
    QCOMPARE(w.dot(), QRgb(0xFF808080u));
    w.networkUp = true;
    QTRY_COMPARE(w.dot(), QRgb(0xFF006400u));
    w.networkUp = false;
    QTRY_COMPARE(w.dot(), QRgb(0xFF808080u));
    QVERIFY(!w.link().socketsOpen());
}

void TestDeviceLink::sendingTwicePairsOnce() {
    LinkPeer peer(QStringLiteral("TM_Android"), QStringLiteral("TP_Android"));
    QVERIFY(peer.listening());
    LinkWindow w(peer.discoveryAddress());
    // Before any send, the manager, the profile and the tether are all off.
    QVERIFY(!w.link().managerEnabled());
    QVERIFY(!w.link().profileEnabled());
    QVERIFY(!w.window->deviceTether().CheckTetherConnected());
    const QByteArray bytes = DesignBytes();
    QVERIFY(!w.LoadDesign(bytes).isEmpty());

    w.Send();
    QTRY_COMPARE(peer.streams.size(), 1);
    // The peer sees the stream named "FileTransfer:" followed by the design's file name.
    QCOMPARE(peer.streams[0].name, QStringLiteral("FileTransfer:rose.csd"));
    QVERIFY(peer.streams[0].content == bytes);
    QVERIFY(w.link().managerEnabled());
    QVERIFY(w.link().profileEnabled());
    QCOMPARE(w.link().pairedManagers(), QStringList{"TM_Android"});
    QCOMPARE(w.link().remoteProfiles(), QStringList{"TP_Android"});
    QVERIFY(w.window->deviceTether().CheckTetherConnected());

    w.Send();
    QTRY_COMPARE(peer.streams.size(), 2);
    QCOMPARE(peer.streams[1].name, QStringLiteral("FileTransfer:rose.csd"));
    QVERIFY(peer.streams[1].content == bytes);
    // Across both sends there is one discovery datagram and one pair request: the second send
    // reuses the pairing from the first.
    QCOMPARE(peer.datagrams.size(), 1);
    QCOMPARE(peer.pairRequests.size(), 1);
    QCOMPARE(peer.messages,
             (QStringList{"STREAM\tFileTransfer:rose.csd", "STREAM\tFileTransfer:rose.csd"}));
    // A send that succeeds shows no message box.
    QVERIFY(w.message() == nullptr);
}

void TestDeviceLink::messages_data() {
    QTest::addColumn<QString>("peerGroup");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("message");
    // datagrams counts the discovery datagrams the peer receives, and pairings counts its pair
    // requests. Both are 0 without a design, because that check comes before any discovery.
    QTest::addColumn<int>("datagrams");
    QTest::addColumn<int>("pairings");
    const QString group = QStringLiteral("KESTRUN_CSD_PAD");
    const QByteArray en = R"({"languageCode":"en"})";
    const QByteArray de = R"({"languageCode":"de"})";
    QTest::newRow("no design") << group << false << false << en << "No Design loaded" << 0 << 0;
    QTest::newRow("no design, German")
        << group << false << false << de << "Kein Stickmuster geladen" << 0 << 0;
    // The peer of another group receives the discovery datagram, yet no pairing follows.
    QTest::newRow("no device of the group")
        << "OTHER_GROUP" << true << true << en << "No connection to Mobile Device" << 1 << 0;
    QTest::newRow("design file deleted before the send")
        << group << true << false << en << "Failed to send file" << 1 << 1;
    QTest::newRow("design file deleted, German")
        << group << true << false << de << "Die Datei konnte nicht gesendet werden" << 1 << 1;
}

void TestDeviceLink::messages() {
    QFETCH(QString, peerGroup);
    QFETCH(bool, loaded);
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, config);
    QFETCH(QString, message);
    QFETCH(int, datagrams);
    QFETCH(int, pairings);
    LinkPeer peer(QStringLiteral("TM_Android"), QStringLiteral("TP_Android"), peerGroup);
    LinkWindow w(peer.discoveryAddress(), config);
    if (loaded) {
        const QString path = w.LoadDesign(DesignBytes());
        QVERIFY(!path.isEmpty());
        // The file is removed after it is loaded, so the session still holds a path that no longer
        // exists.
        if (!fileExists) QVERIFY(QFile::remove(path));
    }
    QVERIFY(!w.link().socketsOpen());

    w.Send();
    // The message appears after the send has gone through the network, hence the waiting compare.
    QTRY_VERIFY(w.message() != nullptr);
    QCOMPARE(w.message()->text(), message);
    QVERIFY(w.message()->isVisible());
    QCOMPARE(peer.datagrams.size(), datagrams);
    QCOMPARE(peer.pairRequests.size(), pairings);
    QCOMPARE(peer.streams.size(), 0);
    // The discovery socket is closed once the answers are in; only a pairing stays open.
    QCOMPARE(w.link().socketsOpen(), pairings > 0);
}

void TestDeviceLink::deletedDesignAfterPairingFailsToSend() {
    LinkPeer peer(QStringLiteral("TM_Android"), QStringLiteral("TP_Android"));
    LinkWindow w(peer.discoveryAddress());
    const QString path = w.LoadDesign(DesignBytes());
    w.Send();
    QTRY_COMPARE(peer.streams.size(), 1);
    // The file goes only after the first stream has arrived, so the pairing is already made when
    // the second send fails.
    QVERIFY(QFile::remove(path));

    w.Send();
    QTRY_VERIFY(w.message() != nullptr);
    QCOMPARE(w.message()->text(), QStringLiteral("Failed to send file"));
    QCOMPARE(peer.streams.size(), 1);
    QCOMPARE(peer.pairRequests.size(), 1);
    QVERIFY(w.window->deviceTether().CheckTetherConnected());  // the pairing stays
}

void TestDeviceLink::shutdownOrderWhenTheWindowCloses() {
    LinkPeer first(QStringLiteral("TM_Android_A"), QStringLiteral("TP_Android_A"));
    LinkPeer second(QStringLiteral("TM_Android_B"), QStringLiteral("TP_Android_B"));
    // Two targets in one comma-separated string; both peers are asked and both pair, yet only one
    // stream is sent.
    LinkWindow w(first.discoveryAddress() + QLatin1Char(',') + second.discoveryAddress());
    w.LoadDesign("design");
    w.Send();
    QTRY_COMPARE(first.streams.size() + second.streams.size(), 1);
    QCOMPARE(first.pairRequests.size(), 1);
    QCOMPARE(second.pairRequests.size(), 1);

    DeviceLink& link = w.link();
    const QStringList profiles = link.remoteProfiles();
    const QStringList managers = link.pairedManagers();
    QCOMPARE(profiles.size(), 2);
    QCOMPARE(managers.size(), 2);
    // The file went to the first remote profile.
    LinkPeer& receiver = profiles[0] == first.profile() ? first : second;
    QCOMPARE(receiver.streams.size(), 1);

    QStringList order;
    // The lambdas write to the local list by reference. The order is compared as soon as close
    // returns, so the signals must already have fired during close.
    connect(&link, &DeviceLink::profileDisconnected, this,
            [&](const QString& p) { order << "disconnect " + p; });
    connect(&link, &DeviceLink::managerUnpaired, this,
            [&](const QString& m) { order << "unpair " + m; });
    QVERIFY(w.window->close());
    // Profiles are disconnected from the last to the first, and only then are managers unpaired,
    // again from the last to the first.
    QCOMPARE(order, (QStringList{"disconnect " + profiles[1], "disconnect " + profiles[0],
                                 "unpair " + managers[1], "unpair " + managers[0]}));
    QVERIFY(!link.managerEnabled());
    QVERIFY(!link.profileEnabled());
    QVERIFY(!w.window->deviceTether().CheckTetherConnected());
    // Each peer is told, on its connection, in that order.
    for (LinkPeer* peer : {&first, &second}) {
        // The peers receive their messages over the network after close has returned, so each
        // waits until its last two have arrived.
        QTRY_VERIFY(peer->messages.size() >= 2);
        QCOMPARE(peer->messages.mid(peer->messages.size() - 2),
                 (QStringList{"DISCONNECT\tTP_Windows", "UNPAIR\tTM_Windows"}));
    }
}

void TestDeviceLink::closingDuringDiscoveryEndsIt() {
    LinkPeer peer(QStringLiteral("TM_Android"), QStringLiteral("TP_Android"));
    // A discovery far longer than the test: closing has to end it.
    LinkWindow w(peer.discoveryAddress(), R"({"languageCode":"en"})", 60000);
    w.LoadDesign("design");
    w.Send();
    // Waiting for the peer's datagram makes sure the discovery is under way before the window
    // closes.
    QTRY_COMPARE(peer.datagrams.size(), 1);
    QVERIFY(w.link().autoConnecting());
    QVERIFY(w.link().socketsOpen());

    QVERIFY(w.window->close());
    // The discovery is over at once: its socket is closed and no pairing or message follows.
    QVERIFY(!w.link().autoConnecting());
    QVERIFY(!w.link().socketsOpen());
    QVERIFY(!w.link().managerEnabled());
    // No pair request reached the peer, so closing ended the discovery before any answer was acted
    // on.
    QCOMPARE(peer.pairRequests.size(), 0);
    QVERIFY(w.message() == nullptr);
}

void TestDeviceLink::protocolBytes() {
    LinkPeer peer(QStringLiteral("TM_Android"), QStringLiteral("TP_Android"));
    LinkWindow w(peer.discoveryAddress());
    w.LoadDesign("abc", QStringLiteral("tulip.pad"));
    w.Send();
    QTRY_COMPARE(peer.streams.size(), 1);
    // The exact wire form: tab-separated fields, one discovery datagram and one pair request, each
    // naming the group and this side's manager.
    QCOMPARE(peer.datagrams, QList<QByteArray>{"LGLINK1\tDISCOVER\tKESTRUN_CSD_PAD\tTM_Windows"});
    QCOMPARE(peer.pairRequests, QList<QByteArray>{"PAIR\tKESTRUN_CSD_PAD\tTM_Windows\tTP_Windows"});
    QCOMPARE(peer.streams[0].name, QStringLiteral("FileTransfer:tulip.pad"));
    // A three-byte design checks that the stream's content is the file's bytes with nothing added.
    QCOMPARE(peer.streams[0].content, QByteArray("abc"));
}

QTEST_MAIN(TestDeviceLink)
#include "tst_device_link.moc"
