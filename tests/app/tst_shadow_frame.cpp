// The progress overlay: shown over the whole window, its text band and bar.
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "app/shadow_frame.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

class TestShadowFrame : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void hiddenAtStartAndCoversTheWindow();
    void followsTheWindowSize_data();
    void followsTheWindowSize();
    void showWithoutTextOrBar();
    void showWithTextAndBar();
    void setShadowProgress_data();
    void setShadowProgress();
    void hide();

  private:
    QLabel* info() { return fixture_->Find<QLabel>("lblShadowInfo"); }
    QProgressBar* bar() { return fixture_->Find<QProgressBar>("progressShadow"); }
    QWidget* band() { return fixture_->Find<QWidget>("rectShadowInfo"); }
    QWidget* barFrame() { return fixture_->Find<QWidget>("rectShadowProgress"); }

    std::unique_ptr<WindowFixture> fixture_;
    TframeShadow* shadow_ = nullptr;
};

void TestShadowFrame::init() {
    fixture_ = std::make_unique<WindowFixture>();
    shadow_ = fixture_->Open().shadowFrame();
}

void TestShadowFrame::cleanup() { fixture_.reset(); }

void TestShadowFrame::hiddenAtStartAndCoversTheWindow() {
    TFMain& window = fixture_->window();
    QVERIFY(shadow_->isHidden());
    QCOMPARE(shadow_->parentWidget(), &window);
    QCOMPARE(shadow_->geometry(), window.rect());
    window.resize(1000, 640);
    QCOMPARE(shadow_->geometry(), QRect(0, 0, 1000, 640));
    QCOMPARE(bar()->minimum(), 0);
    QCOMPARE(bar()->maximum(), 100);
    QCOMPARE(fixture_->Find<QWidget>("Rectangle1")->height(), 79);
    QCOMPARE(band()->height(), 32);
    QCOMPARE(barFrame()->height(), 20);
    QCOMPARE(bar()->height(), 10);
}

void TestShadowFrame::followsTheWindowSize_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden") << false;
    QTest::newRow("shown") << true;
}

void TestShadowFrame::followsTheWindowSize() {
    QFETCH(bool, shown);
    shadow_->ShowShadowProgress(shown, true, QStringLiteral("File 0"));
    fixture_->window().resize(901, 600);
    // The band sits in the middle of the window, its boxes 5 px from the sides, the bar 10 px
    // inside its frame.
    QCOMPARE(shadow_->geometry(), QRect(0, 0, 901, 600));
    QCOMPARE(fixture_->Find<QWidget>("rectShadow")->geometry(), QRect(0, 0, 901, 600));
    QCOMPARE(fixture_->Find<QWidget>("Rectangle1")->geometry(), QRect(0, 260, 901, 79));
    QCOMPARE(band()->geometry(), QRect(5, 0, 891, 32));
    QCOMPARE(barFrame()->geometry(), QRect(5, 59, 891, 20));
    QCOMPARE(bar()->geometry(), QRect(10, 5, 871, 10));
    // Shown after the resize, the overlay keeps that layout.
    shadow_->ShowShadowProgress(true, true, QStringLiteral("File 0"));
    QCOMPARE(fixture_->Find<QWidget>("Rectangle1")->geometry(), QRect(0, 260, 901, 79));
    QCOMPARE(bar()->geometry(), QRect(10, 5, 871, 10));
}

void TestShadowFrame::showWithoutTextOrBar() {
    bar()->setValue(55);
    shadow_->ShowShadowProgress(true, false, QString());
    QVERIFY(shadow_->isVisible());
    QVERIFY(band()->isHidden());
    QVERIFY(barFrame()->isHidden());
    QCOMPARE(bar()->value(), 0);
    // In front of every other control: the middle of the window belongs to the overlay.
    TFMain& window = fixture_->window();
    QWidget* top = window.childAt(window.rect().center());
    QVERIFY(top == shadow_ || shadow_->isAncestorOf(top));
}

void TestShadowFrame::showWithTextAndBar() {
    shadow_->ShowShadowProgress(true, true, QStringLiteral("File 0"));
    QVERIFY(band()->isVisible());
    QVERIFY(barFrame()->isVisible());
    QCOMPARE(info()->text(), QStringLiteral("File 0"));
    QCOMPARE(bar()->value(), 0);
}

void TestShadowFrame::setShadowProgress_data() {
    QTest::addColumn<float>("percent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("barAfter");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("nothing") << -1.0f << "" << 30 << "File 1";
    QTest::newRow("bar only") << 62.4f << "" << 62 << "File 1";
    QTest::newRow("text only") << -1.0f << "File 2" << 30 << "File 2";
    QTest::newRow("both") << 100.0f << "File 3" << 100 << "File 3";
    QTest::newRow("zero") << 0.0f << "" << 0 << "File 1";
}

void TestShadowFrame::setShadowProgress() {
    QFETCH(float, percent);
    QFETCH(QString, text);
    QFETCH(int, barAfter);
    QFETCH(QString, textAfter);
    shadow_->ShowShadowProgress(true, true, QStringLiteral("File 1"));
    shadow_->SetShadowProgress(30, QString());
    shadow_->SetShadowProgress(percent, text);
    QCOMPARE(bar()->value(), barAfter);
    QCOMPARE(info()->text(), textAfter);
}

void TestShadowFrame::hide() {
    shadow_->ShowShadowProgress(true, true, QStringLiteral("File 1"));
    shadow_->SetShadowProgress(80, QString());
    shadow_->ShowShadowProgress(false, false, QString());
    QVERIFY(shadow_->isHidden());
    QCOMPARE(bar()->value(), 0);
    QCOMPARE(info()->text(), QString());
}

QTEST_MAIN(TestShadowFrame)
#include "tst_shadow_frame.moc"
