// The device link's own rules: the framing of its messages and the discovery addresses, from
// the environment or by default.
#include <QHostAddress>
#include <QTest>

#include "qt/services/device_link.h"

using namespace loomgate;

class TestDeviceLinkRules : public QObject {
    Q_OBJECT

  private slots:
    void linkFrames();
    void discoveryAddresses_data();
    void discoveryAddresses();
};

// A frame is the payload's length in four bytes, most significant first, then the payload; a
// buffer gives up one whole frame at a time.
void TestDeviceLinkRules::linkFrames() {
    QCOMPARE(LinkFrame("abc"), QByteArray("\x00\x00\x00\x03"
                                          "abc",
                                          7));
    QByteArray buffer = LinkFrame("PAIRED") + QByteArray("\x00\x00\x01", 3);
    QByteArray payload;
    QVERIFY(TakeLinkFrame(buffer, payload));
    QCOMPARE(payload, QByteArray("PAIRED"));
    QVERIFY(!TakeLinkFrame(buffer, payload));  // three bytes of the next length so far
    QCOMPARE(buffer, QByteArray("\x00\x00\x01", 3));
}

void TestDeviceLinkRules::discoveryAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("endpoints");
    QTest::newRow("one") << "127.0.0.1:4000" << QStringList{"127.0.0.1 4000"};
    QTest::newRow("two, spaces") << " 127.0.0.1:4000 , [::1]:4001"
                                 << QStringList{"127.0.0.1 4000", "::1 4001"};
    QTest::newRow("bad entries left out")
        << "127.0.0.1,127.0.0.1:0,host:5,127.0.0.1:70000,127.0.0.1:x,127.0.0.1:5"
        << QStringList{"127.0.0.1 5"};
}

void TestDeviceLinkRules::discoveryAddresses() {
    QFETCH(QString, text);
    QFETCH(QStringList, endpoints);
    QStringList got;
    for (const LinkEndpoint& e : ParseLinkEndpoints(text))
        got << e.address.toString() + QLatin1Char(' ') + QString::number(e.port);
    QCOMPARE(got, endpoints);

    // Without the environment: the local broadcast on the link's port.
    const QByteArray saved = qgetenv(kLinkDiscoveryEnvironmentVariable);
    qunsetenv(kLinkDiscoveryEnvironmentVariable);
    const QList<LinkEndpoint> defaults = LinkDiscoveryTargets();
    qputenv(kLinkDiscoveryEnvironmentVariable, saved);
    QCOMPARE(defaults.size(), 1);
    QCOMPARE(defaults[0].address, QHostAddress(QHostAddress::Broadcast));
    QCOMPARE(defaults[0].port, quint16(45781));
}

QTEST_MAIN(TestDeviceLinkRules)
#include "tst_device_link.moc"
