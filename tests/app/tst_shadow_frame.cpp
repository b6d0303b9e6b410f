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
    // Each helper finds its part by object name in the fixture's window every time it is called,
    // so no pointer is kept past cleanup.
    QLabel* info() { return fixture_->Find<QLabel>("lblShadowInfo"); }
    QProgressBar* bar() { return fixture_->Find<QProgressBar>("progressShadow"); }
    QWidget* band() { return fixture_->Find<QWidget>("rectShadowInfo"); }
    QWidget* barFrame() { return fixture_->Find<QWidget>("rectShadowProgress"); }

    std::unique_ptr<WindowFixture> fixture_;
    TframeShadow* shadow_ = nullptr;
};

// Each test function gets its own window, so the shown state, bar value and text left by one case
// cannot leak into the next.
void TestShadowFrame::init() {
    fixture_ = std::make_unique<WindowFixture>();
    shadow_ = fixture_->Open().shadowFrame();
}

// Destroying the fixture before the next init means a test never sees the window of the previous
// one.
void TestShadowFrame::cleanup() { fixture_.reset(); }

void TestShadowFrame::hiddenAtStartAndCoversTheWindow() {
    TFMain& window = fixture_->window();
    // A fresh overlay starts hidden, is a child of the window itself and fills it exactly; after a
    // resize to 1000 by 640 its geometry must be (0, 0, 1000, 640), so it tracks the window
    // without any show call.
    QVERIFY(shadow_->isHidden());
    QCOMPARE(shadow_->parentWidget(), &window);
    QCOMPARE(shadow_->geometry(), window.rect());
    window.resize(1000, 640);
    QCOMPARE(shadow_->geometry(), QRect(0, 0, 1000, 640));
    // The bar runs from 0 to 100, so a percent passed to SetShadowProgress lands on the bar as the
    // same number.
    QCOMPARE(bar()->minimum(), 0);
    QCOMPARE(bar()->maximum(), 100);
}

void TestShadowFrame::followsTheWindowSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    // Each size gives two rows, named for example "800x520, resized hidden" and "800x520, resized
    // shown".
    for (const QSize size : {QSize(1252, 684), QSize(800, 520)}) {
        const QByteArray name =
            QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow(name + ", resized hidden") << size << false;
        QTest::newRow(name + ", resized shown") << size << true;
    }
}

// What the user sees at the designed and the smallest window size, whether the window was
// resized while the overlay was shown or before it was: the overlay over the whole window, the
// text band and the bar across its middle, all inside the window, the bar inside its frame and
// below the text, the text as wide as it needs.
void TestShadowFrame::followsTheWindowSize() {
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    TFMain& window = fixture_->window();
    const QString text = QStringLiteral("File 12");
    // The first call sets the overlay to the row's visibility before the resize, and the second
    // shows it afterwards, so both orders of resize and show end in the same checks.
    shadow_->showShadowProgress(shown, true, text);
    window.resize(size);
    shadow_->showShadowProgress(true, true, text);
    QCOMPARE(window.size(), size);
    QCOMPARE(shadow_->geometry(), window.rect());
    QCOMPARE(fixture_->Find<QWidget>("rectShadow")->geometry(), shadow_->rect());

    // Maps a part's top-left corner into window coordinates and keeps its size, so the rectangles
    // of nested parts can be compared in one system.
    const auto inWindow = [&window](const QWidget* w) {
        return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    };
    QWidget* middle = fixture_->Find<QWidget>("Rectangle1");
    // The casts give the initializer list a single element type, since QLabel and QProgressBar
    // pointers differ.
    for (QWidget* part : {middle, band(), static_cast<QWidget*>(info()), barFrame(),
                          static_cast<QWidget*>(bar())}) {
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
        QVERIFY2(!part->size().isEmpty(), qPrintable(part->objectName()));
        QVERIFY2(window.rect().contains(inWindow(part)), qPrintable(part->objectName()));
    }
    QVERIFY(inWindow(middle).contains(window.rect().center()));
    QVERIFY(inWindow(middle).contains(inWindow(band())));
    QVERIFY(inWindow(middle).contains(inWindow(barFrame())));
    QVERIFY(inWindow(barFrame()).contains(inWindow(bar())));
    // Strictly below: the band's last row must lie above the bar frame's first row, so the two
    // never overlap.
    QVERIFY(inWindow(band()).bottom() < inWindow(barFrame()).top());
    QVERIFY(inWindow(band()).contains(inWindow(info())));
    // The text must fit the label's contents rect in both directions, so it is shown whole at both
    // sizes.
    QVERIFY(info()->fontMetrics().horizontalAdvance(text) <= info()->contentsRect().width());
    QVERIFY(info()->fontMetrics().height() <= info()->contentsRect().height());
    // The bar spans most of the window's width.
    QVERIFY(bar()->width() > window.width() * 3 / 4);
}

void TestShadowFrame::showWithoutTextOrBar() {
    // Setting 55 first makes the zero checked below prove that showing the overlay resets the bar.
    bar()->setValue(55);
    // With the second argument false, the band and the bar frame stay hidden and only the bare
    // overlay shows.
    shadow_->showShadowProgress(true, false, QString());
    QVERIFY(shadow_->isVisible());
    QVERIFY(band()->isHidden());
    QVERIFY(barFrame()->isHidden());
    QCOMPARE(bar()->value(), 0);
    // In front of every other control: the middle of the window belongs to the overlay.
    TFMain& window = fixture_->window();
    // childAt returns the topmost child under the point, so either the overlay or one of its parts
    // must be found there.
    QWidget* top = window.childAt(window.rect().center());
    QVERIFY(top == shadow_ || shadow_->isAncestorOf(top));
}

void TestShadowFrame::showWithTextAndBar() {
    shadow_->showShadowProgress(true, true, QStringLiteral("File 0"));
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
    // A negative percent keeps the bar at 30, and empty text keeps "File 1". 62.4 shows as 62, and
    // 0 really sets the bar to zero, so only a negative value means "keep".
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
    // Baseline for every row: the text is "File 1" and the bar is 30. The empty text in the second
    // call leaves the text as it is.
    shadow_->showShadowProgress(true, true, QStringLiteral("File 1"));
    shadow_->SetShadowProgress(30, QString());
    shadow_->SetShadowProgress(percent, text);
    QCOMPARE(bar()->value(), barAfter);
    QCOMPARE(info()->text(), textAfter);
}

void TestShadowFrame::hide() {
    shadow_->showShadowProgress(true, true, QStringLiteral("File 1"));
    shadow_->SetShadowProgress(80, QString());
    // Hiding does more than hide: the bar drops from 80 to 0 and the text is cleared, so the next
    // show starts blank.
    shadow_->showShadowProgress(false, false, QString());
    QVERIFY(shadow_->isHidden());
    QCOMPARE(bar()->value(), 0);
    QCOMPARE(info()->text(), QString());
}

QTEST_MAIN(TestShadowFrame)
#include "tst_shadow_frame.moc"
