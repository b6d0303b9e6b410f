// Designs in the window: opening from a path, a drop and the command line, the design page with
// its picture and colour table, the footer, the recent designs with their thumbnails, and a
// failed opening that leaves everything as it was.
#include <QAbstractItemModelTester>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QHelpEvent>
#include <QToolTip>
#include <QUrl>

#include <cerrno>
#include <system_error>

#include "app/app_context.h"
#include "app/design_opening.h"
#include "app/models/color_table_model.h"
#include "app/models/recent_designs_model.h"
#include "app/pages/image_page.h"
#include "app/pages/open_file_page.h"
#include "app/widgets/design_picture_view.h"
#include "app/widgets/recent_design_row.h"
#include "qt/design/recent_designs.h"
#include "qt/picture/symbol_font.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;
using namespace loomgate::testsupport;

namespace {

// The "Part's example": rose.csd, 12 colours, 100 x 80 cells, a grid of 2.5 mm.
cscFile RoseDesign() {
    // Each colour gets an 8-column band over all 80 rows: colour 0 fills columns 0 to 7 and colour
    // 11 fills columns 88 to 95. The colour value is 0x101010 times (i + 1), so the greys run from
    // 0x101010 to 0xC0C0C0 and no two are equal. Thread numbers run from "300" to "311".
    cscFile d = MakeEmptyDesign(100, 80, 10);
    d.Title = "Rose";
    for (int i = 0; i < 12; ++i) {
        AddColor(d, std::to_string(300 + i), "Colour " + std::to_string(i),
                 0x101010u * static_cast<TAlphaColor>(i + 1), i);
        FillCells(d, i * 8, 0, 8, 80, i);
    }
    return d;
}

// A small design of `colors` colours in the given format version.
cscFile SmallDesign(int colors, int version = 10) {
    // The grid is 4 x 3, so it has 12 cells. Colour i fills the single cell at column i % 4, row i
    // / 4; for example, i = 5 lands at (1, 1). Thread numbers start at "700", and colorCellTexts
    // expects that number in its first row.
    cscFile d = MakeEmptyDesign(4, 3, version);
    for (int i = 0; i < colors; ++i) {
        AddColor(d, std::to_string(700 + i), "Small " + std::to_string(i),
                 0x204060u + 0x100000u * static_cast<TAlphaColor>(i), i);
        FillCells(d, i % 4, i / 4, 1, 1, i);
    }
    return d;
}

// Creates the parent folders first, so nested names such as "a/rose.csd" can be written. Returns
// the path so a call can be written inline inside OpenDesign(...).
QString Write(const QString& path, const cscFile& design) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteDesignFile(ToFsPath(path), design, DesignFileExtras{design.Title, {}, {}});
    return path;
}

// Gives the objectName of the stacked page on show. The tests compare it with "tabImage" (the
// design page) or "tabOpenFile" (the recent list).
QString CurrentPage(TFMain& window) { return window.pages()->currentWidget()->objectName(); }

// Answers the next modal message box that has `button` with it, keeping the box's text and
// default button.
struct MessageBoxAnswer {
    // The message box's text, recorded before the button is clicked.
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
};

// The box runs its own modal event loop, so the test's mouseClick does not return until the box
// closes. A repeating 10 ms timer therefore answers from inside that loop. A tick does nothing
// while the active modal widget is not a QMessageBox or lacks `button`, so polling goes on until
// the right box appears. `answer` must stay alive until the click that shows the box has returned.
void AnswerNextMessageBox(QMessageBox::StandardButton button, MessageBoxAnswer* answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, button, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->button(button) == nullptr) return;
        answer->text = box->text();
        answer->seen = true;
        // The default button is read before the click, while the box is still open.
        if (QAbstractButton* def = box->defaultButton())
            answer->defaultButton = box->standardButton(def);
        box->button(button)->click();
        // The timer has no parent. It answers exactly one box, then stops and schedules its own
        // deletion.
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

// The text of the error box shown over the window (it does not stop the event loop), which is
// then closed; empty when there is none.
QString TakeErrorMessage(TFMain& window) {
    // The box is found by its objectName and must be visible. An error box that was created but
    // hidden counts as no error.
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("ErrorMessage"));
    if (box == nullptr || !box->isVisible()) return {};
    const QString text = box->text();
    box->close();
    // Flushes pending deferred deletions, so a box scheduled for deletion by closing is destroyed
    // before a later call searches again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// Both lookups go by objectName and give nullptr when no such child exists.
ImagePage* DesignPage(TFMain& window) { return window.findChild<ImagePage*>("tabImage"); }
OpenFilePage* OpenPage(TFMain& window) { return window.findChild<OpenFilePage*>("tabOpenFile"); }

}  // namespace

// Each private slot is one test case. A slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class TestDesigns : public QObject {
    Q_OBJECT

  private slots:
    void openingShowsTheDesign();
    void footerOfAFileWithoutGrid();
    void colorCellTexts_data();
    void colorCellTexts();
    void colorModelsPassTheTester();
    void brightStyleDrawsBlackText();
    void symbolsMissingFromTheFontAreDrawnAsLetters();
    void cutCellsShowTheirTextAsToolTip();
    void sameFileTwiceKeepsOneEntry();
    void twentyOneDesignsLeaveTwenty();
    void letterCaseGivesTwoEntries();
    void deletedFileDisappearsWithItsThumbnail();
    void removalAsksAndRemoves();
    void thumbnailThatCannotBeDeletedKeepsTheEntry();
    void recentRowShowsTheEntry();
    void openButtonAndDoubleClickOpen();
    void failedOpenLeavesThePreviousDesign_data();
    void failedOpenLeavesThePreviousDesign();
    void xmlDocumentIsUnpackedAndOpened();
    void droppedFileOpens();
    void commandLineFileOpensAfterShow();
    void commandLineArguments_data();
    void commandLineArguments();
};

void TestDesigns::openingShowsTheDesign() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString path = Write(QDir(dir.path()).filePath("rose.csd"), RoseDesign());

    QVERIFY(window.OpenDesign(path));
    // The caption is the fixed prefix followed by the full path, not just the file name.
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrun Loomgate - ") + path);
    QCOMPARE(fixture.Find<QLabel>("LabelFooter")->text(),
             QStringLiteral("rose.csd (Colors: 12, Size: 100x80px/250x200mm, Grid: 2.5mm)"));
    QCOMPARE(CurrentPage(window), QStringLiteral("tabImage"));
    auto* grid = fixture.Find<QTableView>("GridColors");
    QVERIFY(!grid->isHidden());
    QCOMPARE(grid->model()->rowCount(), 12);
    const AppContext& ctx = window.context();
    QVERIFY(ctx.session().isLoaded());
    QCOMPARE(ctx.session().path(), path);
    QVERIFY(ctx.session().design() != nullptr);
    QCOMPARE(ctx.session().design()->design.width, 100);
    QCOMPARE(ctx.session().design()->model.ffilename, path.toStdString());

    auto* view = fixture.Find<DesignPictureView>("ImageDesign");
    // The picture is drawn at 16 pixels per cell: 100 x 16 = 1600 and 80 x 16 = 1280.
    QCOMPARE(view->picture().size(), QSize(1600, 1280));

    // The recent-design settings are parallel vectors indexed alike. Entry 0 is the newest, and
    // FRecentThumbs, FRecentColors and FRecentTitles at index 0 describe FRecentFiles[0].
    QCOMPARE(ctx.settings().FRecentFiles, std::vector<std::string>{path.toStdString()});
    const QString thumbnail = ThumbnailFileName(path);
    QCOMPARE(QString::fromStdString(ctx.settings().FRecentThumbs.at(0)), thumbnail);
    const QImage written(QDir(ctx.thumbnailsDir()).filePath(thumbnail));
    // The thumbnail is written at one pixel per cell, so it matches the 100 x 80 cell grid.
    QCOMPARE(written.size(), QSize(100, 80));
    QCOMPARE(ctx.settings().FRecentColors.at(0), 12);
    QCOMPARE(ctx.settings().FRecentTitles.at(0), std::string("Rose"));
}

void TestDesigns::footerOfAFileWithoutGrid() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    // Format version 6, with 3 colours.
    const QString path = Write(QDir(dir.path()).filePath("old.pad"), SmallDesign(3, 6));
    QVERIFY(window.OpenDesign(path));
    QCOMPARE(fixture.Find<QLabel>("LabelFooter")->text(),
             QStringLiteral("old.pad (Colors: 3, Size: 4x3px/0x0mm, Grid: 0mm)"));
    // Below version 10 the file has no save date.
    QCOMPARE(window.context().settings().FRecentSaveDates.at(0), 0.0);
    // A save date of 0 is shown as "unknown" in the recent row.
    QCOMPARE(OpenPage(window)->row(0)->dateLine()->text(), QStringLiteral("Modified: unknown"));
}

void TestDesigns::colorCellTexts_data() {
    // "series" is written into colour 1. "palette" is the text the Palette column is expected to
    // show for that colour.
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("palette");
    // "Standard" in any letter case, and "Std" in either case, collapse to the bare palette name.
    QTest::newRow("Standard") << "Standard"
                              << "DMC";
    QTest::newRow("STANDARD") << "STANDARD"
                              << "DMC";
    QTest::newRow("Std") << "Std"
                         << "DMC";
    QTest::newRow("std") << "std"
                         << "DMC";
    // Any other series is appended after a hyphen. An empty series still gets the hyphen, which
    // gives "DMC-".
    QTest::newRow("Metallic") << "Metallic"
                              << "DMC-Metallic";
    QTest::newRow("empty") << ""
                           << "DMC-";
}

void TestDesigns::colorCellTexts() {
    QFETCH(QString, series);
    QFETCH(QString, palette);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    cscFile d = SmallDesign(2);
    // Only colour 1 is changed. Colour 0 keeps the values from SmallDesign, so it serves as the
    // unchanged reference row.
    d.Colors[1].colorSeries = series.toStdString();
    d.Colors[1].colorName = "Dark Red";
    d.Colors[1].colorID = "B5200";
    FillCells(d, 0, 1, 4, 2, 1);  // 1 + 8 cells
    const QString path = Write(QDir(dir.path()).filePath("cells.csd"), d);
    QVERIFY(window.OpenDesign(path));

    QAbstractItemModel* model = fixture.Find<QTableView>("GridColors")->model();
    QCOMPARE(model->rowCount(), 2);
    // Columns are 0 Color, 1 Palette, 2 Number, 3 Count and 4 Name. The index calls below use
    // these numbers.
    QCOMPARE(model->columnCount(), 5);
    const QStringList headers = {"Color", "Palette", "Number", "Count", "Name"};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
    // Numeric thread numbers first: 700, then B5200.
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("700"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("DMC"));
    // Colour 0 covers only its single cell from SmallDesign. Colour 1 has 1 cell from SmallDesign
    // plus a 4 x 2 block, giving 9.
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("1"));
    QCOMPARE(model->index(1, 1).data().toString(), palette);
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("B5200"));
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("9"));
    QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("Dark Red"));
    // The swatch colour is the colour's matchColor. fromRgba keeps its alpha byte, so the alpha
    // must match too.
    QCOMPARE(model->index(1, 0).data(ColorTableModel::CellColorRole).value<QColor>(),
             QColor::fromRgba(d.Colors[1].matchColor));
    QCOMPARE(model->index(1, 0).data(ColorTableModel::SymbolRole).toString(), QStringLiteral("B"));
    QCOMPARE(model->index(1, 0).data(ColorTableModel::SymbolFontRole).toString(),
             QStringLiteral("KestrunArtSymbols200"));
    // The colour column supplies no display text. Its content is drawn from the colour, symbol and
    // font roles only.
    QVERIFY(!model->index(1, 0).data(Qt::DisplayRole).isValid());
}

void TestDesigns::colorModelsPassTheTester() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    auto* colors = DesignPage(window)->colorModel();
    auto* recent = OpenPage(window)->recentModel();
    // Each tester watches its model's signals from now on, and it checks consistency after every
    // change the three openings and clear() cause. Any breach fails the test through QtTest.
    QAbstractItemModelTester colorTester(colors,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester recentTester(recent,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i)
        QVERIFY(window.OpenDesign(Write(QDir(dir.path()).filePath(QStringLiteral("d%1.csd").arg(i)),
                                        SmallDesign(i + 1))));
    // The colour table shows only the last design opened, SmallDesign(3). The recent list holds
    // all three files.
    QCOMPARE(colors->rowCount(), 3);
    QCOMPARE(recent->rowCount(), 3);
    // The list's size hint height equals the fixed row height checked in recentRowShowsTheEntry.
    QCOMPARE(recent->index(0).data(Qt::SizeHintRole).toSize().height(), 88);
    colors->clear();
    QCOMPARE(colors->rowCount(), 0);
}

void TestDesigns::brightStyleDrawsBlackText() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    QVERIFY(window.OpenDesign(Write(QDir(dir.path()).filePath("b.csd"), SmallDesign(2))));
    auto* delegate = DesignPage(window)->colorDelegate();
    auto* grid = fixture.Find<QTableView>("GridColors");
    QStyleOptionViewItem option;
    option.initFrom(grid);
    // The dark style is the starting state, and its text is not black.
    QVERIFY(!delegate->brightStyle());  // "Dark" at first
    QVERIFY(delegate->textColor(option) != QColor(Qt::black));

    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBright"), Qt::LeftButton);
    QVERIFY(delegate->brightStyle());
    // In the bright style, text is opaque black, and it stays black even for selected cells.
    QCOMPARE(delegate->textColor(option), QColor::fromRgba(0xFF000000u));
    option.state |= QStyle::State_Selected;
    QCOMPARE(delegate->textColor(option), QColor::fromRgba(0xFF000000u));

    // The cells are drawn: a text cell holds black pixels, the colour cell its colour.
    grid->resize(460, 200);
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect number = grid->visualRect(grid->model()->index(0, 2));
    bool black = false;
    for (int y = number.top(); y <= number.bottom() && !black; ++y)
        for (int x = number.left(); x <= number.right() && !black; ++x)
            black = qGray(shot.pixel(x, y)) < 40;
    QVERIFY(black);
    const QRect color = grid->visualRect(grid->model()->index(0, 0));
    // Two pixels in from the cell's corner is inside the swatch. The expected value is the
    // matchColor of the first shown colour, looked up in the file model by that colour's key.
    QCOMPARE(shot.pixel(color.left() + 2, color.top() + 2),
             window.context()
                 .session()
                 .design()
                 ->model.Colors.find(window.context().session().design()->colors[0].Color)
                 ->matchColor);

    // Choosing the blue style switches the bright style off again.
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBlue"), Qt::LeftButton);
    QVERIFY(!delegate->brightStyle());
}

// Symbols in the private-use range, which no font of ours has, are drawn as the colour's letter
// in display order, distinct per colour; a symbol the font has is drawn as it is.
void TestDesigns::symbolsMissingFromTheFontAreDrawnAsLetters() {
    // Letters count in bijective base 26. Indices 0 to 25 are A to Z. Indices 26 to 701 are the
    // 676 two-letter names, from AA to ZZ. Index 702 is the first three-letter name.
    QCOMPARE(FallbackSymbol(0), QStringLiteral("A"));
    QCOMPARE(FallbackSymbol(25), QStringLiteral("Z"));
    QCOMPARE(FallbackSymbol(26), QStringLiteral("AA"));
    QCOMPARE(FallbackSymbol(27), QStringLiteral("AB"));
    QCOMPARE(FallbackSymbol(701), QStringLiteral("ZZ"));
    QCOMPARE(FallbackSymbol(702), QStringLiteral("AAA"));
    // 0xE000 is the first code point of the Unicode private-use area.
    QVERIFY(!SymbolFontHas(QString(), 0xE000));
    QVERIFY(SymbolFontHas(QString(), U'+'));

    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    cscFile d = SmallDesign(4);
    // The third colour's own symbol is "B": the second one's letter becomes another one.
    const std::uint16_t symbols[] = {0xE000, 0xE001, u'B', u'+'};
    // Every symbol is black. The backgrounds go from 0xFFF0F0F0 down to 0xFFC0C0C0, so they all
    // stay light and symbol pixels stand out under the grey-60 threshold below.
    for (int i = 0; i < 4; ++i) {
        d.Colors[static_cast<std::size_t>(i)].symbolCode = symbols[i];
        d.Colors[static_cast<std::size_t>(i)].symbolColor = 0xFF000000u;
        d.Colors[static_cast<std::size_t>(i)].matchColor = 0xFFF0F0F0u - 0x00101010u * i;
    }
    QVERIFY(window.OpenDesign(Write(QDir(dir.path()).filePath("pua.csd"), d)));
    auto* delegate = DesignPage(window)->colorDelegate();
    auto* grid = fixture.Find<QTableView>("GridColors");
    QAbstractItemModel* model = grid->model();
    // The model still reports the private-use symbol as stored. Only the delegate replaces it for
    // drawing.
    QCOMPARE(model->index(0, 0).data(ColorTableModel::SymbolRole).toString(),
             QString(QChar(0xE000)));
    QCOMPARE(delegate->shownSymbol(model->index(0, 0)), QStringLiteral("A"));
    QCOMPARE(delegate->shownSymbol(model->index(1, 0)), QStringLiteral("E"));
    QCOMPARE(delegate->shownSymbol(model->index(2, 0)), QStringLiteral("B"));
    // The symbol the font has is shown as it is.
    QCOMPARE(delegate->shownSymbol(model->index(3, 0)), QStringLiteral("+"));

    // Drawn: each colour cell holds dark pixels of its symbol, and the letters differ.
    grid->resize(460, 200);
    const QImage shot = grid->viewport()->grab().toImage();
    QList<QImage> cells;
    // Only the three symbols that are drawn as letters, or that the font has as a letter, are
    // sampled. A cell needs more than 20 dark pixels to pass, and the failure message gives the
    // row and the count.
    for (int row = 0; row < 3; ++row) {
        const QRect cell = grid->visualRect(model->index(row, 0));
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) dark += qGray(shot.pixel(x, y)) < 60;
        QVERIFY2(dark > 20, qPrintable(QStringLiteral("row %1: %2").arg(row).arg(dark)));
        cells.append(shot.copy(cell));
    }
    // Rows 0 and 1 both had private-use symbols. Their drawn letters must differ, so the two cell
    // images must differ too.
    QVERIFY(cells[0] != cells[1]);
}

// A text cut to fit its column ("Anchor-Marlitt" in the palette column) shows the whole text as
// its tool tip; a text that fits shows none.
void TestDesigns::cutCellsShowTheirTextAsToolTip() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    cscFile d = SmallDesign(2);
    // Palette and series are shown joined with a hyphen, as "Anchor-Marlitt". That text is longer
    // than the Palette column is wide.
    d.Colors[0].colorPalette = "Anchor";
    d.Colors[0].colorSeries = "Marlitt";
    QVERIFY(window.OpenDesign(Write(QDir(dir.path()).filePath("cut.csd"), d)));
    auto* grid = fixture.Find<QTableView>("GridColors");
    QAbstractItemModel* model = grid->model();
    int cutRow = -1;
    // The row is searched for because the table's sort order, not insertion order, decides where
    // each colour appears.
    for (int row = 0; row < 2; ++row)
        if (model->index(row, 1).data().toString() == QLatin1String("Anchor-Marlitt")) cutRow = row;
    QVERIFY(cutRow >= 0);
    auto* delegate = DesignPage(window)->colorDelegate();
    // The lambda builds the option much as the view would for painting: the viewport's palette and
    // state, the view as the widget, and the cell's visual rectangle as the area.
    const auto cut = [grid, delegate](const QModelIndex& index) {
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.widget = grid;
        option.rect = grid->visualRect(index);
        return delegate->isCut(option, index);
    };
    QVERIFY(cut(model->index(cutRow, 1)));
    // The other row is 1 - cutRow, since there are exactly two rows.
    QVERIFY(!cut(model->index(1 - cutRow, 1)));  // "DMC"
    QVERIFY(!cut(model->index(1 - cutRow, 2)));
    QVERIFY(!cut(model->index(1 - cutRow, 3)));
    // The tool tip as the table shows it when the pointer rests on the cell.
    const QPoint at = grid->visualRect(model->index(cutRow, 1)).center();
    // A tool-tip help event carries both the viewport-local and the global position, and it goes
    // to the viewport, as real pointer events do.
    QHelpEvent event(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Anchor-Marlitt"));
}

void TestDesigns::sameFileTwiceKeepsOneEntry() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString a = Write(QDir(dir.path()).filePath("a.csd"), SmallDesign(1));
    const QString b = Write(QDir(dir.path()).filePath("b.csd"), SmallDesign(2));
    QVERIFY(window.OpenDesign(a));
    QVERIFY(window.OpenDesign(b));
    // Rewriting `a` with 5 colours checks that reopening refreshes the stored values instead of
    // keeping the old ones.
    Write(a, SmallDesign(5));  // changed on disk: the entry takes the new values
    QVERIFY(window.OpenDesign(a));
    const TSettingsCore& s = window.context().settings();
    // Reopening `a` moves it to the front and does not add a second entry, so the order is a, b.
    QCOMPARE(s.FRecentFiles, (std::vector<std::string>{a.toStdString(), b.toStdString()}));
    QCOMPARE(s.FRecentColors, (std::vector<std::int32_t>{5, 2}));
    QCOMPARE(OpenPage(window)->recentModel()->rowCount(), 2);
}

void TestDesigns::twentyOneDesignsLeaveTwenty() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    std::vector<std::string> paths;
    // The colour counts cycle through 1 to 5. Each path is put at the front of `paths`, which
    // copies the expected newest-first order.
    for (int i = 0; i < 21; ++i) {
        const QString path = Write(QDir(dir.path()).filePath(QStringLiteral("d%1.csd").arg(i)),
                                   SmallDesign(1 + i % 5));
        QVERIFY(window.OpenDesign(path));
        paths.insert(paths.begin(), path.toStdString());
    }
    // The limit is 20 entries, so the oldest design, d0, falls off the end.
    paths.pop_back();
    QCOMPARE(window.context().settings().FRecentFiles, paths);
    QCOMPARE(OpenPage(window)->recentModel()->rowCount(), 20);
    // The dropped entry's thumbnail stays on disk.
    QCOMPARE(QDir(window.context().thumbnailsDir()).entryList(QDir::Files).size(), 21);
}

void TestDesigns::letterCaseGivesTwoEntries() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    // The two folders differ only in letter case.
    const QString lower = Write(QDir(dir.path()).filePath("a/rose.csd"), SmallDesign(1));
    const QString upper = Write(QDir(dir.path()).filePath("A/rose.csd"), SmallDesign(1));
    QVERIFY(window.OpenDesign(lower));
    QVERIFY(window.OpenDesign(upper));
    const TSettingsCore& s = window.context().settings();
    // Paths are compared case-sensitively, so these are two entries. Each gets its own thumbnail
    // name, and both thumbnail files exist.
    QCOMPARE(s.FRecentFiles.size(), std::size_t{2});
    QVERIFY(s.FRecentThumbs[0] != s.FRecentThumbs[1]);
    QCOMPARE(QDir(window.context().thumbnailsDir()).entryList(QDir::Files).size(), 2);
}

void TestDesigns::deletedFileDisappearsWithItsThumbnail() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString a = Write(QDir(dir.path()).filePath("a.csd"), SmallDesign(1));
    const QString b = Write(QDir(dir.path()).filePath("b.csd"), SmallDesign(2));
    QVERIFY(window.OpenDesign(a));
    QVERIFY(window.OpenDesign(b));
    const QString thumbs = window.context().thumbnailsDir();
    QVERIFY(QFile::exists(QDir(thumbs).filePath(ThumbnailFileName(a))));
    // The design file is deleted from disk while the window is still open.
    QVERIFY(QFile::remove(a));
    QCOMPARE(OpenPage(window)->recentModel()->rowCount(), 2);  // until the next refresh

    // The next start refreshes the list.
    fixture.Close();
    // The fixture reopens the window on the same settings folder. On start, the entry for the
    // missing file is dropped and its thumbnail deleted, while b's thumbnail is kept.
    TFMain& again = fixture.Open();
    QCOMPARE(again.context().settings().FRecentFiles, std::vector<std::string>{b.toStdString()});
    QVERIFY(!QFile::exists(QDir(thumbs).filePath(ThumbnailFileName(a))));
    QVERIFY(QFile::exists(QDir(thumbs).filePath(ThumbnailFileName(b))));
    QCOMPARE(OpenPage(again)->recentModel()->rowCount(), 1);
    QCOMPARE(OpenPage(again)->row(0)->nameLine()->text(), QStringLiteral("b.csd / Design"));
}

void TestDesigns::removalAsksAndRemoves() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString a = Write(QDir(dir.path()).filePath("a.csd"), SmallDesign(1));
    const QString b = Write(QDir(dir.path()).filePath("b.csd"), SmallDesign(2));
    QVERIFY(window.OpenDesign(a));
    QVERIFY(window.OpenDesign(b));
    // The newest entry comes first, so row 0 is b and row 1 is a.
    OpenFilePage* page = OpenPage(window);
    const QString thumbnail = QDir(window.context().thumbnailsDir()).filePath(ThumbnailFileName(a));

    MessageBoxAnswer no;
    AnswerNextMessageBox(QMessageBox::No, &no);
    // The click blocks inside the modal box until the timer answers No.
    QTest::mouseClick(page->row(1)->removeButton(), Qt::LeftButton);
    QVERIFY(no.seen);
    QCOMPARE(no.text, QStringLiteral("Do you want to remove \"a.csd\" from the list?"));
    // No is the default button, so pressing Enter keeps the entry.
    QCOMPARE(no.defaultButton, QMessageBox::No);
    QCOMPARE(window.context().settings().FRecentFiles.size(), std::size_t{2});
    QVERIFY(QFile::exists(thumbnail));

    MessageBoxAnswer yes;
    AnswerNextMessageBox(QMessageBox::Yes, &yes);
    QTest::mouseClick(page->row(1)->removeButton(), Qt::LeftButton);
    QVERIFY(yes.seen);
    QCOMPARE(window.context().settings().FRecentFiles, std::vector<std::string>{b.toStdString()});
    // Answering Yes deletes the entry's thumbnail file as well as the entry.
    QVERIFY(!QFile::exists(thumbnail));
    QVERIFY(QFile::exists(a));  // the design file itself stays
    QCOMPARE(page->recentModel()->rowCount(), 1);

    // An index outside the list asks nothing.
    page->RemoveRecent(1);
    page->RemoveRecent(-1);
    QCOMPARE(window.context().settings().FRecentFiles.size(), std::size_t{1});
}

void TestDesigns::thumbnailThatCannotBeDeletedKeepsTheEntry() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString a = Write(QDir(dir.path()).filePath("a.csd"), SmallDesign(1));
    QVERIFY(window.OpenDesign(a));
    // A folder in the thumbnail's place cannot be deleted as a file.
    const QString thumbnail = QDir(window.context().thumbnailsDir()).filePath(ThumbnailFileName(a));
    // The real thumbnail file is replaced by a folder with content, so deleting it as a file
    // fails.
    QVERIFY(QFile::remove(thumbnail));
    QVERIFY(QDir().mkpath(thumbnail + QStringLiteral("/inside")));

    MessageBoxAnswer yes;
    AnswerNextMessageBox(QMessageBox::Yes, &yes);
    QTest::mouseClick(OpenPage(window)->row(0)->removeButton(), Qt::LeftButton);
    QVERIFY(yes.seen);
    // The error box does not block, so it is read and closed after the click returns.
    const QString error = TakeErrorMessage(window);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot delete the thumbnail")), qPrintable(error));
    // When the thumbnail cannot be deleted, the entry stays in the settings and in the list.
    QCOMPARE(window.context().settings().FRecentFiles, std::vector<std::string>{a.toStdString()});
    QCOMPARE(OpenPage(window)->recentModel()->rowCount(), 1);
}

void TestDesigns::recentRowShowsTheEntry() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    cscFile d = RoseDesign();
    // The save date is stored as text and shown verbatim after "Modified: ".
    d.SaveDateTime = "05.03.2024 14:07:09";
    const QString path = Write(QDir(dir.path()).filePath("rose.csd"), d);
    QVERIFY(window.OpenDesign(path));
    window.showPage(OpenPage(window));
    RecentDesignRow* row = OpenPage(window)->row(0);
    QVERIFY(row != nullptr);
    QCOMPARE(row->nameLine()->text(), QStringLiteral("rose.csd / Rose"));
    QCOMPARE(row->sizeLine()->text(), QStringLiteral("Size: 100x80px/250x200mm, Grid: 2.5mm"));
    QCOMPARE(row->dateLine()->text(), QStringLiteral("Modified: 05.03.2024 14:07:09"));
    QCOMPARE(row->openButton()->text(), QStringLiteral("Open"));
    QCOMPARE(row->removeButton()->text(), QStringLiteral("Remove"));
    // The button's "tag" property holds the row index, which is 0 for the newest entry.
    QCOMPARE(row->openButton()->property("tag").toInt(), 0);
    QCOMPARE(row->height(), 88);
    QCOMPARE(row->openButton()->size(), QSize(120, 32));
    // The remove button ends 14 pixels from the row's right edge, and the open button sits 4
    // pixels to its left.
    QCOMPARE(row->width() - row->removeButton()->geometry().right() - 1, 14);
    QCOMPARE(row->removeButton()->x() - row->openButton()->geometry().right() - 1, 4);
    // The name line (font size 22) is its 22-pixel place grown around its middle.
    const QRect name = row->nameLine()->geometry();
    // All three text lines start at x = 104 and share the width row width minus 348.
    QCOMPARE(name.x(), 104);
    QCOMPARE(name.width(), row->width() - 348);
    // The name line's nominal place runs from y = 13 to y = 34, which is 22 pixels. Its real
    // geometry must cover that band and be centred on it within one pixel, so top plus bottom must
    // be about 47.
    QVERIFY(name.top() <= 13 && name.bottom() >= 34);
    QVERIFY(qAbs(name.top() + name.bottom() - (13 + 34)) <= 1);
    QCOMPARE(row->sizeLine()->geometry(), QRect(104, 37, row->width() - 348, 18));
    QCOMPARE(row->dateLine()->geometry(), QRect(104, 57, row->width() - 348, 18));
    // The row shows the thumbnail that was written on opening, which is 100 x 80 for the rose
    // design.
    QCOMPARE(row->thumbnail()->picture().size(), QSize(100, 80));
}

void TestDesigns::openButtonAndDoubleClickOpen() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString a = Write(QDir(dir.path()).filePath("a.csd"), SmallDesign(1));
    const QString b = Write(QDir(dir.path()).filePath("b.csd"), SmallDesign(2));
    QVERIFY(window.OpenDesign(a));
    QVERIFY(window.OpenDesign(b));
    OpenFilePage* page = OpenPage(window);
    window.showPage(page);

    // Row 1 is a, since b was opened last. Opening it moves a to the front, so afterwards row 0 is
    // a and row 1 is b.
    QTest::mouseClick(page->row(1)->openButton(), Qt::LeftButton);
    QCOMPARE(window.context().session().path(), a);
    QCOMPARE(CurrentPage(window), QStringLiteral("tabImage"));

    // A double click without a selected row does nothing; with one it opens that row.
    window.showPage(page);
    QListView* list = page->recentList();
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    // The signal is emitted directly, with no current index set. The page stays on the list and
    // the design stays a, which shows the handler uses the view's current index rather than the
    // clicked one.
    emit list->doubleClicked(page->recentModel()->index(1));
    QCOMPARE(window.context().session().path(), a);
    QCOMPARE(CurrentPage(window), QStringLiteral("tabOpenFile"));
    list->setCurrentIndex(page->recentModel()->index(1));  // b (a is first now)
    emit list->doubleClicked(page->recentModel()->index(1));
    QCOMPARE(window.context().session().path(), b);
}

void TestDesigns::failedOpenLeavesThePreviousDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");  // the message; %1 stands for the file's path
    // A null QByteArray means no file is written, so the path does not exist. ENOENT's generic
    // message is the expected text after the colon.
    QTest::newRow("missing file") << "missing.csd" << QByteArray()
                                  << QStringLiteral("Cannot open the design file \"%1\": ") +
                                         QString::fromStdString(
                                             std::generic_category().message(ENOENT));
    // QByteArray("") is empty but not null, so a zero-length file is written.
    QTest::newRow("empty file") << "empty.csd" << QByteArray("")
                                << "Damaged design file: the file is empty";
    // The XML reader's own words for a document cut short.
    QTest::newRow("broken xml") << "broken.xml" << QByteArray("<root><Info>")
                                << "Premature end of document.";
}

void TestDesigns::failedOpenLeavesThePreviousDesign() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString good = Write(QDir(dir.path()).filePath("rose.csd"), RoseDesign());
    QVERIFY(window.OpenDesign(good));
    // Everything the failed opening must leave unchanged is recorded: the caption, the footer, the
    // design object's address and the picture.
    const QString caption = window.windowTitle();
    const QString footer = fixture.Find<QLabel>("LabelFooter")->text();
    const OpenedDesign* before = window.context().session().design();
    const QImage picture = fixture.Find<DesignPictureView>("ImageDesign")->picture();
    // Starting on the list page also lets the test check that a failure does not switch to the
    // design page.
    window.showPage(OpenPage(window));

    const QString bad = QDir(dir.path()).filePath(name);
    // isNull, not isEmpty, separates the missing-file row from the empty-file row.
    if (!bytes.isNull()) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QVERIFY(!window.OpenDesign(bad));
    QCOMPARE(TakeErrorMessage(window),
             expected.contains(QLatin1String("%1")) ? expected.arg(bad) : expected);

    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(fixture.Find<QLabel>("LabelFooter")->text(), footer);
    // The same OpenedDesign object is still held. It was not replaced with a copy, and it was not
    // freed and rebuilt.
    QCOMPARE(window.context().session().design(), before);
    QCOMPARE(window.context().session().design()->design.width, 100);
    QCOMPARE(window.context().session().path(), good);
    QCOMPARE(fixture.Find<QTableView>("GridColors")->model()->rowCount(), 12);
    QCOMPARE(fixture.Find<DesignPictureView>("ImageDesign")->picture(), picture);
    // A file that failed to open never enters the recent list.
    QCOMPARE(window.context().settings().FRecentFiles,
             std::vector<std::string>{good.toStdString()});
    QCOMPARE(CurrentPage(window), QStringLiteral("tabOpenFile"));
}

void TestDesigns::xmlDocumentIsUnpackedAndOpened() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    // The binary design bytes are base64-encoded and wrapped in the <BinaryData> element of the
    // XML document.
    const std::vector<std::uint8_t> bytes = WriteDesignBytes(SmallDesign(2));
    const QByteArray base64 = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size()))
                                  .toBase64();
    // The extension is in upper case, so recognising XML does not depend on letter case.
    const QString xml = QDir(dir.path()).filePath("rose.XML");
    QFile file(xml);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<Design><Info><FileName>rose.csd</FileName></Info><BinaryData>" + base64 +
               "</BinaryData></Design>");
    file.close();
    QVERIFY(window.OpenDesign(xml));
    const QString unpacked = window.context().session().path();
    // The unpacked binary is written next to the XML file under the name rose_FromXML.csd. That
    // path, not the XML path, becomes the session path, the caption and the recent entry.
    QCOMPARE(QFileInfo(unpacked).fileName(), QStringLiteral("rose_FromXML.csd"));
    QCOMPARE(QFileInfo(unpacked).absolutePath(), QFileInfo(xml).absolutePath());
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrun Loomgate - ") + unpacked);
    QCOMPARE(window.context().settings().FRecentFiles.at(0), unpacked.toStdString());
}

void TestDesigns::droppedFileOpens() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString path = Write(QDir(dir.path()).filePath("dropped.CSD"), SmallDesign(3));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The drag must be accepted on enter, or no drop would follow in real use. The upper-case
    // ".CSD" extension is accepted too.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(window.context().session().path(), path);
    QCOMPARE(CurrentPage(window), QStringLiteral("tabImage"));

    // Other files are refused.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QDir(dir.path()).filePath("notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The event's accepted flag is cleared first, so the check below passes only if the window
    // leaves a .txt file refused.
    refused.setAccepted(false);
    QApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestDesigns::commandLineFileOpensAfterShow() {
    WindowFixture fixture;
    QTemporaryDir dir;
    const QString path = Write(QDir(dir.path()).filePath("rose.csd"), RoseDesign());
    // The window is built directly, on the fixture's settings folder, rather than through
    // fixture.Open(), so it starts hidden.
    MainWindowOptions options;
    options.settingsDir = fixture.settingsDir().path();
    TFMain window(options);
    window.openWhenShown(DesignPathFromArguments({"loomgate", path}));
    // Pending events are processed to show that the file is not opened merely by the event loop
    // running before show().
    QCoreApplication::processEvents();
    QVERIFY(!window.context().session().isLoaded());  // not before the window is shown
    window.show();
    // QTRY_VERIFY keeps the event loop running and polls until the deferred opening after show()
    // has happened.
    QTRY_VERIFY(window.context().session().isLoaded());
    QCOMPARE(window.context().session().path(), path);
    QCOMPARE(CurrentPage(window), QStringLiteral("tabImage"));
}

void TestDesigns::commandLineArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // With only the program name, the result is a null QString, which means there is nothing to
    // open.
    QTest::newRow("none") << QStringList{"loomgate"} << QString();
    QTest::newRow("path") << QStringList{"loomgate", "/d/rose.csd"} << "/d/rose.csd";
    // An argument starting with "-" is skipped, and the next plain argument is taken as the path.
    QTest::newRow("option first") << QStringList{"loomgate", "-style", "/d/rose.csd"}
                                  << "/d/rose.csd";
    // A file URL is converted to a local path, and %20 is decoded to a space.
    QTest::newRow("file url") << QStringList{"loomgate", "file:///d/my%20rose.csd"}
                              << "/d/my rose.csd";
}

void TestDesigns::commandLineArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(DesignPathFromArguments(arguments), expected);
}

// QTEST_MAIN creates the application object and runs every private slot. The .moc include is
// needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDesigns)
#include "tst_designs.moc"
