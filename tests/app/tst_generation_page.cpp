// The generation page and a run in the window: preparing the page for a design, the cross-size
// buttons, "Rotate Left" and "Fit Preview", runs that write their files, "Stop", closing the
// window during a run, failed runs, the window answering while a piece is planned, and the
// commands that would replace the design refused while a run goes.
//
// A run goes on a thread of its own; tests that need it at a certain point hold it there with
// the page's run observer (Gate) and never wait for a time.
#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cmath>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <system_error>

#include "app/app_context.h"
#include "app/generation/piece_table_model.h"
#include "app/generation/piece_map_view.h"
#include "app/generation/cross_preview_page.h"
#include "app/pages/open_file_page.h"
#include "app/shadow_frame.h"
#include "app/widgets/recent_design_row.h"
#include "app/generation/stitch_preview_view.h"
#include "app/pages/settings_page.h"
#include "app/widgets/step_value.h"
#include "core/writers/stitch_formats.h"
#include "core/run/generation_run.h"
#include "core/run/run_summary_json.h"
#include "core/writers/jef_date.h"
#include "qt/run/generation_runner.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;
using namespace loomgate::testsupport;

namespace {

// A design of width x height cells of `colors` colours in stripes, with the given grid size.
cscFile StripedDesign(int width, int height, int colors, double grid = 3.0) {
    cscFile d = MakeEmptyDesign(width, height, 10);
    d.designGrid = grid;
    d.bg = 0x00F0E0D0;
    for (int i = 0; i < colors; ++i) {
        AddColor(d, std::to_string(300 + i), "Colour " + std::to_string(i),
                 0x010101u * static_cast<TAlphaColor>(20 + 3 * i), i);
    }
    for (int x = 0; x < width; ++x) FillCells(d, x, 0, 1, height, x % colors);
    return d;
}

// A design with `colors` colours, each used by one cell.
cscFile ManyColors(int colors) {
    cscFile d = MakeEmptyDesign(16, 5, 10);
    for (int i = 0; i < colors; ++i) {
        AddColor(d, std::to_string(100 + i), "Many " + std::to_string(i),
                 0xFF000000u | static_cast<TAlphaColor>(0x030507 * (i + 1)), i);
        FillCells(d, i % 16, i / 16, 1, 1, i);
    }
    return d;
}

// "w x h" of a design of `width` x `height` cells at the cross size `size`.
QString Extent(int width, int height, double size) {
    return QString::number(width * size, 'f', 1) + QStringLiteral(" x ") +
           QString::number(height * size, 'f', 1);
}

// The pieces a sketch of the preview outlines, across and down: the runs of the outlines' white
// along the row and the column a few pixels inside its top left corner (inside the first piece),
// less the outer edge's.
QSize OutlinedPieces(const QImage& picture) {
    const auto runs = [&picture](bool across) {
        int count = 0;
        bool before = false;
        const int length = across ? picture.width() : picture.height();
        for (int i = 0; i < length; ++i) {
            const bool white =
                (across ? picture.pixel(i, 5) : picture.pixel(5, i)) == qRgb(255, 255, 255);
            if (white && !before) ++count;
            before = white;
        }
        return count;
    };
    return {runs(true) - 1, runs(false) - 1};
}

// Whether `size` has the proportions of a design of `cells` (within a pixel's rounding).
bool SameProportions(QSize size, QSize cells) {
    return qAbs(double(size.width()) / size.height() - double(cells.width()) / cells.height()) <
           0.02;
}

enum class Extra { None, QuarterStitch, FrenchKnot };

cscFile WithExtra(cscFile d, Extra extra) {
    if (extra == Extra::QuarterStitch) d.QuarterStitchesPixels.set(1, 1, 0);
    if (extra == Extra::FrenchKnot)
        d.frenchKnots.push_back(TFrenchKnot{{2, 2}, 0xFF000000u | (0x010101u * 20), 0});
    return d;
}

// Holds the run on its own thread at a chosen point until the test lets it go. Released when
// destroyed, so that a failing test does not leave a run waiting.
class Gate {
  public:
    ~Gate() { Open(); }
    // Makes the run wait when it reaches the point; returns right away on the window's thread.
    void wait() {
        reached_.store(true);
        if (!open_.load()) passed_.acquire();
    }
    bool Reached() const { return reached_.load(); }
    void Open() {
        if (!open_.exchange(true)) passed_.release(1000);
    }

  private:
    std::atomic<bool> reached_{false};
    std::atomic<bool> open_{false};
    QSemaphore passed_;
};

// A watch of the run that holds it up at `gate` when piece `piece` starts.
GenerationRunner::Events HoldAtPiece(int piece, Gate& gate) {
    GenerationRunner::Events watch;
    watch.hooks.pieceStarted = [piece, &gate](int k, int) {
        if (k == piece) gate.wait();
    };
    return watch;
}

// The desktop's opener replaced by the test's own: a script "xdg-open" alone on PATH that notes
// what it is asked to open and exits with `status` (0: a program took it; 3: xdg-open's "no
// method available"). Without a status there is no opener at all.
class FakeOpener {
  public:
    explicit FakeOpener(std::optional<int> status = 0) : oldPath_(qgetenv("PATH")) {
        if (status) {
            QFile script(dir_.filePath(QStringLiteral("xdg-open")));
            if (script.open(QIODevice::WriteOnly)) {
                script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(log()) +
                             "'\nexit " + QByteArray::number(*status) + "\n");
                script.close();
                script.setPermissions(script.permissions() | QFile::ExeOwner);
            }
        }
        qputenv("PATH", QFile::encodeName(dir_.path()));
    }
    ~FakeOpener() { qputenv("PATH", oldPath_); }
    // What the opener was asked to open, in order.
    QStringList opened() const {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private:
    QString log() const { return dir_.filePath(QStringLiteral("opened.txt")); }
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace

class TestGenerationPage : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void preparation_data();
    void preparation();
    void colorLimit_data();
    void colorLimit();
    void crossSizeButtons_data();
    void crossSizeButtons();
    void rotateLeftAndFitPreview();
    void previewShowsTheSplitBeforeARun_data();
    void previewShowsTheSplitBeforeARun();
    void moreFormatsMenu();
    void runWritesFilesAndResult_data();
    void runWritesFilesAndResult();
    void stopDuringSecondOfSixPieces_data();
    void stopDuringSecondOfSixPieces();
    void closingDuringRunStopsThenCloses();
    void runKeepsTheUsersFilesOfOtherNames();
    void failedRunLeavesPageUsable_data();
    void failedRunLeavesPageUsable();
    void worksheetWithEveryRun_data();
    void worksheetWithEveryRun();
    void openerFailureIsSaid_data();
    void totalRowAndCutText();
    void resultFitsTheSmallestWindow_data();
    void resultFitsTheSmallestWindow();
    void focusStaysWhileTheWorksheetIsWritten();
    void numbersInTheLanguagesForm_data();
    void numbersInTheLanguagesForm();
    void openerFailureIsSaid();
    void windowAnswersWhileAPieceIsPlanned();
    void replacingTheDesignIsRefusedDuringRun();
    void anotherDesignNeedsThePagePreparedAgain();
    void resultShowsTheRunsOwnNumbers();
    void overlayCountsTheWholeRun();
    void resultBelongsToWhatMadeIt_data();
    void resultBelongsToWhatMadeIt();
    void comingBackKeepsTheChosenCrossSize();

  private:
    // Writes `design` as `name` into the test's folder and opens it in a new window.
    TFMain& OpenWith(const cscFile& design, const QString& name = QStringLiteral("rose.csd"));
    // "Stitch File Generation..." on the design page.
    void PreparePage();
    CrossPreviewPage* Page() { return fixture_->Find<CrossPreviewPage>("tabCrossPreview"); }
    QString text(const char* label) { return fixture_->Find<QLabel>(label)->text(); }
    void Click(const char* button) {
        // An entry of "More formats": its menu's action, while the button can be pressed.
        if (QLatin1String(button).startsWith(QLatin1String("act"))) {
            auto* more = fixture_->Find<QPushButton>("btnGenerateMoreFormats");
            QVERIFY(more != nullptr && more->isVisible() && more->isEnabled());
            auto* action = more->menu() ? more->menu()->findChild<QAction*>(button) : nullptr;
            QVERIFY2(action != nullptr && action->isEnabled(), button);
            action->trigger();
            return;
        }
        auto* b = fixture_->Find<QAbstractButton>(button);
        QVERIFY2(b != nullptr, button);
        QVERIFY2(b->isVisible() && b->isEnabled(), button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString Out(const QString& name) const { return dir_->filePath(name); }
    void VerifyIdle();
    // The window's run of `format` (its design, settings and cross size, not turned) as the
    // library makes it, writing into `folder`.
    GenerationRequest LibraryRequest(TStitchFileFormat format, const QString& folder) {
        AppContext& context = fixture_->window().context();
        return GenerationRequest{.design = context.session().design()->design,
                                 .model = context.session().design()->model,
                                 .settings = context.settings(),
                                 .format = format,
                                 .usedCrossSize = Page()->UsedCrossSize(),
                                 .designPath = context.session().design()->path.string(),
                                 .outputDir = folder.toStdString(),
                                 .jefDate = JefDateTimeForWriting()};
    }
    // The pieces the result table lists, by number, and whether the result view shows.
    QList<int> ListedPieces() {
        QList<int> pieces;
        PieceTableModel* model = Page()->piecesModel();
        for (int row = 0; row < model->pieceCount(); ++row)
            pieces << model->index(row, 0).data(PieceIndexRole).toInt();
        return pieces;
    }
    bool ResultShown() {
        return fixture_->Find<QWidget>("LayoutPesResultView")->isVisible() &&
               fixture_->Find<QWidget>("ImagePieceMap")->isVisible() &&
               fixture_->Find<QWidget>("btnOpenFolder")->isEnabled();
    }

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<QTemporaryDir> dir_;
    QStringList messages_;
};

void TestGenerationPage::init() {
    fixture_ = std::make_unique<WindowFixture>();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    messages_.clear();
}

void TestGenerationPage::cleanup() {
    fixture_.reset();
    dir_.reset();
}

TFMain& TestGenerationPage::OpenWith(const cscFile& design, const QString& name) {
    const QString path = dir_->filePath(name);
    WriteDesignFile(ToFsPath(path), design, DesignFileExtras{design.Title, {}, {}});
    TFMain& window = fixture_->Open();
    Page()->setMessageHandler([this](const QString& text) { messages_.append(text); });
    [&] { QVERIFY(window.OpenDesign(path)); }();
    return window;
}

void TestGenerationPage::PreparePage() {
    auto* button = fixture_->Find<QPushButton>("btnSaveAsPES");
    QVERIFY(button != nullptr);
    button->click();
}

void TestGenerationPage::VerifyIdle() {
    QVERIFY(!Page()->isRunning());
    for (const char* name : {"btnGenerateStitchPlan", "btnGenerateStitchPlanJEF",
                             "btnGenerateStitchPlanVP3", "btnGenerateMoreFormats"})
        QVERIFY2(fixture_->Find<QPushButton>(name)->isEnabled(), name);
    QVERIFY(fixture_->Find<QWidget>("LayoutGeneratePesBtns")->isEnabled());
    QVERIFY(!fixture_->Find<QPushButton>("btnCreatePesInterrupt")->isVisible());
    QVERIFY(!fixture_->Find<QWidget>("AniIndicator1")->isVisible());
    QVERIFY(!fixture_->window().shadowFrame()->isVisible());
}

void TestGenerationPage::preparation_data() {
    QTest::addColumn<double>("grid");
    QTest::addColumn<Extra>("extra");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("quarter");  // empty: the quarter labels are hidden
    QTest::newRow("grid 0") << 0.0 << Extra::None << "1.50"
                            << "";
    QTest::newRow("grid 0, quarter stitch") << 0.0 << Extra::QuarterStitch << "3.00"
                                            << "1.50";
    QTest::newRow("grid 0, French knot") << 0.0 << Extra::FrenchKnot << "3.00"
                                         << "1.50";
    QTest::newRow("grid 7.5") << 7.5 << Extra::None << "5.00"
                              << "";
    QTest::newRow("grid 7.5, quarter stitch") << 7.5 << Extra::QuarterStitch << "5.00"
                                              << "2.50";
    QTest::newRow("grid 2.5") << 2.5 << Extra::None << "2.50"
                              << "";
    QTest::newRow("grid 2.5, French knot") << 2.5 << Extra::FrenchKnot << "3.00"
                                           << "1.50";
}

void TestGenerationPage::preparation() {
    QFETCH(double, grid);
    QFETCH(Extra, extra);
    QFETCH(QString, shown);
    QFETCH(QString, quarter);
    TFMain& window = OpenWith(WithExtra(StripedDesign(7, 5, 3, grid), extra));
    PreparePage();
    QCOMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("tabCrossPreview"));
    QCOMPARE(text("lbUsedCrossSize"), shown);
    // Before any run: the whole design (7 x 5 cells) at the cross size.
    QCOMPARE(text("lbFinalStitchFileSize"), Extent(7, 5, shown.toDouble()));
    QCOMPARE(fixture_->Find<QLabel>("lbQSizeHead")->isVisible(), !quarter.isEmpty());
    QCOMPARE(fixture_->Find<QLabel>("lbQSize")->isVisible(), !quarter.isEmpty());
    if (!quarter.isEmpty()) QCOMPARE(text("lbQSize"), quarter);
    // The design at 32 pixels per cell, one piece outlined.
    StitchPreviewView* view = Page()->previewView();
    QCOMPARE(view->pictureSize(), QSize(7 * 32, 5 * 32));
    QVERIFY(!view->isBlank());
    QVERIFY(SameProportions(view->picture().size(), QSize(7, 5)));
    QCOMPARE(OutlinedPieces(view->picture()), QSize(1, 1));
    QVERIFY(messages_.isEmpty());
}

void TestGenerationPage::colorLimit_data() {
    QTest::addColumn<int>("colors");
    QTest::addColumn<bool>("opens");
    QTest::newRow("64 colours") << 64 << true;
    QTest::newRow("65 colours") << 65 << false;
}

void TestGenerationPage::colorLimit() {
    QFETCH(int, colors);
    QFETCH(bool, opens);
    TFMain& window = OpenWith(ManyColors(colors));
    PreparePage();
    QCOMPARE(window.pages()->currentWidget()->objectName() == QLatin1String("tabCrossPreview"),
             opens);
    const QStringList expected =
        opens ? QStringList()
              : QStringList{QStringLiteral(
                    "The design must not have more than 64 colors, for Stitch File generation")};
    QCOMPARE(messages_, expected);
}

void TestGenerationPage::crossSizeButtons_data() {
    QTest::addColumn<double>("grid");
    QTest::addColumn<Extra>("extra");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("quarter");
    const QString p = QStringLiteral("btnUsedCrossSizeP");
    const QString pp = QStringLiteral("btnUsedCrossSizePP");
    const QString m = QStringLiteral("btnUsedCrossSizeM");
    const QString mm = QStringLiteral("btnUsedCrossSizeMM");
    QStringList ten;
    for (int i = 0; i < 10; ++i) ten << p;
    QTest::newRow("ten steps of 0.01 from 3.00") << 3.0 << Extra::None << ten << "3.10"
                                                 << "";
    QTest::newRow(">> and > at 5.00") << 5.0 << Extra::None << QStringList{pp, p} << "5.00"
                                      << "";
    QTest::newRow("<< at 1.55") << 1.55 << Extra::None << QStringList{mm} << "1.50"
                                << "";
    QTest::newRow("<< at 1.55, then <") << 1.55 << Extra::None << QStringList{mm, m} << "1.50"
                                        << "";
    QTest::newRow("<< then >> from 2.00") << 2.0 << Extra::None << QStringList{mm, pp, pp} << "2.10"
                                          << "";
    QTest::newRow("French knot: < at 3.00") << 3.0 << Extra::FrenchKnot << QStringList{m} << "3.00"
                                            << "1.50";
    QTest::newRow("quarter stitch: >> from 3.00")
        << 3.0 << Extra::QuarterStitch << QStringList{pp} << "3.10"
        << "1.55";
    QTest::newRow("quarter stitch: << from 3.05")
        << 3.05 << Extra::QuarterStitch << QStringList{mm} << "3.00"
        << "1.50";
}

void TestGenerationPage::crossSizeButtons() {
    QFETCH(double, grid);
    QFETCH(Extra, extra);
    QFETCH(QStringList, buttons);
    QFETCH(QString, shown);
    QFETCH(QString, quarter);
    OpenWith(WithExtra(StripedDesign(7, 5, 3, grid), extra));
    PreparePage();
    for (const QString& button : buttons) {
        Click(button.toLatin1().constData());
        // The whole design at the size now chosen.
        QCOMPARE(text("lbFinalStitchFileSize"), Extent(7, 5, Page()->UsedCrossSize()));
    }
    QCOMPARE(text("lbUsedCrossSize"), shown);
    QCOMPARE(fixture_->Find<QLabel>("lbQSize")->isVisible(), !quarter.isEmpty());
    if (!quarter.isEmpty()) QCOMPARE(text("lbQSize"), quarter);
}

void TestGenerationPage::rotateLeftAndFitPreview() {
    OpenWith(StripedDesign(100, 60, 4));
    PreparePage();
    StitchPreviewView* view = Page()->previewView();
    auto* rotate = fixture_->Find<QCheckBox>("cbRotateLeft90");
    auto* fit = fixture_->Find<QCheckBox>("cbPreviewFit");
    auto* scroll = fixture_->Find<QScrollArea>("ScrollBoxImageStitchPreview");
    QVERIFY(fit->isChecked());
    QCOMPARE(view->pictureSize(), QSize(3200, 1920));

    QCOMPARE(text("lbFinalStitchFileSize"), QStringLiteral("300.0 x 180.0"));
    rotate->click();
    QCOMPARE(view->pictureSize(), QSize(1920, 3200));
    QCOMPARE(text("lbFinalStitchFileSize"), QStringLiteral("180.0 x 300.0"));
    // Fitted: the picture fills the scroll box, its proportions kept.
    QApplication::processEvents();
    QCOMPARE(view->size(), scroll->viewport()->size());
    const QRect fitted = view->pictureRect();
    QVERIFY(fitted.height() == view->height() || fitted.width() == view->width());
    QVERIFY(qAbs(fitted.width() * 3200 - fitted.height() * 1920) <= 3200);

    // Not fitted: the control takes the picture's size and the box scrolls over it.
    fit->click();
    QApplication::processEvents();
    QCOMPARE(view->size(), QSize(1920, 3200));
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    rotate->click();
    QApplication::processEvents();
    QCOMPARE(view->pictureSize(), QSize(3200, 1920));
    QCOMPARE(view->size(), QSize(3200, 1920));
    fit->click();
    QApplication::processEvents();
    QCOMPARE(view->size(), scroll->viewport()->size());
}

void TestGenerationPage::previewShowsTheSplitBeforeARun_data() {
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QSize>("pieces");  // across and down in the picture, at 3.00 mm
    QTest::addColumn<QSize>("after");   // the same at 3.10 mm
    // 90 x 120 cells in the hoop of 130 x 180 mm: 43 x 60 cells at 3.00, 41 x 58 at 3.10;
    // turned, the hoop's sides swap.
    QTest::newRow("as drawn") << false << QSize(3, 2) << QSize(3, 3);
    QTest::newRow("Rotate Left") << true << QSize(3, 2) << QSize(3, 2);
}

// Before a run the preview shows the design with the pieces the run will make outlined; after a
// result, a change of the cross size brings back the whole design (not the last piece's shape)
// split for the new size.
void TestGenerationPage::previewShowsTheSplitBeforeARun() {
    QFETCH(bool, turned);
    QFETCH(QSize, pieces);
    QFETCH(QSize, after);
    OpenWith(StripedDesign(90, 120, 5));
    PreparePage();
    if (turned) fixture_->Find<QCheckBox>("cbRotateLeft90")->click();
    StitchPreviewView* view = Page()->previewView();
    const QSize design = turned ? QSize(120, 90) : QSize(90, 120);
    const auto verifySketch = [&](QSize expected) {
        QVERIFY(!view->isBlank());
        QCOMPARE(view->pictureSize(), design * 32);
        QVERIFY(SameProportions(view->picture().size(), design));
        QCOMPARE(OutlinedPieces(view->picture()), expected);
        // Inside a piece: the design's own colours, not the white of a cleared picture.
        const QImage& picture = view->picture();
        QVERIFY(picture.pixel(picture.width() / (2 * expected.width()),
                              picture.height() / (2 * expected.height())) != qRgb(255, 255, 255));
    };
    verifySketch(pieces);

    // The run makes the pieces outlined.
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QCOMPARE(Page()->piecesModel()->pieceCount(), pieces.width() * pieces.height());
    QVERIFY(!SameProportions(view->pictureSize(), design));  // the last piece's picture

    Click("btnUsedCrossSizeP");
    QVERIFY(!Page()->hasResult());
    verifySketch(after);
    // Turning follows the same way.
    fixture_->Find<QCheckBox>("cbRotateLeft90")->click();
    QCOMPARE(view->pictureSize(), design.transposed() * 32);
    QVERIFY(SameProportions(view->picture().size(), design.transposed()));
}

// "More formats" beside the three create buttons opens a menu with one entry per further format.
void TestGenerationPage::moreFormatsMenu() {
    OpenWith(StripedDesign(10, 10, 2));
    PreparePage();
    auto* more = fixture_->Find<QPushButton>("btnGenerateMoreFormats");
    QVERIFY(more != nullptr && more->isVisible() && more->isEnabled());
    for (const char* name :
         {"btnGenerateStitchPlan", "btnGenerateStitchPlanJEF", "btnGenerateStitchPlanVP3"})
        QVERIFY2(fixture_->Find<QPushButton>(name)->isVisible(), name);
    QStringList shown;
    bool opened = false;
    // The menu runs its own loop while it is open: looked at, then closed, from inside it.
    QTimer::singleShot(0, more, [&] {
        QMenu* menu = more->menu();
        opened = menu != nullptr && menu->isVisible();
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) shown << action->text();
        menu->close();
    });
    QTest::mouseClick(more, Qt::LeftButton);
    QTRY_VERIFY(opened);
    QCOMPARE(shown, (QStringList{QStringLiteral("Create DST"), QStringLiteral("Create EXP"),
                                 QStringLiteral("Create XXX"), QStringLiteral("Create PEC")}));
    QVERIFY(!Page()->isRunning());
}

void TestGenerationPage::runWritesFilesAndResult_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("result");
    QTest::newRow("PES, one piece") << "btnGenerateStitchPlan" << 40 << 50
                                    << QStringList{"rose.pes", "rose_pes.txt", "rose_Preview.png"}
                                    << "1 file(s) saved: \nrose.pes\n(and color translation doc)";
    QTest::newRow("JEF, one piece") << "btnGenerateStitchPlanJEF" << 40 << 50
                                    << QStringList{"rose.jef", "rose_jef.txt", "rose_Preview.png"}
                                    << "1 file(s) saved: \nrose.jef\n(and color translation doc)";
    QTest::newRow("VP3, one piece")
        << "btnGenerateStitchPlanVP3" << 40 << 50 << QStringList{"rose.vp3", "rose_Preview.png"}
        << "1 file(s) saved: \nrose.vp3";
    QStringList six;
    for (int k = 0; k < 6; ++k) {
        six << QStringLiteral("rose_%1.pes").arg(k) << QStringLiteral("rose_%1_pes.txt").arg(k)
            << QStringLiteral("rose_%1_Preview.png").arg(k);
    }
    QTest::newRow("DST, one piece") << "actGenerateStitchPlanDST" << 40 << 50
                                    << QStringList{"rose.dst", "rose_dst.txt", "rose_Preview.png"}
                                    << "1 file(s) saved: \nrose.dst\n(and color translation doc)";
    QTest::newRow("EXP, one piece")
        << "actGenerateStitchPlanEXP" << 40 << 50
        << QStringList{"rose.exp", "rose.inf", "rose_exp.txt", "rose_Preview.png"}
        << "1 file(s) saved: \nrose.exp\n(and color translation doc)";
    QTest::newRow("XXX, one piece")
        << "actGenerateStitchPlanXXX" << 40 << 50 << QStringList{"rose.xxx", "rose_Preview.png"}
        << "1 file(s) saved: \nrose.xxx";
    QTest::newRow("PEC, one piece") << "actGenerateStitchPlanPEC" << 40 << 50
                                    << QStringList{"rose.pec", "rose_pec.txt", "rose_Preview.png"}
                                    << "1 file(s) saved: \nrose.pec\n(and color translation doc)";
    QTest::newRow("PES, six pieces")
        << "btnGenerateStitchPlan" << 100 << 100 << six
        << "6 file(s) saved: \nrose_n.pes\n(and color translation doc)";
}

void TestGenerationPage::runWritesFilesAndResult() {
    QFETCH(QString, button);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, files);
    QFETCH(QString, result);
    OpenWith(StripedDesign(width, height, 5));
    PreparePage();
    Click(button.toLatin1().constData());
    QVERIFY(Page()->isRunning());
    QVERIFY(!fixture_->Find<QWidget>("LayoutGeneratePesBtns")->isEnabled());
    QVERIFY(fixture_->Find<QPushButton>("btnCreatePesInterrupt")->isVisible());
    QVERIFY(fixture_->window().shadowFrame()->isVisible());
    QCOMPARE(text("lbPesResult"), QStringLiteral("-"));
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);

    QCOMPARE(text("lbPesResult"), result);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d x \\d+\\.\\d$"))
                .match(text("lbFinalStitchFileSize"))
                .hasMatch());
    VerifyIdle();
    QVERIFY(messages_.isEmpty());
    QStringList written = QDir(dir_->path()).entryList(QDir::Files, QDir::Name);
    written.removeOne(QStringLiteral("rose.csd"));
    files.sort();
    QCOMPARE(written, files);
    // The preview shows the last piece as drawn; its picture is saved at half its size.
    StitchPreviewView* view = Page()->previewView();
    QVERIFY(!view->isBlank());
    const QString lastPreview = files.filter(QStringLiteral("_Preview.png")).last();
    QCOMPARE(QImage(Out(lastPreview)).size(), view->pictureSize() / 2);

    // The files are the library's run's (the one loomgate-cli makes) for the same design and
    // settings, byte for byte; a JEF file holds the time it was written and is left out.
    TStitchFileFormat format = sffPES;
    for (const StitchFormat& row : StitchFormats()) {
        if (button.endsWith(QLatin1String(row.name))) format = row.format;
    }
    QTemporaryDir library;
    QVERIFY(library.isValid());
    const GenerationRequest request = LibraryRequest(format, library.path());
    const qsizetype pieces =
        files.filter(QRegularExpression(QStringLiteral("\\.(pes|jef|vp3|dst|exp|xxx|pec)$")))
            .size();
    QCOMPARE(GenerationRunner::run(request, {}, true).written, int(pieces));
    for (const QString& name : files) {
        if (name.endsWith(QLatin1String(".jef"))) continue;
        QFile ours(Out(name));
        QFile theirs(QDir(library.path()).filePath(name));
        QVERIFY(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
        QVERIFY2(ours.readAll() == theirs.readAll(), qPrintable(name));
    }
}

void TestGenerationPage::stopDuringSecondOfSixPieces_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1252 x 684") << QSize(1252, 684);
    // A 1024 x 600 screen less the desktop's bars.
    QTest::newRow("942 x 552") << QSize(942, 552);
    QTest::newRow("800 x 520, the smallest") << QSize(800, 520);
}

void TestGenerationPage::stopDuringSecondOfSixPieces() {
    QFETCH(QSize, size);
    TFMain& window = OpenWith(StripedDesign(100, 100, 5));
    window.resize(size);
    PreparePage();
    Gate second;
    GenerationRunner::Events watch = HoldAtPiece(1, second);
    std::atomic<bool> firstSaved{false};
    watch.hooks.pieceSaved = [&firstSaved](const PieceReport&) { firstSaved = true; };
    Page()->setRunWatch(watch);
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(second.Reached(), 60000);
    // Stop while piece 0 is on disk and piece 1, not begun writing, is held.
    QTRY_VERIFY_WITH_TIMEOUT(firstSaved.load(), 60000);
    // "Stop" lies on the overlay, which dims all the rest: inside the window, under the text
    // and the bar, nothing over it, whatever the page scrolled to.
    TframeShadow* overlay = window.shadowFrame();
    auto* stop = fixture_->Find<QPushButton>("btnCreatePesInterrupt");
    QVERIFY(overlay->isVisible());
    QVERIFY(overlay->mask().isEmpty());
    QVERIFY(stop->isVisible() && stop->isEnabled());
    const QRect stopRect(stop->mapTo(&window, QPoint(0, 0)), stop->size());
    QVERIFY2(window.rect().contains(stopRect), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(stopRect.x())
                                                              .arg(stopRect.y())
                                                              .arg(stopRect.width())
                                                              .arg(stopRect.height())));
    QCOMPARE(window.childAt(stopRect.center()), stop);
    auto* bar = overlay->findChild<QWidget*>(QStringLiteral("rectShadowProgress"));
    const QRect barRect(bar->mapTo(&window, QPoint(0, 0)), bar->size());
    QVERIFY(!barRect.intersects(stopRect));
    QVERIFY(barRect.bottom() < stopRect.top());
    QTest::mouseClick(stop, Qt::LeftButton);
    second.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);

    VerifyIdle();
    // The result says what the run left and lists exactly those pieces: piece 1, only in memory
    // when Stop came, was dropped.
    QCOMPARE(text("lbPesResult"), QStringLiteral("1 of 6 pieces written"));
    QCOMPARE(ListedPieces(), (QList<int>{0}));
    QVERIFY(messages_.isEmpty());
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(QFile::exists(Out(QStringLiteral("rose_%1.pes").arg(k))), k < 1);
        QCOMPARE(QFile::exists(Out(QStringLiteral("rose_%1_pes.txt").arg(k))), k < 1);
        QCOMPARE(QFile::exists(Out(QStringLiteral("rose_%1_Preview.png").arg(k))), k < 1);
    }
}

void TestGenerationPage::closingDuringRunStopsThenCloses() {
    TFMain& window = OpenWith(StripedDesign(100, 100, 5));
    PreparePage();
    Gate first;
    Gate end;
    GenerationRunner::Events watch = HoldAtPiece(0, first);
    watch.finished = [&end] { end.wait(); };
    Page()->setRunWatch(watch);
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(first.Reached(), 60000);
    auto* info = window.shadowFrame()->findChild<QLabel*>(QStringLiteral("lblShadowInfo"));
    auto* bar = window.shadowFrame()->findChild<QProgressBar*>(QStringLiteral("progressShadow"));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(window.shadowFrame()->isVisible());
    QCOMPARE(info->text(), QStringLiteral("Stopping\u2026"));
    QVERIFY(Page()->isRunning());
    first.Open();
    // The reports of the piece, which reach the window after the stop was asked for, leave
    // "Stopping…" as it is until the run has ended.
    QTRY_VERIFY_WITH_TIMEOUT(end.Reached(), 60000);
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());
    QCOMPARE(info->text(), QStringLiteral("Stopping\u2026"));
    QVERIFY(bar->value() > 0);  // the bar still follows the piece
    end.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 60000);
    QVERIFY(!Page()->isRunning());
    // No piece had begun writing when the window was closed: none is written, and no temporary
    // file is left.
    QVERIFY(!QFile::exists(Out(QStringLiteral("rose_0.pes"))));
    QVERIFY(!QFile::exists(Out(QStringLiteral("rose_1.pes"))));
    QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral(".lg*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A piece with nothing to sew removes the old files of the names the run writes, never a file
// of the user's of another name beside them.
void TestGenerationPage::runKeepsTheUsersFilesOfOtherNames() {
    cscFile d = MakeEmptyDesign(100, 100, 10);
    AddColor(d, "321", "Red", 0xFFCC2020u, 0);
    FillCells(d, 0, 0, 5, 5, 0);
    FillCells(d, 95, 95, 5, 5, 0);
    OpenWith(d);
    for (const char* name : {"rose_1.pes", "rose_1_plan.txt"}) {
        QFile file(Out(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QCOMPARE(text("lbPesResult"),
             QStringLiteral("2 file(s) saved: \nrose_n.pes\n(and color translation doc)"));
    QVERIFY(!QFile::exists(Out(QStringLiteral("rose_1.pes"))));
    QFile plan(Out(QStringLiteral("rose_1_plan.txt")));
    QVERIFY(plan.open(QIODevice::ReadOnly));
    QCOMPARE(plan.readAll(), QByteArray("the user's"));
}

void TestGenerationPage::failedRunLeavesPageUsable_data() {
    QTest::addColumn<double>("hoopWidth");
    QTest::addColumn<QString>("blocked");  // a folder in the way of a piece's file
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("message");  // %1 stands for the blocked file's path
    QTest::addColumn<QString>("result");
    QTest::newRow("hoop smaller than one cell")
        << 2.0 << QString() << QStringList()
        << "Error generating stitch plan:\r\nFrame size too small for even one stitch"
        << "-";
    // Two pieces: the first is written, the second cannot be.
    QTest::newRow("second piece not writable")
        << 130.0 << "rose_1.pes"
        << QStringList{"rose_0.pes", "rose_0_pes.txt", "rose_0_Preview.png"}
        << QStringLiteral("Error generating stitch plan:\r\nCannot save \"%1\": ") +
               QString::fromStdString(std::generic_category().message(EISDIR))
        << "1 of 2 pieces written\nFailed: rose_1.pes";
}

void TestGenerationPage::failedRunLeavesPageUsable() {
    QFETCH(double, hoopWidth);
    QFETCH(QString, blocked);
    QFETCH(QStringList, written);
    QFETCH(QString, message);
    QFETCH(QString, result);
    TFMain& window = OpenWith(StripedDesign(80, 50, 5, 3.0));
    window.context().settings().FMachineFrameSizeX = hoopWidth;
    if (!blocked.isEmpty()) {
        QVERIFY(QDir(dir_->path()).mkdir(blocked));
        QVERIFY(QFile(Out(blocked + QStringLiteral("/keep"))).open(QIODevice::WriteOnly));
    }
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);

    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_.first(), blocked.isEmpty() ? message : message.arg(Out(blocked)));
    // The failed piece is named; the pieces written before it are listed.
    QCOMPARE(text("lbPesResult"), result);
    QCOMPARE(ListedPieces().size(), qsizetype(written.size() / 3));
    for (int k = 0; k < ListedPieces().size(); ++k) QCOMPARE(ListedPieces()[k], k);
    VerifyIdle();
    QStringList files = QDir(dir_->path()).entryList(QDir::Files, QDir::Name);
    files.removeOne(QStringLiteral("rose.csd"));
    written.sort();
    QCOMPARE(files, written);

    // The page is usable again: a run with a hoop that fits writes its files.
    window.context().settings().FMachineFrameSizeX = 130.0;
    if (!blocked.isEmpty()) QVERIFY(QDir(Out(blocked)).removeRecursively());
    Click("btnGenerateStitchPlanVP3");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QCOMPARE(messages_.size(), 1);
    QVERIFY(text("lbPesResult").endsWith(QLatin1String(".vp3")));
}

void TestGenerationPage::worksheetWithEveryRun_data() {
    QTest::addColumn<bool>("blocked");  // a folder in the worksheet's place
    QTest::addColumn<QString>("message");
    QTest::newRow("written") << false << QString();
    QTest::newRow("cannot be written")
        << true
        << QStringLiteral("Cannot write the worksheet\r\nCannot save \"%1\": ") +
               QString::fromStdString(std::generic_category().message(EISDIR));
}

// With "Write the worksheet (PDF) with every run" the run writes it after the pieces and the
// result names it; one that cannot be written is said once and leaves the pieces. "Worksheet..."
// in the result writes it on request and opens it.
void TestGenerationPage::worksheetWithEveryRun() {
    QFETCH(bool, blocked);
    QFETCH(QString, message);
    TFMain& window = OpenWith(StripedDesign(80, 50, 5, 3.0));
    window.context().settings().FWriteWorksheet = true;
    const QString worksheet = Out(QStringLiteral("rose_Worksheet.pdf"));
    if (blocked) QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("rose_Worksheet.pdf")));
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    VerifyIdle();
    const QString pieces =
        QStringLiteral("2 file(s) saved: \nrose_n.pes\n(and color translation doc)");
    if (blocked) {
        QCOMPARE(messages_, QStringList{message.arg(worksheet)});
        QCOMPARE(text("lbPesResult"), pieces);
        QVERIFY(QFileInfo(worksheet).isDir());
    } else {
        QVERIFY(messages_.isEmpty());
        QCOMPARE(text("lbPesResult"), pieces + QStringLiteral("\nrose_Worksheet.pdf"));
        QFile pdf(worksheet);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }
    for (const char* name : {"rose_0.pes", "rose_1.pes"})
        QVERIFY2(QFile::exists(Out(QString::fromLatin1(name))), name);

    // "Worksheet...": writes it again and opens it with the desktop's viewer.
    if (!blocked) QVERIFY(QFile::remove(worksheet));
    FakeOpener opener;
    Click("btnWorksheet");
    QTRY_VERIFY(fixture_->Find<QWidget>("btnWorksheet")->isEnabled());
    if (blocked) {
        QCOMPARE(messages_, (QStringList{message.arg(worksheet), message.arg(worksheet)}));
        QVERIFY(opener.opened().isEmpty());
    } else {
        QTRY_COMPARE(opener.opened(), QStringList{worksheet});
        QVERIFY(QFile::exists(worksheet));
        QVERIFY(messages_.isEmpty());
    }
}

void TestGenerationPage::windowAnswersWhileAPieceIsPlanned() {
    // One large piece: 43 x 60 cells of 64 colours in regions, scattered cells and stitches of
    // every kind.
    cscFile design = MakeRandomDesign(20261212u, 43, 60, 64);
    design.designGrid = 3.0;
    TFMain& window = OpenWith(design);
    PreparePage();
    Gate planning;
    std::atomic<int> progressReports{0};
    GenerationRunner::Events watch;
    watch.hooks.progress = [&](int) {
        if (++progressReports == 8) planning.wait();
    };
    watch.previewInterval = std::chrono::milliseconds(0);  // every run of stitches
    Page()->setRunWatch(watch);
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(planning.Reached(), 60000);

    // Held in the middle of planning the piece: the picture drawn so far is shown...
    StitchPreviewView* view = Page()->previewView();
    QTRY_VERIFY(!view->isBlank());
    QVERIFY(Page()->isRunning());
    // ...the overlay counts the pieces on disk (none yet) and the bar the share of colours...
    auto* info = window.shadowFrame()->findChild<QLabel*>(QStringLiteral("lblShadowInfo"));
    QCOMPARE(info->text(), QStringLiteral("File 0 of 1"));
    auto* bar = window.shadowFrame()->findChild<QProgressBar*>(QStringLiteral("progressShadow"));
    QTRY_VERIFY(bar->value() > 0);
    // ...and the window takes input: the pane's buttons switch pages and back.
    QTest::mouseClick(fixture_->Find<QAbstractButton>("sbSettings"), Qt::LeftButton);
    QTRY_COMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("TabSettings"));
    QTest::keyClick(&window, Qt::Key_F1, Qt::NoModifier);  // help opens nothing offscreen
    window.showPage(Page());
    QTRY_COMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("tabCrossPreview"));
    QVERIFY(Page()->isRunning());
    QVERIFY(!QFile::exists(Out(QStringLiteral("rose.pes"))));

    planning.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QVERIFY(QFile::exists(Out(QStringLiteral("rose.pes"))));
    QCOMPARE(text("lbPesResult"),
             QStringLiteral("1 file(s) saved: \nrose.pes\n(and color translation doc)"));
}

void TestGenerationPage::replacingTheDesignIsRefusedDuringRun() {
    const QString other = dir_->filePath(QStringLiteral("other.csd"));
    WriteDesignFile(ToFsPath(other), StripedDesign(10, 10, 2));
    TFMain& window = OpenWith(StripedDesign(100, 100, 5));
    QVERIFY(window.OpenDesign(other));  // "other.csd" becomes a recent entry
    QVERIFY(window.OpenDesign(Out(QStringLiteral("rose.csd"))));
    PreparePage();
    Gate first;
    Page()->setRunWatch(HoldAtPiece(0, first));
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(first.Reached(), 60000);
    const QString refused = QStringLiteral("Not possible while stitch files are being generated");
    const QString loaded = window.context().session().path();

    // Another design.
    QVERIFY(!window.OpenDesign(other));
    QCOMPARE(messages_, QStringList{refused});
    // A recent entry ("other.csd" is the second).
    auto* openPage = fixture_->Find<OpenFilePage>("tabOpenFile");
    window.showPage(openPage);
    QApplication::processEvents();
    RecentDesignRow* row = openPage->row(1);
    QVERIFY(row != nullptr);
    auto* openButton = row->findChild<QAbstractButton*>(QStringLiteral("btnOpen"));
    QVERIFY(openButton != nullptr);
    openButton->click();
    QCOMPARE(messages_, (QStringList{refused, refused}));
    // A dropped file.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(messages_, (QStringList{refused, refused, refused}));

    QCOMPARE(window.context().session().path(), loaded);
    first.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QCOMPARE(text("lbPesResult"),
             QStringLiteral("6 file(s) saved: \nrose_n.pes\n(and color translation doc)"));
    // Once the run has ended, opening works again.
    QVERIFY(window.OpenDesign(other));
    QCOMPARE(messages_.size(), 3);
}

// The page follows the loaded design: prepared for one design, it makes no files of another
// opened since until it is prepared for that one (its cross size and picture are the first's).
void TestGenerationPage::anotherDesignNeedsThePagePreparedAgain() {
    TFMain& window = OpenWith(StripedDesign(40, 50, 3));
    PreparePage();
    const QString other = Out(QStringLiteral("tulip.csd"));
    WriteDesignFile(ToFsPath(other), StripedDesign(30, 20, 2));
    QVERIFY(window.OpenDesign(other));  // the design page is shown; the create button's handler
    Page()->btnGenerateStitchPlanClick();
    QVERIFY(!Page()->isRunning());
    QVERIFY(!QFile::exists(Out(QStringLiteral("tulip.pes"))));

    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QVERIFY(QFile::exists(Out(QStringLiteral("tulip.pes"))));
}

// A run of four pieces: the table holds the figures of the run's own summary (what
// loomgate-cli --json prints for the same design and settings); a row shows its piece's picture,
// threads and size; a click on the map selects a piece; "Open Folder" opens the files' folder.
void TestGenerationPage::resultShowsTheRunsOwnNumbers() {
    OpenWith(StripedDesign(80, 100, 5));
    // The models keep the rules of Qt's item models through the run and the selections.
    QAbstractItemModelTester piecesTester(Page()->piecesModel(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester threadsTester(Page()->threadsModel(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    PreparePage();
    QVERIFY(!ResultShown());
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QVERIFY(messages_.isEmpty());
    QVERIFY(ResultShown());
    QCOMPARE(text("lbPesResult"),
             QStringLiteral("4 file(s) saved: \nrose_n.pes\n(and color translation doc)"));

    // The same run by the library, and its summary.
    QTemporaryDir library;
    QVERIFY(library.isValid());
    const GenerationRequest request = LibraryRequest(sffPES, library.path());
    const GenerationResult own = GenerationRunner::run(request, {}, true);
    const QJsonObject summary =
        QJsonDocument::fromJson(QByteArray::fromStdString(RunSummaryJson(request, own))).object();
    const QJsonArray pieces = summary[QStringLiteral("pieces")].toArray();
    QCOMPARE(pieces.size(), 4);

    PieceTableModel* model = Page()->piecesModel();
    QCOMPARE(model->rowCount(), 5);  // four pieces and the total
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model->index(row, column).data(role);
    };
    const auto sizeText = [](const QJsonObject& size) {
        return QString::number(size[QStringLiteral("width")].toDouble(), 'f', 1) +
               QStringLiteral(" x ") +
               QString::number(size[QStringLiteral("height")].toDouble(), 'f', 1);
    };
    const auto compareNumbers = [&](int row, const QJsonObject& numbers) {
        QCOMPARE(cell(row, PieceTableModel::StitchesColumn, ValueRole).toInt(),
                 numbers[QStringLiteral("stitches")].toInt());
        QCOMPARE(cell(row, PieceTableModel::ColorChangesColumn, ValueRole).toInt(),
                 numbers[QStringLiteral("colorChanges")].toInt());
        QCOMPARE(cell(row, PieceTableModel::TrimsColumn, ValueRole).toInt(),
                 numbers[QStringLiteral("trims")].toInt());
        const double seconds = cell(row, PieceTableModel::TimeColumn, ValueRole).toDouble();
        QVERIFY(qAbs(seconds - numbers[QStringLiteral("estimatedSeconds")].toDouble()) <= 0.05);
        QCOMPARE(cell(row, PieceTableModel::TimeColumn).toString(),
                 QString::fromStdString(FormatDuration(seconds)));
    };
    for (int row = 0; row < 4; ++row) {
        const QJsonObject piece = pieces[row].toObject();
        QCOMPARE(cell(row, 0, PieceIndexRole).toInt(), piece[QStringLiteral("index")].toInt());
        const QJsonObject files = piece[QStringLiteral("files")].toObject();
        QCOMPARE(cell(row, PieceTableModel::FileColumn).toString(),
                 QFileInfo(files[QStringLiteral("stitchFile")].toString()).fileName());
        QCOMPARE(cell(row, PieceTableModel::SizeColumn).toString(),
                 sizeText(piece[QStringLiteral("sizeMm")].toObject()));
        compareNumbers(row, piece);
        // The piece's small picture, no larger than the column's pictures.
        const QImage thumbnail =
            cell(row, PieceTableModel::PreviewColumn, Qt::DecorationRole).value<QImage>();
        QVERIFY(!thumbnail.isNull());
        QVERIFY(thumbnail.width() <= PieceTableModel::kThumbnailSize.width() &&
                thumbnail.height() <= PieceTableModel::kThumbnailSize.height());
    }
    QCOMPARE(cell(4, PieceTableModel::FileColumn).toString(), QStringLiteral("Total"));
    compareNumbers(4, summary[QStringLiteral("total")].toObject());

    // The last piece is selected after the run; a row selects its piece.
    QCOMPARE(Page()->selectedPiece(), 3);
    auto* table = fixture_->Find<QTableView>("GridPieces");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(model->index(1, PieceTableModel::FileColumn)).center());
    QCOMPARE(Page()->selectedPiece(), 1);
    QCOMPARE(Page()->pieceMap()->selectedPiece(), 1);
    const QJsonObject second = pieces[1].toObject();
    QCOMPARE(text("lbFinalStitchFileSize"), sizeText(second[QStringLiteral("sizeMm")].toObject()));
    QCOMPARE(text("lbPieceThreadsHead"), QStringLiteral("Threads of rose_1.pes in sewing order"));
    // Its picture: the one saved beside its file.
    const QImage saved(Out(QStringLiteral("rose_1_Preview.png")));
    QVERIFY(!saved.isNull());
    QCOMPARE(Page()->previewView()->picture().convertToFormat(QImage::Format_ARGB32),
             saved.convertToFormat(QImage::Format_ARGB32));
    // Its threads in sewing order, as the summary's blocks.
    const auto compareThreads = [&](const QJsonObject& piece) {
        const QJsonArray blocks = piece[QStringLiteral("blocks")].toArray();
        PieceThreadsModel* threads = Page()->threadsModel();
        QCOMPARE(threads->rowCount(), int(blocks.size()));
        for (int row = 0; row < threads->rowCount(); ++row) {
            const QJsonObject block = blocks[row].toObject();
            const QJsonObject machine = block[QStringLiteral("machineThread")].toObject();
            const QJsonObject design = block[QStringLiteral("designThread")].toObject();
            const auto thread = [&](int column, int role = Qt::DisplayRole) {
                return threads->index(row, column).data(role);
            };
            QCOMPARE(thread(PieceThreadsModel::BlockColumn).toString(),
                     QString::number(block[QStringLiteral("block")].toInt() + 1));
            QCOMPARE(thread(PieceThreadsModel::MachineColumn).toString(),
                     machine[QStringLiteral("number")].toString() + QLatin1Char(' ') +
                         machine[QStringLiteral("name")].toString());
            QCOMPARE(thread(PieceThreadsModel::MachineColumn, SwatchRole).value<QColor>().name(),
                     machine[QStringLiteral("color")].toString().toLower());
            // The brand (a standard series is not named), number and name.
            const QString series = design[QStringLiteral("series")].toString().toLower();
            QString brand = design[QStringLiteral("palette")].toString();
            if (series != QLatin1String("standard") && series != QLatin1String("std"))
                brand += QLatin1Char('-') + design[QStringLiteral("series")].toString();
            QCOMPARE(thread(PieceThreadsModel::ThreadColumn).toString(),
                     brand + QStringLiteral(", ") + design[QStringLiteral("number")].toString() +
                         QStringLiteral(", ") + design[QStringLiteral("name")].toString());
            QCOMPARE(thread(PieceThreadsModel::ThreadColumn, SwatchRole).value<QColor>().name(),
                     design[QStringLiteral("color")].toString().toLower());
            QCOMPARE(thread(PieceThreadsModel::StitchesColumn, ValueRole).toInt(),
                     block[QStringLiteral("stitches")].toInt());
            // How close the machine's thread is, a poor one marked; no chart, no own thread.
            const double deltaE = thread(PieceThreadsModel::MatchColumn, ValueRole).toDouble();
            QVERIFY(std::abs(deltaE - machine[QStringLiteral("deltaE00")].toDouble()) <= 0.005);
            QCOMPARE(thread(PieceThreadsModel::MatchColumn)
                         .toString()
                         .endsWith(QStringLiteral(" \u2013 no close thread")),
                     deltaE > 10.0);
            QVERIFY(!thread(PieceThreadsModel::OwnColumn).isValid());
        }
        QVERIFY(fixture_->Find<QTableView>("GridPieceThreads")
                    ->isColumnHidden(PieceThreadsModel::OwnColumn));
    };
    compareThreads(second);

    // A click on piece 2 of the map selects it.
    PieceMapView* map = Page()->pieceMap();
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->pieceRect(2).center());
    QCOMPARE(Page()->selectedPiece(), 2);
    QCOMPARE(table->currentIndex().row(), 2);
    compareThreads(pieces[2].toObject());

    // "Open Folder": the folder of the files.
    FakeOpener opener;
    Click("btnOpenFolder");
    QTRY_COMPARE(opener.opened(), QStringList{QDir(dir_->path()).absolutePath()});
    QVERIFY(messages_.isEmpty());
}

// The total row is shown, not chosen: a click on it or a key onto it leaves the piece shown
// selected. A text cut to fit its column shows whole as its tool tip.
void TestGenerationPage::totalRowAndCutText() {
    TFMain& window = OpenWith(StripedDesign(100, 100, 5));
    window.resize(942, 552);
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    auto* table = fixture_->Find<QTableView>("GridPieces");
    PieceTableModel* model = Page()->piecesModel();
    const int totalRow = model->pieceCount();
    Page()->selectPiece(2);
    const auto selectedRows = [table] { return table->selectionModel()->selectedRows().size(); };
    for (const bool byKey : {false, true}) {
        if (byKey) {
            table->setCurrentIndex(model->index(totalRow - 1, PieceTableModel::FileColumn));
            QTest::keyClick(table, Qt::Key_Down);
        } else {
            table->scrollToBottom();
            const QRect cell =
                table->visualRect(model->index(totalRow, PieceTableModel::FileColumn));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        }
        const int expected = byKey ? totalRow - 1 : 2;
        QTRY_COMPARE(table->currentIndex().row(), model->rowOfPiece(expected));
        QCOMPARE(Page()->selectedPiece(), expected);
        QCOMPARE(selectedRows(), 1);
        QCOMPARE(Page()->pieceMap()->selectedPiece(), expected);
    }

    // The file column made too narrow for its names.
    table->horizontalHeader()->setSectionResizeMode(PieceTableModel::FileColumn,
                                                    QHeaderView::Interactive);
    table->setColumnWidth(PieceTableModel::FileColumn, 30);
    const QModelIndex file = model->index(0, PieceTableModel::FileColumn);
    table->scrollTo(file);
    const QPoint at = table->visualRect(file).center();
    QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), file.data().toString());
    // A number that fits has none.
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());
    const QModelIndex stitches = model->index(0, PieceTableModel::StitchesColumn);
    table->scrollTo(stitches);
    const QPoint numberAt = table->visualRect(stitches).center();
    QHelpEvent numberHelp(QEvent::ToolTip, numberAt, table->viewport()->mapToGlobal(numberAt));
    QApplication::sendEvent(table->viewport(), &numberHelp);
    QVERIFY(QToolTip::text().isEmpty());
}

void TestGenerationPage::resultFitsTheSmallestWindow_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("runAt");  // the window's size during the run
    QTest::newRow("English") << "en" << QSize(942, 552);
    QTest::newRow("German") << "de" << QSize(942, 552);
    QTest::newRow("German, made smaller after the run") << "de" << QSize(1318, 752);
}

// In the window of a 1024 x 600 screen (942 x 552 inside the desktop's bars) the result is
// usable: "Worksheet..." and "Open Folder" whole inside what the page shows, the tables' first
// columns in view (the rest reached with a scroll bar that shows).
void TestGenerationPage::resultFitsTheSmallestWindow() {
    QFETCH(QString, language);
    QFETCH(QSize, runAt);
    // With a quarter stitch: the side column has its row for the quarter stitch's size too.
    TFMain& window = OpenWith(WithExtra(StripedDesign(100, 100, 5), Extra::QuarterStitch));
    QVERIFY(loomgate::testing::ChooseLanguage(window, language));
    window.resize(runAt);
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    window.resize(942, 552);
    QApplication::processEvents();
    const QString shots = qEnvironmentVariable("LOOMGATE_SCREENSHOTS");
    if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath(
            QStringLiteral("result_942x552_%1.png").arg(QLatin1String(QTest::currentDataTag()))));

    // Whole inside the window and inside every scroll area around it.
    const auto inView = [](QWidget* widget) {
        QRect shown(QPoint(0, 0), widget->size());
        for (QWidget* w = widget; w->parentWidget() != nullptr; w = w->parentWidget()) {
            shown.translate(w->pos());
            shown &= QRect(QPoint(0, 0), w->parentWidget()->size());
        }
        return shown.size() == widget->size();
    };
    for (const char* name : {"btnWorksheet", "btnOpenFolder", "lbPesResult"})
        QVERIFY2(inView(fixture_->Find<QWidget>(name)), name);
    // Nothing else below them: the side column needs no scrolling.
    QVERIFY(
        !fixture_->Find<QScrollArea>("ScrollBoxGenerationSide")->verticalScrollBar()->isVisible());

    struct Columns {
        const char* table;
        QList<int> first;  // the columns in view from the start (the ones read first)
    };
    for (const Columns& columns :
         {Columns{"GridPieces",
                  {PieceTableModel::PreviewColumn, PieceTableModel::FileColumn,
                   PieceTableModel::StitchesColumn}},
          Columns{"GridPieceThreads",
                  {PieceThreadsModel::BlockColumn, PieceThreadsModel::ThreadColumn}}}) {
        auto* table = fixture_->Find<QTableView>(columns.table);
        QVERIFY2(inView(table), columns.table);
        const int width = table->viewport()->width();
        for (const int column : columns.first) {
            const int right = table->columnViewportPosition(column) + table->columnWidth(column);
            QVERIFY2(table->columnViewportPosition(column) >= 0 && right <= width,
                     qPrintable(QStringLiteral("%1, column %2: %3 of %4")
                                    .arg(QLatin1String(columns.table))
                                    .arg(column)
                                    .arg(right)
                                    .arg(width)));
        }
        // What does not fit is reached by scrolling, with the bar in sight.
        int all = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            if (!table->isColumnHidden(column)) all += table->columnWidth(column);
        if (all > width) QVERIFY2(table->horizontalScrollBar()->isVisible(), columns.table);
    }
}

// "Worksheet..." pressed from the keyboard: while it is written the keyboard stays on the page
// (not on the pane's first button), then it is back on "Worksheet...".
void TestGenerationPage::focusStaysWhileTheWorksheetIsWritten() {
    TFMain& window = OpenWith(StripedDesign(30, 20, 2));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    FakeOpener opener;
    auto* button = fixture_->Find<QPushButton>("btnWorksheet");
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Space);
    QVERIFY(!button->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Page()));
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(QApplication::focusWidget(), button);
    QTRY_COMPARE(opener.opened().size(), 1);
}

void TestGenerationPage::numbersInTheLanguagesForm_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("size");  // of the one piece: 30 x 20 cells at 3 mm
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("crossSize");
    QTest::newRow("English") << "en"
                             << "90.0 x 60.0"
                             << "Total"
                             << "3.00";
    QTest::newRow("German") << "de"
                            << "90,0 x 60,0"
                            << "Summe"
                            << "3,00";
}

// The sizes of the result (the table's and the label's) with the language's decimal sign; whole
// numbers without group separators.
void TestGenerationPage::numbersInTheLanguagesForm() {
    QFETCH(QString, language);
    QFETCH(QString, size);
    QFETCH(QString, total);
    QFETCH(QString, crossSize);
    TFMain& window = OpenWith(StripedDesign(30, 20, 2));
    QVERIFY(loomgate::testing::ChooseLanguage(window, language));
    PreparePage();
    QCOMPARE(text("lbFinalStitchFileSize"), size);
    QCOMPARE(text("lbUsedCrossSize"), crossSize);
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    PieceTableModel* model = Page()->piecesModel();
    QCOMPARE(model->index(0, PieceTableModel::SizeColumn).data().toString(), size);
    QCOMPARE(text("lbFinalStitchFileSize"), size);
    const QModelIndex totalRow = model->index(model->pieceCount(), PieceTableModel::FileColumn);
    QCOMPARE(totalRow.data().toString(), total);
    const int stitches = model->index(0, PieceTableModel::StitchesColumn).data(ValueRole).toInt();
    QVERIFY(stitches > 1000);
    QCOMPARE(model->index(0, PieceTableModel::StitchesColumn).data().toString(),
             QString::number(stitches));
}

void TestGenerationPage::openerFailureIsSaid_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<std::optional<int>>("status");  // the opener's exit status; none: no opener
    QTest::addColumn<QString>("message");            // %1: the full path
    const QString folder = QStringLiteral("No program could open \"%1\".");
    const QString sheet =
        QStringLiteral("The worksheet was written to \"%1\", but no program could open it.");
    for (const auto& [name, text] : {std::pair{"btnOpenFolder", folder}, {"btnWorksheet", sheet}}) {
        const QByteArray row(name);
        QTest::newRow(row + ", opened")
            << QString::fromLatin1(name) << std::optional<int>(0) << QString();
        QTest::newRow(row + ", no program for it")
            << QString::fromLatin1(name) << std::optional<int>(3) << text;
        QTest::newRow(row + ", no opener")
            << QString::fromLatin1(name) << std::optional<int>() << text;
    }
}

// "Open Folder" and "Worksheet...": the opener's exit status tells whether a program took the
// file; when none did, the message names the full path and its button copies it.
void TestGenerationPage::openerFailureIsSaid() {
    QFETCH(QString, button);
    QFETCH(std::optional<int>, status);
    QFETCH(QString, message);
    OpenWith(StripedDesign(30, 20, 2));
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    const QString path = button == QLatin1String("btnOpenFolder")
                             ? QDir(dir_->path()).absolutePath()
                             : Out(QStringLiteral("rose_Worksheet.pdf"));
    // The message box itself, with its button.
    Page()->setMessageHandler({});
    FakeOpener opener(status);
    Click(button.toLatin1().constData());
    if (status) QTRY_COMPARE(opener.opened(), QStringList{path});
    if (message.isEmpty()) {
        QTRY_VERIFY(QFile::exists(path));
        QVERIFY(fixture_->window().findChild<QMessageBox*>(QStringLiteral("NotOpenedMessage")) ==
                nullptr);
        return;
    }
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = fixture_->window().findChild<QMessageBox*>(
                     QStringLiteral("NotOpenedMessage"))) != nullptr);
    QCOMPARE(box->text(), message.arg(path));
    QVERIFY(QFile::exists(path));
    auto* copy = box->findChild<QPushButton*>(QStringLiteral("btnCopyPath"));
    QVERIFY(copy != nullptr);
    QCOMPARE(copy->text(), QStringLiteral("Copy Path"));
    QGuiApplication::clipboard()->clear();
    copy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), path);
}

// The overlay counts the pieces on disk of the run's total, its bar over the whole run.
void TestGenerationPage::overlayCountsTheWholeRun() {
    TFMain& window = OpenWith(StripedDesign(100, 100, 5));
    PreparePage();
    // Held as the fourth piece begins: the third's reports have all reached the window.
    Gate fourth;
    Page()->setRunWatch(HoldAtPiece(3, fourth));
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(fourth.Reached(), 60000);
    auto* info = window.shadowFrame()->findChild<QLabel*>(QStringLiteral("lblShadowInfo"));
    auto* bar = window.shadowFrame()->findChild<QProgressBar*>(QStringLiteral("progressShadow"));
    QTRY_COMPARE(info->text(), QStringLiteral("File 3 of 6"));
    // Two pieces of six done and the third under way or done: a third to a half of the run.
    QTRY_VERIFY(bar->value() >= 33 && bar->value() <= 50);
    fourth.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
}

enum class Change { CrossSize, RotateLeft, AnotherDesign, MachineSpeed, Style, LeaveAndReturn };
Q_DECLARE_METATYPE(Change)

void TestGenerationPage::resultBelongsToWhatMadeIt_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("kept");
    QTest::newRow("cross size") << Change::CrossSize << false;
    QTest::newRow("Rotate Left") << Change::RotateLeft << false;
    QTest::newRow("another design") << Change::AnotherDesign << false;
    QTest::newRow("machine speed (the estimates)") << Change::MachineSpeed << false;
    QTest::newRow("colour style") << Change::Style << true;
    QTest::newRow("leaving and coming back") << Change::LeaveAndReturn << true;
}

void TestGenerationPage::resultBelongsToWhatMadeIt() {
    QFETCH(Change, change);
    QFETCH(bool, kept);
    TFMain& window = OpenWith(StripedDesign(80, 100, 5));
    PreparePage();
    Click("btnGenerateStitchPlan");
    QTRY_VERIFY_WITH_TIMEOUT(!Page()->isRunning(), 60000);
    QVERIFY(Page()->hasResult());
    const QString result = text("lbPesResult");
    auto* settings = fixture_->Find<SettingsPage>("TabSettings");
    switch (change) {
        case Change::CrossSize: Click("btnUsedCrossSizeP"); break;
        case Change::RotateLeft: fixture_->Find<QCheckBox>("cbRotateLeft90")->click(); break;
        case Change::AnotherDesign: {
            const QString other = Out(QStringLiteral("tulip.csd"));
            WriteDesignFile(ToFsPath(other), StripedDesign(30, 20, 2));
            QVERIFY(window.OpenDesign(other));
            PreparePage();
            break;
        }
        case Change::MachineSpeed:
            window.showPage(settings);
            fixture_->Find<StepValue>("StepMachineSpeed")->plusButton()->click();
            PreparePage();
            break;
        case Change::Style:
            window.showPage(settings);
            Click("rbStyleBright");
            PreparePage();
            break;
        case Change::LeaveAndReturn:
            window.showPage(fixture_->Find<QWidget>("tabImage"));
            PreparePage();
            break;
    }
    QCOMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("tabCrossPreview"));
    QCOMPARE(Page()->hasResult(), kept);
    QCOMPARE(ResultShown(), kept);
    QCOMPARE(Page()->piecesModel()->rowCount(), kept ? 5 : 0);
    QCOMPARE(text("lbPesResult"), kept ? result : QStringLiteral("-"));
    if (!kept) {
        // The whole design again, as the run will turn it.
        const cscFile& design = fixture_->window().context().session().design()->design;
        QSize cells(design.width, design.height);
        if (fixture_->Find<QCheckBox>("cbRotateLeft90")->isChecked()) cells.transpose();
        QVERIFY(!Page()->previewView()->isBlank());
        QCOMPARE(Page()->previewView()->pictureSize(), cells * 32);
        QVERIFY(text("lbFinalStitchFileSize").contains(QLatin1String(" x ")));
    }
}

// The cross size is set from the design's grid when the design is opened; leaving the page and
// coming back keeps the size the user chose.
void TestGenerationPage::comingBackKeepsTheChosenCrossSize() {
    TFMain& window = OpenWith(StripedDesign(40, 50, 3, 2.5));
    PreparePage();
    QCOMPARE(text("lbUsedCrossSize"), QStringLiteral("2.50"));
    Click("btnUsedCrossSizePP");
    QCOMPARE(text("lbUsedCrossSize"), QStringLiteral("2.60"));
    window.showPage(fixture_->Find<QWidget>("tabImage"));
    PreparePage();
    QCOMPARE(text("lbUsedCrossSize"), QStringLiteral("2.60"));
    QCOMPARE(text("lbFinalStitchFileSize"), QStringLiteral("104.0 x 130.0"));
    // Opening a design (the same file again, too) sets it from the grid.
    QVERIFY(window.OpenDesign(Out(QStringLiteral("rose.csd"))));
    PreparePage();
    QCOMPARE(text("lbUsedCrossSize"), QStringLiteral("2.50"));
}

QTEST_MAIN(TestGenerationPage)
#include "tst_generation_page.moc"
