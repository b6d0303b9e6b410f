// The main window: first start and the language page, navigation, the window's fixed texts,
// keyboard shortcuts and the settings written shortly after each change.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/app_context.h"
#include "app/pages/open_file_page.h"
#include "app/style_books.h"
#include "app/translate_ui.h"
#include "app/widgets/recent_design_row.h"
#include "app/widgets/status_dot.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/oxs_writer.h"
#include "support/design_writer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

namespace {

// Pages are compared by object name, not index, so a test does not depend on where a page sits in
// the stack.
QString CurrentPage(TFMain& window) { return window.pages()->currentWidget()->objectName(); }

// Selects the language row holding `code`; false when there is none.
bool SelectLanguage(QListWidget* list, const QString& code) {
    // Rows are matched on the code stored under kLangCodeRole, not on the shown text, so a row
    // labelled "Français" is found by "fr" whatever language the list is in.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(kLangCodeRole).toString() == code) {
            // Only the current row is set here; okWithoutSelectedRowDoesNothing clears the
            // selection afterwards to check that OK needs a selected row, not just a current one.
            list->setCurrentRow(row);
            return true;
        }
    }
    // Returning false lets the caller's QVERIFY fail at once, before OK is clicked with some other
    // row still selected.
    return false;
}

}  // namespace

// Each test creates its own WindowFixture, so no window or settings file carries over from one
// test to the next. A test that needs a known start writes the config before Open; one that writes
// none starts with no stored language.
class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    void firstStartShowsLanguagePageThenOpenPage();
    void okWithoutSelectedRowDoesNothing();
    void cancelShowsSettingsAndKeepsLanguage();
    void windowTextsAndStartState();
    void styleSheetNamesExist_data();
    void styleSheetNamesExist();
    void paneButtonsShowTheirPages_data();
    void paneButtonsShowTheirPages();
    void paneTogglesBetweenCollapsedAndCaptions();
    void shortcuts_data();
    void shortcuts();
    void tabOrder_data();
    void tabOrder();
    void exitCloses();
    void settingsReachTheFileShortlyAfterEachChange();
    void germanAndBackGivesTheBaseTexts();
    void recentRowsFollowTheLanguage();
    void otherProgramsPatternOpensWithItsNotes();
};

// With no stored language the window opens on the language page. After OK with French it moves to
// the settings page, and the settings, the translation and the label naming the language all
// agree. Reopening the same fixture skips the language page because a code is now stored.
void TestMainWindow::firstStartShowsLanguagePageThenOpenPage() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QCOMPARE(CurrentPage(window), QStringLiteral("tabLanguage"));
    QVERIFY(QFile::exists(fixture.configPath()));
    QCOMPARE(fixture.ReadConfig(), QByteArray());  // created empty at start

    auto* list = fixture.Find<QListWidget>("ListViewLanguage");
    QVERIFY(SelectLanguage(list, "fr"));
    QTest::mouseClick(fixture.Find<QAbstractButton>("sbLanguageOk"), Qt::LeftButton);
    QCOMPARE(CurrentPage(window), QStringLiteral("TabSettings"));
    QCOMPARE(window.context().settings().FLanguageCode, std::string("fr"));
    QCOMPARE(GetCurrentLanguage(window.context().translation()), QStringLiteral("fr"));
    QCOMPARE(fixture.Find<QLabel>("LabelActualLanguage")->text(), QStringLiteral("Français"));

    fixture.Close();
    // Close writes the settings, and the expected prefix also fixes the key order: languageCode
    // comes first, then threadThik.
    QVERIFY(fixture.ReadConfig().startsWith(R"({"languageCode":"fr","threadThik":0.3,)"));

    // Open on the same fixture reads the file that Close just wrote.
    TFMain& again = fixture.Open();
    QCOMPARE(CurrentPage(again), QStringLiteral("tabOpenFile"));
    QCOMPARE(again.context().settings().FLanguageCode, std::string("fr"));
}

// No config is written, so the window starts on the language page. Clearing the selection after
// "de" was made current must leave both the page and the stored code unchanged.
void TestMainWindow::okWithoutSelectedRowDoesNothing() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    const std::string before = window.context().settings().FLanguageCode;
    auto* list = fixture.Find<QListWidget>("ListViewLanguage");
    QVERIFY(SelectLanguage(list, "de"));
    list->clearSelection();
    QTest::mouseClick(fixture.Find<QAbstractButton>("sbLanguageOk"), Qt::LeftButton);
    QCOMPARE(CurrentPage(window), QStringLiteral("tabLanguage"));
    QCOMPARE(window.context().settings().FLanguageCode, before);
}

// Cancel goes back to the settings page, where the language page was opened from. The stored code
// and the active translation both stay "en", though "de" was selected in the list.
void TestMainWindow::cancelShowsSettingsAndKeepsLanguage() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnLangSelection"), Qt::LeftButton);
    QCOMPARE(CurrentPage(window), QStringLiteral("tabLanguage"));
    QVERIFY(SelectLanguage(fixture.Find<QListWidget>("ListViewLanguage"), "de"));
    QTest::mouseClick(fixture.Find<QAbstractButton>("sbLanguageCancel"), Qt::LeftButton);
    QCOMPARE(CurrentPage(window), QStringLiteral("TabSettings"));
    QCOMPARE(window.context().settings().FLanguageCode, std::string("en"));
    QCOMPARE(GetCurrentLanguage(window.context().translation()), QStringLiteral("en"));
}

// With English stored, the fixed texts appear as they are. The footer and status line start empty,
// the pane starts collapsed to 48 px, five controls start hidden and no design is loaded.
void TestMainWindow::windowTextsAndStartState() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrun Loomgate"));
    QCOMPARE(window.minimumSize(), QSize(800, 520));
    QCOMPARE(fixture.Find<QLabel>("lbProductName")->text(), QStringLiteral("Kestrun Loomgate"));
    QCOMPARE(fixture.Find<QLabel>("lbProductNameShort")->text(), QStringLiteral("Loomgate"));
    QCOMPARE(fixture.Find<QLabel>("lbVersion")->text(), QStringLiteral("Version: 1.1.2"));
    QCOMPARE(fixture.Find<QLabel>("LabelFooter")->text(), QString());
    QCOMPARE(fixture.Find<QLabel>("LabelStatusInfo")->text(), QString());
    // The colour 0xFF808080 is a QRgb value: full alpha and 128 in each of red, green and blue, a
    // mid grey.
    QCOMPARE(fixture.Find<StatusDot>("CircleNetwork")->color(), QColor(0xFF808080u));
    QCOMPARE(fixture.Find<QWidget>("MultiView1")->width(), 48);
    QVERIFY(!window.paneExpanded());
    // The object name is passed as the failure message, so a failure names the control that was
    // not hidden.
    for (const char* hidden : {"btnSendFileTether", "btnCreatePesInterrupt", "AniIndicator1",
                               "GridColors", "FShadowFrame"})
        QVERIFY2(fixture.Find<QWidget>(hidden)->isHidden(), hidden);
    QVERIFY(!window.context().session().isLoaded());

    // Every page has its 60-pixel header and a help button bound to the help action.
    auto* help = fixture.Find<QAction>("ActionHelp");
    QStackedWidget* pages = window.pages();
    // Six pages are expected; the loop then checks each one for its help button and header.
    QCOMPARE(pages->count(), 6);
    for (int i = 0; i < pages->count(); ++i) {
        const QString page = pages->widget(i)->objectName();
        // This collects the descendants whose object name starts with "sbHelp". There must be
        // exactly one per page, it must use the shared help action as its default action, and its
        // parent must be 60 px tall.
        const QList<QToolButton*> helpButtons = pages->widget(i)->findChildren<QToolButton*>(
            QRegularExpression(QStringLiteral("^sbHelp")));
        QCOMPARE(helpButtons.size(), 1);
        QCOMPARE(helpButtons.first()->defaultAction(), help);
        QCOMPARE(helpButtons.first()->parentWidget()->height(), 60);
    }
}

// The object names a style sheet picks controls by ("#LayoutFooter { ... }"), outside the
// declarations' values (where "#" starts a colour).
QStringList NamesInStyleSheet(const QString& sheet) {
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // Each "{...}" block is replaced by a space rather than removed, so the selectors on either
    // side do not run together. This also drops colour values such as "#fff" that sit inside the
    // braces.
    static const QRegularExpression declarations(QStringLiteral(R"(\{[^}]*\})"));
    // Example: "#LayoutFooter { color: #fff } QLabel#lbX {}" becomes "#LayoutFooter   QLabel#lbX
    // ", which yields LayoutFooter and lbX.
    static const QRegularExpression name(QStringLiteral(R"(#([A-Za-z_][A-Za-z0-9_]*))"));
    QString selectors = sheet;
    selectors.remove(comments).replace(declarations, QStringLiteral(" "));
    QStringList names;
    for (auto it = name.globalMatch(selectors); it.hasNext();) names << it.next().captured(1);
    // A name used in several selectors is checked only once, so the count below reflects the
    // window, not the sheet.
    names.removeDuplicates();
    return names;
}

// There is one row per style book, each known to pick LayoutFooter, and one row per control that
// carries its own sheet.
void TestMainWindow::styleSheetNamesExist_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("oneName");  // a name the sheet is known to pick a control by
    for (const char* look : {"Dark", "Blue", "Bright"}) {
        const StyleBook& book = StyleBookFor(look);
        QTest::newRow(book.name) << StyleSheetText(book) << QStringLiteral("LayoutFooter");
    }
    // The sheets controls carry of their own (the progress overlay's, ...).
    WindowFixture fixture;
    // This window only serves to gather the controls' own sheets. It closes with the local fixture
    // when the data function returns, and each test row opens a fresh one.
    TFMain& window = fixture.Open();
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // The window's own sheet is skipped here; only sheets set on controls inside it become
        // rows.
        if (!widget->styleSheet().isEmpty() && widget != &window) {
            QTest::newRow(qPrintable(widget->objectName()))
                << widget->styleSheet()
                << (widget->objectName() == "FShadowFrame" ? QStringLiteral("lblShadowInfo")
                                                           : QString());
        }
    }
}

// Every control a style sheet names exists in the window, once: a name changed in the sheet or
// in the window breaks the look without this.
void TestMainWindow::styleSheetNamesExist() {
    QFETCH(QString, sheet);
    QFETCH(QString, oneName);
    const QStringList names = NamesInStyleSheet(sheet);
    // An empty sheet would produce no names and pass trivially, so it is rejected first.
    QVERIFY(!sheet.isEmpty());
    // Requiring the known name proves the parser found something, so a parser that returns nothing
    // cannot make the row pass.
    if (!oneName.isEmpty()) QVERIFY(names.contains(oneName));
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QStringList missing;
    for (const QString& name : names) {
        // findChildren searches only descendants, so 1 is added when the window itself carries the
        // name. Exactly one match is required: 0 means a renamed control, 2 or more means a rule
        // that styles more controls than one. A failure is reported as, for example, "LayoutFooter
        // (0 found)".
        const qsizetype found =
            window.findChildren<QObject*>(name).size() + (window.objectName() == name ? 1 : 0);
        if (found != 1) missing << QStringLiteral("%1 (%2 found)").arg(name).arg(found);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// These are four pane buttons and the page each one shows; the "Home" button leads to tabImage.
void TestMainWindow::paneButtonsShowTheirPages_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("Home") << "sbMonitor"
                          << "tabImage";
    QTest::newRow("Open Design") << "sbOpenFile"
                                 << "tabOpenFile";
    QTest::newRow("Settings") << "sbSettings"
                              << "TabSettings";
    QTest::newRow("About") << "sbAbout"
                           << "tabAbout";
}

// The pane is expanded first, so the test also checks that choosing a page collapses it back to 48
// px.
void TestMainWindow::paneButtonsShowTheirPages() {
    QFETCH(QString, button);
    QFETCH(QString, page);
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    window.setPaneExpanded(true);
    QTest::mouseClick(window.findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(CurrentPage(window), page);
    QVERIFY(!window.paneExpanded());
    QCOMPARE(fixture.Find<QWidget>("MultiView1")->width(), 48);
}

// The pane starts collapsed, with icon-only buttons. Each click on sbDetails toggles it: expanded
// makes it wider than 48 px with captions beside the icons, and a second click restores 48 px.
void TestMainWindow::paneTogglesBetweenCollapsedAndCaptions() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    auto* details = fixture.Find<QToolButton>("sbDetails");
    auto* settings = fixture.Find<QToolButton>("sbSettings");
    QCOMPARE(settings->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QTest::mouseClick(details, Qt::LeftButton);
    QVERIFY(window.paneExpanded());
    QVERIFY(fixture.Find<QWidget>("MultiView1")->width() > 48);
    QCOMPARE(settings->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QTest::mouseClick(details, Qt::LeftButton);
    QVERIFY(!window.paneExpanded());
    QCOMPARE(fixture.Find<QWidget>("MultiView1")->width(), 48);
}

void TestMainWindow::shortcuts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("open") << "actOpenDesign" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("help") << "ActionHelp" << QKeySequence(Qt::Key_F1);
    QTest::newRow("quit") << "ActionExit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// The action must use the window shortcut context and be added to the window. A QAction's shortcut
// only fires through a widget the action has been added to.
void TestMainWindow::shortcuts() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    auto* found = window.findChild<QAction*>(action);
    QVERIFY(found);
    QCOMPARE(found->shortcut(), keys);
    QCOMPARE(found->shortcutContext(), Qt::WindowShortcut);
    QVERIFY(window.actions().contains(found));
}

// Each list is the focus chain starting from the control focused right after the page is shown. It
// runs through the page's controls, then the pane buttons, then the page's help. The last entry
// repeats the first, proving that Tab wraps around.
void TestMainWindow::tabOrder_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");
    const QStringList pane{"sbDetails",  "sbMonitor", "sbOpenFile",
                           "sbSettings", "sbAbout",   "sbExit"};
    QTest::newRow("language") << "tabLanguage"
                              << QStringList{"ListViewLanguage", "sbLanguageOk",
                                             "sbLanguageCancel"} +
                                     pane + QStringList{"sbHelpLanguage", "ListViewLanguage"};
    QTest::newRow("settings") << "TabSettings"
                              << QStringList{"btnLangSelection",
                                             "rbStyleDark",
                                             "SwitchSmallColorTable",
                                             "btnStLenghGenM",
                                             "btnStLenghGenP",
                                             "btnStLenghRhoM",
                                             "btnStLenghRhoP",
                                             "SwitchBackStitches",
                                             "SwitchFrameAround",
                                             "SwitchAddFrameDistance",
                                             "btnFrameSizeXm",
                                             "btnFrameSizeXp",
                                             "btnFrameSizeYm",
                                             "btnFrameSizeYp",
                                             "ComboBoxSettingsFrameQuickSet",
                                             "SwitchPecThumbnails",
                                             "SwitchTieStitches",
                                             "btnMachineSpeedM",
                                             "btnMachineSpeedP",
                                             "rbPaperA4",
                                             "SwitchWriteWorksheet",
                                             "ComboBoxWorksheetPages",
                                             "ComboBoxThreadMatching",
                                             "ComboBoxThreadChart",
                                             "btnImportThreadChart"} +
                                     pane +
                                     QStringList{"sbHelpSettings", "lbSettings",
                                                 "btnLangSelection"};
    QTest::newRow("about") << "tabAbout"
                           << QStringList{"lbHomepageUrl"} + pane +
                                  QStringList{"sbHelpAbout", "lbHomepageUrl"};
}

// The window must be active for focusWidget and the Tab key presses to work. Tab is pressed until
// as many names are collected as expected; comparing whole lists makes a failure show the full
// order reached.
void TestMainWindow::tabOrder() {
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.showPage(window.findChild<QWidget*>(page));
    QStringList reached{QApplication::focusWidget()->objectName()};
    while (reached.size() < order.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, order);
}

// sbExit must hide the window; the check is on visibility.
void TestMainWindow::exitCloses() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QVERIFY(window.isVisible());
    QTest::mouseClick(fixture.Find<QToolButton>("sbExit"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

// Five clicks and one combo change each alter the settings. QTRY_VERIFY2 polls until the file
// starts with the expected prefix while the window is still open. The check after Close shows that
// closing writes the same values again.
void TestMainWindow::settingsReachTheFileShortlyAfterEachChange() {
    WindowFixture fixture;
    const QByteArray start = R"({"languageCode":"en"})";
    QVERIFY(fixture.WriteConfig(start));
    fixture.Open();
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnStLenghGenP"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnStLenghRhoM"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchFrameAround"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchBackStitches"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBright"), Qt::LeftButton);
    // The combo is changed by setCurrentIndex rather than a click; this still emits
    // currentIndexChanged, like a choice made by the user.
    fixture.Find<QComboBox>("ComboBoxSettingsFrameQuickSet")->setCurrentIndex(1);
    const QByteArray expected = R"({"languageCode":"en","threadThik":0.3,"widthofCrosses":3.0,)"
                                R"("heightofCrosses":3.0,"writeBackStitches":false,)"
                                R"("stitchLikeCross":true,"backStitchesAtEnd":true,)"
                                R"("styleLook":"Bright","smallColorTable":false,)"
                                R"("addFrameAround":true,"addFrameDistance":true,)"
                                R"("machineFrameSizeX":160.0,"machineFrameSizeY":260.0,)"
                                R"("maxStitchLengthGen":5.8,"maxStitchLengthRho":8.9,)"
                                R"("recentFiles":[],)";
    // Written while the window is open, shortly after the changes.
    QTRY_VERIFY2(fixture.ReadConfig().startsWith(expected), fixture.ReadConfig().constData());
    fixture.Close();
    QVERIFY2(fixture.ReadConfig().startsWith(expected), fixture.ReadConfig().constData());
}

// Each text the window shows by the object and place that show it (showing a page reorders the
// pages, so the visiting order is not compared).
QMap<QPair<const QObject*, QString>, QString> TextsByPlace(QWidget* window) {
    // The key pairs the object with the place, such as its text or its tool tip, so one control
    // can hold several texts. QMap keeps its keys sorted, so two maps compare equal regardless of
    // visiting order.
    QMap<QPair<const QObject*, QString>, QString> texts;
    for (const UIText& t : CollectUITextPlaces(window)) texts[{t.object, t.place}] = t.shown;
    return texts;
}

// More than 60 English texts are collected. After switching to German, two known texts are
// checked, the set of places must stay the same, and more than half of the texts must change.
// Switching back to English must restore the exact English map.
void TestMainWindow::germanAndBackGivesTheBaseTexts() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    const auto base = TextsByPlace(&window);
    QVERIFY(base.size() > 60);

    auto* list = fixture.Find<QListWidget>("ListViewLanguage");
    auto* ok = fixture.Find<QAbstractButton>("sbLanguageOk");
    QVERIFY(SelectLanguage(list, "de"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(window.context().settings().FLanguageCode, std::string("de"));
    QCOMPARE(fixture.Find<QLabel>("lbHeaderSettings")->text(), QStringLiteral("Einstellungen"));
    QCOMPARE(fixture.Find<QAbstractButton>("btnOpenDesign")->text(),
             QStringLiteral("Stickmuster aus Ordner öffnen..."));
    const auto german = TextsByPlace(&window);
    QCOMPARE(german.keys(), base.keys());
    int changed = 0;
    // The bool comparison adds 0 or 1. With 80 places, for example, more than 40 must differ.
    for (auto it = base.begin(); it != base.end(); ++it) changed += german[it.key()] != *it;
    QVERIFY2(changed > base.size() / 2, qPrintable(QString::number(changed)));

    QVERIFY(SelectLanguage(list, "en"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(TextsByPlace(&window), base);
}

// A flower design written to a temporary folder is opened, so the open page gets one recent row.
// The test follows that row through a language change and through a restart in German.
void TestMainWindow::recentRowsFollowTheLanguage() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("flower.csd");
    testsupport::WriteDesignFile(ToFsPath(path), testsupport::MakeFlowerDesign(),
                                 testsupport::MakeFlowerExtras());
    QVERIFY(window.OpenDesign(path));
    // The page and row are looked up on every call, so the lambda reads whatever row the page
    // holds at that moment, including after a reopen. With no row it returns an empty list, so
    // QCOMPARE fails with a list difference.
    const auto rowTexts = [&fixture] {
        RecentDesignRow* row = fixture.Find<OpenFilePage>("tabOpenFile")->row(0);
        return row ? QStringList{row->nameLine()->text(), row->sizeLine()->text(),
                                 row->dateLine()->text(), row->openButton()->text(),
                                 row->removeButton()->text()}
                   : QStringList();
    };
    // The millimetre size is the pixel size times the grid: 60 × 2.5 = 150 on each side. The name
    // line, file name and title, is the same in both languages.
    QCOMPARE(rowTexts(), (QStringList{"flower.csd / Flower", "Size: 60x60px/150x150mm, Grid: 2.5mm",
                                      "Modified: 11.12.2026 09:30:00", "Open", "Remove"}));

    // The language page's "OK": the rows' lines and buttons follow.
    QVERIFY(SelectLanguage(fixture.Find<QListWidget>("ListViewLanguage"), "de"));
    QTest::mouseClick(fixture.Find<QAbstractButton>("sbLanguageOk"), Qt::LeftButton);
    const QStringList german{"flower.csd / Flower", "Größe: 60x60px/150x150mm, Raster: 2.5mm",
                             "Geändert: 11.12.2026 09:30:00", "Öffnen", "Entfernen"};
    QCOMPARE(rowTexts(), german);

    // Started in German, the rows are built in it.
    fixture.Close();
    // This Open reads the config that Close just wrote, which now holds "de", so the rows are
    // built in German from the start.
    fixture.Open();
    QCOMPARE(rowTexts(), german);
}

// An OXS pattern opens like a design: its picture, colour table and recent row, and in the
// footer what its reading left out.
void TestMainWindow::otherProgramsPatternOpensWithItsNotes() {
    // An OXS file opens through the same OpenDesign call as a design. The footer reports the name,
    // colour count and size, plus what the reading added by hand.
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    const std::string document = testsupport::MakeRoseOxsDocument();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("rose.oxs");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The explicit length writes every byte of the string, not only the bytes up to a first zero.
    file.write(document.data(), static_cast<qint64>(document.size()));
    file.close();
    QVERIFY(window.OpenDesign(path));
    // The size is 4x3 px at a 2.5 mm grid, which gives 10 × 7.5 mm. The footer shows the 7.5 as 8.
    QCOMPARE(fixture.Find<QLabel>("LabelFooter")->text(),
             QStringLiteral("rose.oxs (Colors: 2, Size: 4x3px/10x8mm, Grid: 2.5mm) - 1 bead is "
                            "added by hand"));
    QCOMPARE(window.context().session().design()->colors.size(), std::size_t{2});
    RecentDesignRow* row = fixture.Find<OpenFilePage>("tabOpenFile")->row(0);
    QVERIFY(row);
    QCOMPARE(row->nameLine()->text(), QStringLiteral("rose.oxs / Rose"));
    // Without a save date the row's date reads "unknown" instead of a time.
    QCOMPARE(row->dateLine()->text(), QStringLiteral("Modified: unknown"));
}

// QTEST_MAIN creates the application and runs each slot in turn. Every _data function first fills
// the rows its test runs once per row.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
