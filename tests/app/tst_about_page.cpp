// Help and about: the help address per language, the home page link, opening addresses (caught
// here by URL handlers, so nothing is opened for real), and the product texts.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "app/app_context.h"
#include "app/help_links.h"
#include "app/widgets/link_label.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

// Records the addresses the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    // The addresses in the order they were handed over; init clears them before each test.
    QList<QUrl> opened;
  public slots:
    // init registers this slot by its name "open", so the name and signature must stay as they
    // are.
    void open(const QUrl& url) { opened << url; }
};

class TestAboutPage : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void defaultAddressesUseTheReservedHost();
    void helpUrl_data();
    void helpUrl();
    void openViewUrlHandsTheAddressToTheDesktop();
    void helpActionOpensTheHelpOfTheCurrentLanguage();
    void homePageLink();
    void productTexts();

  private:
    // One recorder serves every test. cleanup removes the handler registration, so the handlers
    // never outlive it.
    UrlRecorder recorder_;
};

// Clears both address overrides, so each test starts from the defaults or sets its own. Then it
// routes http and https to the recorder before any window opens, so nothing reaches a real
// browser.
void TestAboutPage::init() {
    qunsetenv(kHelpUrlEnvironmentVariable);
    qunsetenv(kHomeUrlEnvironmentVariable);
    recorder_.opened.clear();
    for (const char* scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder_, "open");
}

// Drops the handlers and the variables a test may have set, so neither leaks into the next test.
void TestAboutPage::cleanup() {
    for (const char* scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    qunsetenv(kHelpUrlEnvironmentVariable);
    qunsetenv(kHomeUrlEnvironmentVariable);
}

void TestAboutPage::defaultAddressesUseTheReservedHost() {
    const QUrl help(HelpBaseUrl());
    QVERIFY(help.host().endsWith(QStringLiteral(".example")));
    QVERIFY(help.path().endsWith(QStringLiteral("/HelpOnline/Loomgate/")));
    QVERIFY(QUrl(HomePageUrl()).host().endsWith(QStringLiteral(".example")));
}

// The rows cover four cases. The language code is upper-cased ("En" gives "EN"), and a base
// without a final slash gets one. An IPv6 host is kept. An empty code leaves an empty folder,
// which gives the double slash.
void TestAboutPage::helpUrl_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de") << "http://127.0.0.1:9/HelpOnline/Loomgate/"
                        << "de"
                        << "http://127.0.0.1:9/HelpOnline/Loomgate/DE/index.htm";
    QTest::newRow("fr") << "http://127.0.0.1:9/HelpOnline/Loomgate/"
                        << "fr"
                        << "http://127.0.0.1:9/HelpOnline/Loomgate/FR/index.htm";
    QTest::newRow("no final slash") << "http://[::1]:9/HelpOnline/Loomgate"
                                    << "En"
                                    << "http://[::1]:9/HelpOnline/Loomgate/EN/index.htm";
    QTest::newRow("no language") << "http://127.0.0.1:9/HelpOnline/Loomgate/"
                                 << ""
                                 << "http://127.0.0.1:9/HelpOnline/Loomgate//index.htm";
}

// Only the environment is set per row, so GetHelpUrlWeb must read the base at call time.
void TestAboutPage::helpUrl() {
    QFETCH(QString, base);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    qputenv(kHelpUrlEnvironmentVariable, base.toUtf8());
    QCOMPARE(GetHelpUrlWeb(code), expected);
}

// The space in the given address reaches the handler percent-encoded. URLLauncher takes the same
// route and adds a second entry.
void TestAboutPage::openViewUrlHandsTheAddressToTheDesktop() {
    QVERIFY(OpenViewUrl(QStringLiteral("http://127.0.0.1:9/a b"), false));
    QCOMPARE(recorder_.opened, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/a%20b"))}));
    URLLauncher(QStringLiteral("https://[::1]:9/x"));
    QCOMPARE(recorder_.opened.size(), 2);
    QCOMPARE(recorder_.opened.last(), QUrl(QStringLiteral("https://[::1]:9/x")));
}

// The config picks German before the window opens, so the help action opens the DE page. The click
// on sbHelpSettings must open exactly one more address; its value is not checked.
void TestAboutPage::helpActionOpensTheHelpOfTheCurrentLanguage() {
    qputenv(kHelpUrlEnvironmentVariable, "http://127.0.0.1:9/HelpOnline/Loomgate/");
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"de"})"));
    fixture.Open();
    fixture.Find<QAction>("ActionHelp")->trigger();
    QCOMPARE(
        recorder_.opened,
        (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/HelpOnline/Loomgate/DE/index.htm"))}));
    QTest::mouseClick(fixture.Find<QWidget>("sbHelpSettings"), Qt::LeftButton);
    QCOMPARE(recorder_.opened.size(), 2);
}

// The link shows the overridden address and has the pointing hand, the link colour and an
// underline. A mouse click opens it, and so does Return once it has focus; each adds one entry.
void TestAboutPage::homePageLink() {
    qputenv(kHomeUrlEnvironmentVariable, "http://127.0.0.1:9/home");
    WindowFixture fixture;
    fixture.Open();
    auto* link = fixture.Find<LinkLabel>("lbHomepageUrl");
    QCOMPARE(link->text(), QStringLiteral("http://127.0.0.1:9/home"));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0xFF0000FFu));
    QVERIFY(link->font().underline());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(recorder_.opened, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/home"))}));
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(recorder_.opened.size(), 2);
}

// Compares exact strings, so any change to the product name or the version text must be made here
// too.
void TestAboutPage::productTexts() {
    WindowFixture fixture;
    fixture.Open();
    QCOMPARE(fixture.Find<QLabel>("lbProductName")->text(), QStringLiteral("Kestrun Loomgate"));
    QCOMPARE(fixture.Find<QLabel>("lbVersion")->text(), QStringLiteral("Version: 1.1.2"));
}

QTEST_MAIN(TestAboutPage)
#include "tst_about_page.moc"
