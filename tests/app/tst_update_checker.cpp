// The update check against a small HTTP server of the test's own on 127.0.0.1: which versions
// are announced and with which text, the 7-day rule, every failure silent, a server that never
// answers, and the window showing the announcement and storing the date once it is closed.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

#include <array>
#include <memory>
#include <vector>

#include "app/app_context.h"
#include "qt/services/update_checker.h"
#include "qt/settings/settings_store.h"
#include "support_qt/endless_answer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

// Makes Outcome storable in a QVariant, which the Outcome data column, QFETCH and the spies'
// value<Outcome>() reads all rely on.
Q_DECLARE_METATYPE(loomgate::TUpdateChecker::Outcome)

namespace {

using Outcome = TUpdateChecker::Outcome;

// Answers every GET with one fixed response, or never answers at all.
class UpdateServer {
  public:
    // Port 0 lets the system pick a free port on the loopback address; url() reads the port
    // actually bound, so every test row gets its own server.
    UpdateServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        // server_ is the context object, so the connection ends with the server; each incoming
        // connection is wired up in Accept.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }

    // Also switches back from NeverAnswer: every later request gets this status and body.
    void Serve(int status, const QByteArray& body) {
        status_ = status;
        body_ = body;
        silent_ = false;
    }
    // Requests are still recorded, but no byte is written back, so the client waits until its own
    // transfer time-out.
    void NeverAnswer() { silent_ = true; }
    // Answers with a document of 1 GiB, sent piece by piece as the client takes it (never held
    // whole), its length declared in the header or not.
    void ServeEndless(bool declareLength) {
        endless_ = true;
        declareLength_ = declareLength;
        silent_ = false;
    }
    // Bytes of the body sent so far, and whether the client closed the connection.
    qint64 sent = 0;
    bool clientClosed = false;

    // The path matches the request line the versions test expects, on whatever port listen()
    // bound.
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/DownloadInfo/UpdatesLoomgate.xml")
                        .arg(server_.serverPort()));
    }
    // The request lines received ("GET /DownloadInfo/UpdatesLoomgate.xml HTTP/1.1").
    QList<QByteArray> requests;

  private:
    void Accept() {
        // Drains every pending connection, since one newConnection signal can stand for several.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Per-connection buffer shared with the lambda: request line and headers can arrive
            // over several readyRead calls, so bytes collect here until the blank line that ends
            // the headers.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // No blank line yet, so the headers are incomplete; wait for more bytes.
                if (!buffer->contains("\r\n\r\n")) return;
                // Only the first line is recorded; the buffer is then emptied for a possible next
                // request on the same socket.
                requests << buffer->left(buffer->indexOf("\r\n"));
                buffer->clear();
                // The request is recorded before the silent and endless cases return, so tests can
                // count it in every mode.
                if (silent_) return;
                if (endless_) {
                    StartEndless(socket);
                    return;
                }
                // Only 200 gets the reason OK; any other status is sent as e.g. "HTTP/1.1 404
                // Error", and the client is expected to go by the number.
                const QByteArray reason = status_ == 200 ? "OK" : "Error";
                // Content-Length is the exact body size, and Connection: close tells the client
                // nothing follows this one answer.
                socket->write("HTTP/1.1 " + QByteArray::number(status_) + " " + reason +
                              "\r\nContent-Type: text/xml\r\nContent-Length: " +
                              QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                              body_);
                // disconnectFromHost closes only after pending writes are flushed, so the whole
                // answer goes out first.
                socket->disconnectFromHost();
            });
        }
    }

    // The disconnected hook is set before sending, so a client that gives up mid-transfer sets
    // clientClosed; sent is handed to the helper as the counter the endless test reads.
    void StartEndless(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket,
                         [this] { clientClosed = true; });
        testsupport::SendEndlessAnswer(socket, declareLength_, sent);
    }

    QTcpServer server_;
    // Once set by ServeEndless it stays set for this server; Serve does not clear it.
    bool endless_ = false;
    bool declareLength_ = false;
    // Until Serve is called, requests get status 200 with an empty body.
    int status_ = 200;
    QByteArray body_;
    bool silent_ = false;
};

// Splices the three parts into the attribute text as given, without escaping: Document("1", "2",
// "0") yields ProgramRelease Major="1" Minor="2" Release="0".
QByteArray Document(const QByteArray& major, const QByteArray& minor, const QByteArray& release) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Updates><ActualAvailableVersion><ProgramRelease Major=")" +
           major + R"(" Minor=")" + minor + R"(" Release=")" + release +
           R"(" ReleaseNotesURL="https://www.kestrun-media.example/notes"/></ActualAvailableVersion></Updates>)";
}

// startDelayMs 0 starts the check without the 8000 ms default wait; the transfer time-out stays
// 10000 ms unless a test shortens it.
UpdateCheckOptions LocalOptions(const UpdateServer& server, int transferTimeoutMs = 10000) {
    UpdateCheckOptions options;
    options.url = server.url();
    options.startDelayMs = 0;
    options.transferTimeoutMs = transferTimeoutMs;
    return options;
}

// A checker against `server` on settings whose last announcement was `last`.
struct CheckerRun {
    // The stored date decides the 7-day rule; the spies are attached right after construction and
    // the tests then wait on them, so they rely on the signals arriving later from the event loop.
    CheckerRun(const UpdateServer& server, TDateTime last, int transferTimeoutMs = 10000) {
        settings.FUpdateCheckerLastDateTimeChecked = last;
        // An empty TextTranslator gives the English texts the versions rows expect.
        checker =
            std::make_unique<TUpdateChecker>(settings, TextTranslator{}, &CurrentLocalDateTime,
                                             LocalOptions(server, transferTimeoutMs));
        announced =
            std::make_unique<QSignalSpy>(checker.get(), &TUpdateChecker::newVersionAvailable);
        finished = std::make_unique<QSignalSpy>(checker.get(), &TUpdateChecker::checkFinished);
    }
    // Argument 0 of the first checkFinished emission; valid only once finished has counted at
    // least one.
    Outcome outcome() const { return finished->at(0).at(0).value<Outcome>(); }

    // Declared before checker, so it is built first and outlives the checker it was given to.
    TSettingsCore settings;
    std::unique_ptr<TUpdateChecker> checker;
    std::unique_ptr<QSignalSpy> announced;
    std::unique_ptr<QSignalSpy> finished;
};

constexpr TDateTime kLongAgo = 40000.0;  // 2009, long before any announcement that counts

}  // namespace

class TestUpdateChecker : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { qRegisterMetaType<Outcome>(); }
    void versions_data();
    void versions();
    void lastAnnouncement_data();
    void lastAnnouncement();
    void failuresLeaveNoTrace_data();
    void failuresLeaveNoTrace();
    void documentShapes_data();
    void documentShapes();
    void defaultsAndEnvironment();
    void windowAnnouncesAndStoresDateAfterClose_data();
    void windowAnnouncesAndStoresDateAfterClose();
    void serverThatNeverAnswersKeepsWindowResponsive();
    void endlessDocumentIsCutShort_data();
    void endlessDocumentIsCutShort();
};

// The running version is 1.1.2, as the defaults test pins it, so rows equal to or older than that
// announce nothing and each newer row expects the full English text.
void TestUpdateChecker::versions_data() {
    QTest::addColumn<QByteArray>("major");
    QTest::addColumn<QByteArray>("minor");
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<QString>("message");  // empty: nothing announced
    const QString notes =
        QStringLiteral("\r\nSee https://www.kestrun-media.example/notes for details.");
    const QString available = QStringLiteral("A new version of this app is available: ");
    QTest::newRow("1.1.2 running version")
        << QByteArray("1") << QByteArray("1") << QByteArray("2") << QString();
    QTest::newRow("1.0.9 older") << QByteArray("1") << QByteArray("0") << QByteArray("9")
                                 << QString();
    QTest::newRow("0.9.99 older") << QByteArray("0") << QByteArray("9") << QByteArray("99")
                                  << QString();
    QTest::newRow("1.1.3") << QByteArray("1") << QByteArray("1") << QByteArray("3")
                           << available + "1.1.3" + notes;
    QTest::newRow("1.2.0") << QByteArray("1") << QByteArray("2") << QByteArray("0")
                           << available + "1.2.0" + notes;
    QTest::newRow("2.0.0") << QByteArray("2") << QByteArray("0") << QByteArray("0")
                           << available + "2.0.0" + notes;
    // Compared as numbers: release 10 beats 2, where text order would put "10" before "2".
    QTest::newRow("1.1.10 numbers, not text")
        << QByteArray("1") << QByteArray("1") << QByteArray("10") << available + "1.1.10" + notes;
}

void TestUpdateChecker::versions() {
    QFETCH(QByteArray, major);
    QFETCH(QByteArray, minor);
    QFETCH(QByteArray, release);
    QFETCH(QString, message);
    UpdateServer server;
    server.Serve(200, Document(major, minor, release));
    CheckerRun run(server, kLongAgo);
    QTRY_COMPARE(run.finished->count(), 1);
    // Exactly one GET on the document path, whatever the outcome.
    QCOMPARE(server.requests, QList<QByteArray>{"GET /DownloadInfo/UpdatesLoomgate.xml HTTP/1.1"});
    // The start timer is stopped once the check has run.
    QVERIFY(!run.checker->timerActive());
    if (message.isEmpty()) {
        QCOMPARE(run.outcome(), Outcome::UpToDate);
        QCOMPARE(run.announced->count(), 0);
        // Nothing announced, so the stored date is left as it was.
        QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, kLongAgo);
        return;
    }
    QCOMPARE(run.outcome(), Outcome::Announced);
    QCOMPARE(run.announced->count(), 1);
    QCOMPARE(run.announced->at(0).at(0).toString(), message);
    // The date is stored only once the announcement has been closed.
    QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, kLongAgo);
    // before and after bracket the call, so the stored date must be a time taken during
    // AnnouncementClosed.
    const TDateTime before = CurrentLocalDateTime();
    run.checker->AnnouncementClosed();
    const TDateTime after = CurrentLocalDateTime();
    QVERIFY(run.settings.FUpdateCheckerLastDateTimeChecked >= before);
    QVERIFY(run.settings.FUpdateCheckerLastDateTimeChecked <= after);
}

// The cut-off is 7 days: 6 days 23 hours still skips, exactly 7 days checks again.
void TestUpdateChecker::lastAnnouncement_data() {
    QTest::addColumn<double>("daysAgo");  // negative: never announced (0 stored)
    QTest::addColumn<bool>("checks");
    QTest::newRow("never") << -1.0 << true;
    QTest::newRow("100 days (a first start's default)") << 100.0 << true;
    QTest::newRow("6 days") << 6.0 << false;
    QTest::newRow("6 days 23 hours") << 6.0 + 23.0 / 24.0 << false;
    QTest::newRow("7 days") << 7.0 << true;
    QTest::newRow("8 days") << 8.0 << true;
}

void TestUpdateChecker::lastAnnouncement() {
    QFETCH(double, daysAgo);
    QFETCH(bool, checks);
    UpdateServer server;
    server.Serve(200, Document("1", "2", "0"));
    // TDateTime counts days, so subtracting daysAgo dates the announcement that far back, e.g. 6 +
    // 23/24 ≈ 6.96 days; never is stored as 0.0.
    const TDateTime last = daysAgo < 0 ? 0.0 : CurrentLocalDateTime() - daysAgo;
    CheckerRun run(server, last);
    QTRY_COMPARE(run.finished->count(), 1);
    // A skipped check sends no request at all.
    QCOMPARE(run.outcome(), checks ? Outcome::Announced : Outcome::Skipped);
    QCOMPARE(server.requests.size(), checks ? 1 : 0);
    QCOMPARE(run.announced->count(), checks ? 1 : 0);
    // Unchanged in every row: the run never calls AnnouncementClosed, so even an announcement does
    // not store the date.
    QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, last);
}

void TestUpdateChecker::failuresLeaveNoTrace_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("outcome");
    const QByteArray newer = Document("2", "0", "0");
    // Dropping the last 20 bytes cuts into the closing tags, so the document never closes.
    QTest::newRow("malformed XML") << 200 << newer.left(newer.size() - 20) << Outcome::Failed;
    QTest::newRow("not XML") << 200 << QByteArray("Major=2 Minor=0 Release=0") << Outcome::Failed;
    QTest::newRow("empty body") << 200 << QByteArray() << Outcome::Failed;
    // The body would announce 2.0.0, but the error status alone makes the check fail.
    QTest::newRow("error page 404 naming a newer version") << 404 << newer << Outcome::Failed;
    QTest::newRow("error page 500")
        << 500 << QByteArray("<html><body>Internal error</body></html>") << Outcome::Failed;
    // Well-formed XML without the version element reads as 0.0.0, older than the running version,
    // so this is UpToDate rather than Failed.
    QTest::newRow("HTML page with status 200")
        << 200 << QByteArray("<html><body><p>Maintenance</p></body></html>") << Outcome::UpToDate;
}

// Whatever the outcome, nothing is announced and the stored date stays kLongAgo.
void TestUpdateChecker::failuresLeaveNoTrace() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(Outcome, outcome);
    UpdateServer server;
    server.Serve(status, body);
    CheckerRun run(server, kLongAgo);
    QTRY_COMPARE(run.finished->count(), 1);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(run.outcome(), outcome);
    QCOMPARE(run.announced->count(), 0);
    QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, kLongAgo);
}

// Each row states whether ParseUpdateDocument accepts the text and the release it must leave
// behind; rejected text leaves all zeros and empty notes.
void TestUpdateChecker::documentShapes_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("notes");
    QTest::newRow("any root name")
        << QByteArray(R"(<X><ActualAvailableVersion><ProgramRelease Major="3" Minor="4" )"
                      R"(Release="5" ReleaseNotesURL="u"/></ActualAvailableVersion></X>)")
        << true << 3 << 4 << 5 << "u";
    // Only the first ActualAvailableVersion child of the root and the first ProgramRelease inside
    // it count; other elements are skipped, and a missing ReleaseNotesURL gives empty notes.
    QTest::newRow("first of each element")
        << QByteArray(
               R"(<X><Other/><ActualAvailableVersion><Note/><ProgramRelease Major="1" )"
               R"(Minor="2" Release="3"/><ProgramRelease Major="9"/></ActualAvailableVersion>)"
               R"(<ActualAvailableVersion><ProgramRelease Major="8"/></ActualAvailableVersion></X>)")
        << true << 1 << 2 << 3 << "";
    // "two" and "1.5" are not integers, so Major and Minor read as 0 while Release 3 is kept; the
    // document is still accepted.
    QTest::newRow("non-integer values count as 0")
        << QByteArray(R"(<X><ActualAvailableVersion><ProgramRelease Major="two" Minor="1.5" )"
                      R"(Release="3"/></ActualAvailableVersion></X>)")
        << true << 0 << 0 << 3 << "";
    QTest::newRow("missing attributes count as 0")
        << QByteArray(
               R"(<X><ActualAvailableVersion><ProgramRelease Minor="7"/></ActualAvailableVersion></X>)")
        << true << 0 << 7 << 0 << "";
    // A ProgramRelease outside the version element is ignored: the text is accepted and everything
    // reads as zero.
    QTest::newRow("release not inside the version element")
        << QByteArray(R"(<X><ProgramRelease Major="5"/><ActualAvailableVersion/></X>)") << true << 0
        << 0 << 0 << "";
    QTest::newRow("version element not a child of the root")
        << QByteArray(R"(<X><Y><ActualAvailableVersion><ProgramRelease Major="5"/>)"
                      R"(</ActualAvailableVersion></Y></X>)")
        << true << 0 << 0 << 0 << "";
    QTest::newRow("unclosed element")
        << QByteArray(R"(<X><ActualAvailableVersion>)") << false << 0 << 0 << 0 << "";
    QTest::newRow("two roots") << QByteArray("<X/><Y/>") << false << 0 << 0 << 0 << "";
    const QByteArray longest(kMaxReleaseNotesUrlBytes - 8, 'u');
    QTest::newRow("release notes address of 2 KiB")
        << QByteArray(
               R"(<X><ActualAvailableVersion><ProgramRelease Major="2" ReleaseNotesURL="https://)" +
               longest + R"("/></ActualAvailableVersion></X>)")
        << true << 2 << 0 << 0 << "https://" + QString::fromLatin1(longest);
    QTest::newRow("release notes address beyond 2 KiB")
        << QByteArray(
               R"(<X><ActualAvailableVersion><ProgramRelease Major="2" ReleaseNotesURL="https://)" +
               longest + R"(u"/></ActualAvailableVersion></X>)")
        << false << 0 << 0 << 0 << "";
}

void TestUpdateChecker::documentShapes() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, wellFormed);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, release);
    QFETCH(QString, notes);
    // Prefilled with 99s and stale notes so the comparison proves every field is overwritten, on
    // acceptance and on rejection alike.
    TProgramRelease read{99, 99, 99, QStringLiteral("stale")};
    QCOMPARE(ParseUpdateDocument(xml, read), wellFormed);
    QCOMPARE(read, (TProgramRelease{major, minor, release, notes}));
}

void TestUpdateChecker::defaultsAndEnvironment() {
    UpdateCheckOptions defaults;
    QCOMPARE(defaults.startDelayMs, 8000);
    QCOMPARE(defaults.transferTimeoutMs, 10000);
    QCOMPARE((std::array{defaults.runningMajor, defaults.runningMinor, defaults.runningRelease}),
             (std::array{1, 1, 2}));
    // The variable is saved and restored around the two lookups so later tests see it as before.
    const QByteArray saved = qgetenv(kUpdateUrlEnvironmentVariable);
    qunsetenv(kUpdateUrlEnvironmentVariable);
    // Unset, the built-in address is used; set, its value replaces it.
    QCOMPARE(UpdateDocumentUrl(),
             QUrl("https://updates.loomgate.example/DownloadInfo/UpdatesLoomgate.xml"));
    qputenv(kUpdateUrlEnvironmentVariable, "http://127.0.0.1:8/u.xml");
    QCOMPARE(UpdateDocumentUrl(), QUrl("http://127.0.0.1:8/u.xml"));
    qputenv(kUpdateUrlEnvironmentVariable, saved);

    // The timer waits 8 seconds by default and is stopped by the check.
    TSettingsCore settings;
    // Default options keep the 8000 ms start delay, so right after construction the timer is still
    // running; the checker is destroyed at the end of the function before it can fire.
    UpdateCheckOptions options;
    options.url = QUrl("http://127.0.0.1:9/u.xml");
    TUpdateChecker checker(settings, {}, &CurrentLocalDateTime, options);
    QVERIFY(checker.timerActive());
}

void TestUpdateChecker::windowAnnouncesAndStoresDateAfterClose_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << QByteArray(R"({"languageCode":"en"})")
                             << QStringLiteral(
                                    "A new version of this app is available: 1.2.0\r\n"
                                    "See https://www.kestrun-media.example/notes for details.");
    QTest::newRow("German") << QByteArray(R"({"languageCode":"de"})")
                            << QStringLiteral(
                                   "Eine neue Version dieser App ist verfügbar: 1.2.0\r\n"
                                   "Einzelheiten finden Sie unter "
                                   "https://www.kestrun-media.example/notes.");
}

// The config's languageCode picks the language of the box; the server offers 1.2.0, newer than the
// running 1.1.2.
void TestUpdateChecker::windowAnnouncesAndStoresDateAfterClose() {
    QFETCH(QByteArray, config);
    QFETCH(QString, message);
    UpdateServer server;
    server.Serve(200, Document("1", "2", "0"));
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(config));
    MainWindowOptions options;
    options.updateCheck = LocalOptions(server);
    TFMain& window = fixture.Open(options);
    TSettingsCore& settings = window.context().settings();
    // The date as loaded from the config; it must stay so while the box is open.
    const TDateTime loaded = settings.FUpdateCheckerLastDateTimeChecked;

    QMessageBox* box = nullptr;
    // Polled because the box appears only once the check has run from the event loop; it is found
    // by its object name.
    QTRY_VERIFY((box = window.findChild<QMessageBox*>("UpdateMessage")) != nullptr);
    QCOMPARE(box->text(), message);
    QVERIFY(box->isVisible());
    QCOMPARE(settings.FUpdateCheckerLastDateTimeChecked, loaded);

    const TDateTime before = CurrentLocalDateTime();
    // Closing the box through its OK button is what stores the date; the next check polls until it
    // is at least the time taken before the click.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(settings.FUpdateCheckerLastDateTimeChecked >= before);
    QVERIFY(settings.FUpdateCheckerLastDateTimeChecked <= CurrentLocalDateTime());
    QCOMPARE(server.requests.size(), 1);
}

void TestUpdateChecker::serverThatNeverAnswersKeepsWindowResponsive() {
    UpdateServer server;
    server.NeverAnswer();
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    MainWindowOptions options;
    // A 1500 ms time-out lets the unanswered request end within the test.
    options.updateCheck = LocalOptions(server, 1500);
    TFMain& window = fixture.Open(options);
    TUpdateChecker* checker = window.context().updateChecker.get();
    QVERIFY(checker);
    // Attached after Open; since the server never answers, checkFinished can only come later, from
    // the time-out.
    QSignalSpy finished(checker, &TUpdateChecker::checkFinished);
    const TDateTime loaded = window.context().settings().FUpdateCheckerLastDateTimeChecked;

    // While the request waits for its answer, the window's event loop handles a click.
    QTRY_COMPARE(server.requests.size(), 1);
    // Queued, so the click runs from the window's event loop while the request is pending, showing
    // that the loop is not blocked by it.
    QMetaObject::invokeMethod(
        &window,
        [&] { QTest::mouseClick(fixture.Find<QToolButton>("sbSettings"), Qt::LeftButton); },
        Qt::QueuedConnection);
    QTRY_COMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("TabSettings"));
    // The request is still open at this point, so the check has not finished.
    QCOMPARE(finished.count(), 0);

    // The time-out ends the check without a trace.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<Outcome>(), Outcome::Failed);
    QVERIFY(window.findChild<QMessageBox*>("UpdateMessage") == nullptr);
    QCOMPARE(window.context().settings().FUpdateCheckerLastDateTimeChecked, loaded);
}

// Both framings are tried: a Content-Length announcing the full size, and none at all.
void TestUpdateChecker::endlessDocumentIsCutShort_data() {
    QTest::addColumn<bool>("declareLength");
    QTest::newRow("length declared") << true;
    QTest::newRow("length not declared") << false;
}

// A document of 1 GiB is not read beyond what a document can hold: the check ends silently
// after a few pieces, and the event loop (which serves the document too) kept running.
void TestUpdateChecker::endlessDocumentIsCutShort() {
    QFETCH(bool, declareLength);
    UpdateServer server;
    server.ServeEndless(declareLength);
    CheckerRun run(server, kLongAgo);
    // Allows well over the 10000 ms transfer time-out that CheckerRun sets, so the check has room
    // to end by itself.
    QTRY_COMPARE_WITH_TIMEOUT(run.finished->count(), 1, 20000);
    QCOMPARE(run.outcome(), Outcome::Failed);
    QCOMPARE(run.announced->count(), 0);
    // The checker must also drop the connection, not merely stop reading from it.
    QTRY_VERIFY(server.clientClosed);
    // Fewer than 64 MiB of the 1 GiB offered may have been sent; the count is printed when this
    // check fails.
    QVERIFY2(server.sent < 64 * 1024 * 1024, qPrintable(QString::number(server.sent)));
}

QTEST_MAIN(TestUpdateChecker)
#include "tst_update_checker.moc"
