// The update check against a small HTTP server of the test's own on 127.0.0.1: which versions
// are announced and with which text, the 7-day rule, every failure silent, the shapes of the
// document, the defaults and the address from the environment.
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

#include "qt/services/update_checker.h"
#include "qt/settings/settings_store.h"
#include "support_qt/update_server.h"

using namespace loomgate;
using namespace loomgate::testsupport;

// QFETCH of the outcome column and value<Outcome>() in outcome() both need Outcome known to the
// meta-type system; the run-time registration in initTestCase lets QSignalSpy record it as a
// signal argument.
Q_DECLARE_METATYPE(loomgate::TUpdateChecker::Outcome)

namespace {

using Outcome = TUpdateChecker::Outcome;

// A checker against `server` on settings whose last announcement was `last`.
struct CheckerRun {
    // The last date is stored before the checker exists, so it is in place whenever the checker
    // reads it; the checker writes its own date into this same object, which the tests read back
    // through run.settings.
    CheckerRun(const UpdateServer& server, TDateTime last, int transferTimeoutMs = 10000) {
        settings.FUpdateCheckerLastDateTimeChecked = last;
        checker =
            std::make_unique<TUpdateChecker>(settings, TextTranslator{}, &CurrentLocalDateTime,
                                             LocalOptions(server, transferTimeoutMs));
        // Both spies exist before the tests first run the event loop through a QTRY wait, so each
        // emission from the check is recorded.
        announced =
            std::make_unique<QSignalSpy>(checker.get(), &TUpdateChecker::newVersionAvailable);
        finished = std::make_unique<QSignalSpy>(checker.get(), &TUpdateChecker::checkFinished);
    }
    // Reads the first argument of the first checkFinished emission; callers wait until finished
    // holds one entry first, since at(0) on an empty spy is out of range.
    Outcome outcome() const { return finished->at(0).at(0).value<Outcome>(); }

    // Members are destroyed in reverse order: the spies go first, then the checker, and last the
    // settings it wrote to.
    TSettingsCore settings;
    std::unique_ptr<TUpdateChecker> checker;
    std::unique_ptr<QSignalSpy> announced;
    std::unique_ptr<QSignalSpy> finished;
};

// In TDateTime's days this is far more than the 7 days that decide whether a check runs, so every
// test using it reaches the server.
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
    void endlessDocumentIsCutShort_data();
    void endlessDocumentIsCutShort();
};

// The running version is 1.1.2 (see defaultsAndEnvironment): equal and older rows expect no
// announcement, newer ones the fixed text, the version and the release notes line.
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
    // As text "10" sorts before "2"; compared as numbers 1.1.10 is newer than 1.1.2 and must be
    // announced.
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
    // Exactly one GET for the document's path: no retry and no second request.
    QCOMPARE(server.requests, QList<QByteArray>{"GET /DownloadInfo/UpdatesLoomgate.xml HTTP/1.1"});
    QVERIFY(!run.checker->timerActive());
    if (message.isEmpty()) {
        QCOMPARE(run.outcome(), Outcome::UpToDate);
        QCOMPARE(run.announced->count(), 0);
        // With nothing announced the stored date stays as it was.
        QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, kLongAgo);
        return;
    }
    QCOMPARE(run.outcome(), Outcome::Announced);
    QCOMPARE(run.announced->count(), 1);
    QCOMPARE(run.announced->at(0).at(0).toString(), message);
    // The date is stored only once the announcement has been closed.
    QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, kLongAgo);
    // The stored date is taken when announcementClosed is called; bracketing that call between two
    // clock readings proves it is that moment and not the time of the check.
    const TDateTime before = CurrentLocalDateTime();
    run.checker->announcementClosed();
    const TDateTime after = CurrentLocalDateTime();
    QVERIFY(run.settings.FUpdateCheckerLastDateTimeChecked >= before);
    QVERIFY(run.settings.FUpdateCheckerLastDateTimeChecked <= after);
}

// A check runs at 7 days or more since the last announcement; 6 days 23 hours still skips, so
// exactly 7 days is on the checking side.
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
    // 0.0 stands for never announced, tens of thousands of days before now. last is taken from the
    // clock before the checker exists, so by the time of the check the gap can only have grown
    // past the given days.
    const TDateTime last = daysAgo < 0 ? 0.0 : CurrentLocalDateTime() - daysAgo;
    CheckerRun run(server, last);
    QTRY_COMPARE(run.finished->count(), 1);
    QCOMPARE(run.outcome(), checks ? Outcome::Announced : Outcome::Skipped);
    QCOMPARE(server.requests.size(), checks ? 1 : 0);
    QCOMPARE(run.announced->count(), checks ? 1 : 0);
    // announcementClosed is never called here, so even an announced version leaves the date as
    // given.
    QCOMPARE(run.settings.FUpdateCheckerLastDateTimeChecked, last);
}

// Every row ends with nothing announced and the date unchanged. An error status fails even when
// its body names a newer version, so the status counts before the body; a well-formed HTML page
// with status 200 has no version element, reads as 0.0.0 as in documentShapes and is up to date
// rather than failed.
void TestUpdateChecker::failuresLeaveNoTrace_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("outcome");
    const QByteArray newer = Document("2", "0", "0");
    // Drops the last 20 bytes of a document that would otherwise announce 2.0.0.
    QTest::newRow("malformed XML") << 200 << newer.left(newer.size() - 20) << Outcome::Failed;
    QTest::newRow("not XML") << 200 << QByteArray("Major=2 Minor=0 Release=0") << Outcome::Failed;
    QTest::newRow("empty body") << 200 << QByteArray() << Outcome::Failed;
    QTest::newRow("error page 404 naming a newer version") << 404 << newer << Outcome::Failed;
    QTest::newRow("error page 500")
        << 500 << QByteArray("<html><body>Internal error</body></html>") << Outcome::Failed;
    QTest::newRow("HTML page with status 200")
        << 200 << QByteArray("<html><body><p>Maintenance</p></body></html>") << Outcome::UpToDate;
}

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

// ParseUpdateDocument returns whether the XML is well-formed; the version comes from the first
// ProgramRelease inside the first ActualAvailableVersion that is a direct child of the root,
// whatever the root is named, and missing or non-integer attributes count as 0.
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
    QTest::newRow("first of each element")
        << QByteArray(
               R"(<X><Other/><ActualAvailableVersion><Note/><ProgramRelease Major="1" )"
               R"(Minor="2" Release="3"/><ProgramRelease Major="9"/></ActualAvailableVersion>)"
               R"(<ActualAvailableVersion><ProgramRelease Major="8"/></ActualAvailableVersion></X>)")
        << true << 1 << 2 << 3 << "";
    QTest::newRow("non-integer values count as 0")
        << QByteArray(R"(<X><ActualAvailableVersion><ProgramRelease Major="two" Minor="1.5" )"
                      R"(Release="3"/></ActualAvailableVersion></X>)")
        << true << 0 << 0 << 3 << "";
    QTest::newRow("missing attributes count as 0")
        << QByteArray(
               R"(<X><ActualAvailableVersion><ProgramRelease Minor="7"/></ActualAvailableVersion></X>)")
        << true << 0 << 7 << 0 << "";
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
    // Filled with values no row expects, so the comparison shows every field is overwritten, also
    // where parsing fails and all of them are expected as 0 or empty.
    TProgramRelease read{99, 99, 99, QStringLiteral("stale")};
    QCOMPARE(ParseUpdateDocument(xml, read), wellFormed);
    // The braced initializer needs its own parentheses, or the macro would split its commas into
    // extra arguments.
    QCOMPARE(read, (TProgramRelease{major, minor, release, notes}));
}

void TestUpdateChecker::defaultsAndEnvironment() {
    UpdateCheckOptions defaults;
    QCOMPARE(defaults.startDelayMs, 8000);
    QCOMPARE(defaults.transferTimeoutMs, 10000);
    QCOMPARE((std::array{defaults.runningMajor, defaults.runningMinor, defaults.runningRelease}),
             (std::array{1, 1, 2}));
    const QByteArray saved = qgetenv(kUpdateUrlEnvironmentVariable);
    qunsetenv(kUpdateUrlEnvironmentVariable);
    QCOMPARE(UpdateDocumentUrl(),
             QUrl("https://updates.loomgate.example/DownloadInfo/UpdatesLoomgate.xml"));
    qputenv(kUpdateUrlEnvironmentVariable, "http://127.0.0.1:8/u.xml");
    QCOMPARE(UpdateDocumentUrl(), QUrl("http://127.0.0.1:8/u.xml"));
    qputenv(kUpdateUrlEnvironmentVariable, saved);

    // The timer waits 8 seconds by default and is stopped by the check.
    TSettingsCore settings;
    UpdateCheckOptions options;
    options.url = QUrl("http://127.0.0.1:9/u.xml");
    // With default options the checker waits startDelayMs before asking, so its timer runs right
    // after construction and the test ends before any request is sent.
    TUpdateChecker checker(settings, {}, &CurrentLocalDateTime, options);
    QVERIFY(checker.timerActive());
}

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
    // A longer wait than the default, since the checker first reads pieces of the endless document
    // before giving up.
    QTRY_COMPARE_WITH_TIMEOUT(run.finished->count(), 1, 20000);
    QCOMPARE(run.outcome(), Outcome::Failed);
    QCOMPARE(run.announced->count(), 0);
    // Failing alone is not enough: the checker must also close the connection.
    QTRY_VERIFY(server.clientClosed);
    // 64 MiB is far below the 1 GiB offered, so reading stopped early; the byte count is printed
    // on failure.
    QVERIFY2(server.sent < 64 * 1024 * 1024, qPrintable(QString::number(server.sent)));
}

QTEST_MAIN(TestUpdateChecker)
#include "tst_update_checker.moc"
