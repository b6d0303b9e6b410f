// The window's side of the update check, against a small HTTP server of the test's own on
// 127.0.0.1: the announcement shown over the window, the date stored once it is closed, and a
// server that never answers while the window goes on answering.
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "app/app_context.h"
#include "qt/services/update_checker.h"
#include "support_qt/update_server.h"
#include "window_fixture.h"

using namespace loomgate;
using namespace loomgate::testsupport;
using loomgate::testing::WindowFixture;

// Lets Outcome be held in a QVariant, so the checkFinished spy can record it and value<Outcome>()
// can read it back.
Q_DECLARE_METATYPE(loomgate::TUpdateChecker::Outcome)

class TestUpdateAnnouncer : public QObject {
    Q_OBJECT

  private slots:
    // QSignalSpy also needs Outcome registered at run time before it can store the arguments of
    // checkFinished.
    void initTestCase() { qRegisterMetaType<TUpdateChecker::Outcome>(); }
    void windowAnnouncesAndStoresDateAfterClose_data();
    void windowAnnouncesAndStoresDateAfterClose();
    void serverThatNeverAnswersKeepsWindowResponsive();
};

void TestUpdateAnnouncer::windowAnnouncesAndStoresDateAfterClose_data() {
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

// The data row's languageCode picks the language of the box, and the server offers 1.2.0, which
// the window must announce.
void TestUpdateAnnouncer::windowAnnouncesAndStoresDateAfterClose() {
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
    // The date as loaded from the written config; it must stay exactly so while the box is open.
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
    // One request for the whole run, announcement and close included.
    QCOMPARE(server.requests.size(), 1);
}

void TestUpdateAnnouncer::serverThatNeverAnswersKeepsWindowResponsive() {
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
    // The spy is attached after Open; since the server never answers, checkFinished can only come
    // later, from the time-out.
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
    // The settings button switches the page stack to TabSettings.
    QTRY_COMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("TabSettings"));
    // The request is still open at this point, so the check has not finished.
    QCOMPARE(finished.count(), 0);

    // The time-out ends the check without a trace.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<TUpdateChecker::Outcome>(),
             TUpdateChecker::Outcome::Failed);
    QVERIFY(window.findChild<QMessageBox*>("UpdateMessage") == nullptr);
    QCOMPARE(window.context().settings().FUpdateCheckerLastDateTimeChecked, loaded);
}

QTEST_MAIN(TestUpdateAnnouncer)
#include "tst_update_announcer.moc"
