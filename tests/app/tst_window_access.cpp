// What the window tells a user who does not see it all at once: every control of every page
// reached with Tab in reading order with an accessible name, the icon-only buttons named and
// explained in the chosen language, Qt's own texts and the language names in one language, the
// design page without a design, the open dialog's folder and the focus after a run.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/app_context.h"
#include "app/design_opening.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/generation/cross_preview_page.h"
#include "app/translate_ui.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

namespace {

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QString Describe(const QWidget* widget) {
    return QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                         QString::fromLatin1(widget->metaObject()->className()));
}

QString WriteDesign(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    testsupport::WriteDesignFile(ToFsPath(path), testsupport::MakeTwoColorDesign(8, 6),
                                 testsupport::DesignFileExtras{"Small", {}, {}});
    return path;
}

// Whether `b` follows `a` in reading order: below it, or beside it on its right.
bool ReadsAfter(const QRect& a, const QRect& b) {
    const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
    return sameRow ? b.left() > a.left() : b.top() >= a.top();
}

}  // namespace

class TestWindowAccess : public QObject {
    Q_OBJECT

  private slots:
    void tabWalksEveryPageInReadingOrder_data();
    void tabWalksEveryPageInReadingOrder();
    void iconButtonsAreNamedInTheLanguage_data();
    void iconButtonsAreNamedInTheLanguage();
    void languageNamesInTheirOwnLanguage();
    void qtTextsFollowTheLanguage();
    void qtTextsStayEnglishWithoutCatalogue();
    void designPageWithoutDesign();
    void openDialogStartsInTheFolderOfTheRecentDesign();
    void focusStaysOnTheCreateButtonAfterARun();
};

void TestWindowAccess::tabWalksEveryPageInReadingOrder_data() {
    QTest::addColumn<QString>("page");
    for (const char* page :
         {"tabImage", "tabOpenFile", "TabSettings", "tabLanguage", "tabAbout", "tabCrossPreview"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

// From the page's first control, Tab reaches every control of the page, one after the other in
// reading order, each with an accessible name, and then leaves the page.
void TestWindowAccess::tabWalksEveryPageInReadingOrder() {
    QFETCH(QString, page);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    QVERIFY(window.OpenDesign(WriteDesign(dir.path(), QStringLiteral("rose.csd"))));
    if (page == QLatin1String("tabCrossPreview"))
        fixture.Find<QPushButton>("btnSaveAsPES")->click();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* shown = window.pages()->findChild<QWidget*>(page);
    QVERIFY(shown);
    window.showPage(shown);

    // The page's controls that Tab can stop at, in the order of the window's focus chain, from
    // the first one the page gives the focus to (a header's help button before it is reached
    // from the pane).
    // (Of a group of radio buttons Tab reaches the checked one; the arrows choose among them.)
    const auto stops = [shown](QWidget* w) {
        const auto* radio = qobject_cast<QRadioButton*>(w);
        return shown->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
               w->isVisible() && !qobject_cast<QScrollArea*>(w) &&
               !(radio && radio->autoExclusive() && !radio->isChecked());
    };
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && stops(focus));
    QList<QWidget*> expected;
    for (QWidget* w = focus; !expected.contains(w); w = w->nextInFocusChain()) {
        const bool stopOutside = !shown->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
                                 w->isEnabled() && w->isVisible();
        if (stopOutside) break;
        if (stops(w)) expected.append(w);
    }
    for (QWidget* w : shown->findChildren<QWidget*>())
        if (stops(w) && !expected.contains(w))
            QVERIFY2(w->objectName().startsWith(QLatin1String("sbHelp")), qPrintable(Describe(w)));
    // Tab goes from one to the next and then leaves the page.
    QList<QWidget*> reached;
    while (focus && shown->isAncestorOf(focus) && !reached.contains(focus)) {
        reached.append(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    QStringList names, wanted;
    for (QWidget* w : reached) names << Describe(w);
    for (QWidget* w : expected) wanted << Describe(w);
    QVERIFY2(names == wanted,
             qPrintable(names.join(", ") + QStringLiteral("\n  instead of ") + wanted.join(", ")));
    for (qsizetype i = 0; i < reached.size(); ++i) {
        QWidget* w = reached[i];
        QVERIFY2(!AccessibleName(w).isEmpty(), qPrintable(Describe(w)));
        if (i == 0) continue;
        const QRect before(reached[i - 1]->mapTo(&window, QPoint()), reached[i - 1]->size());
        const QRect here(w->mapTo(&window, QPoint()), w->size());
        QVERIFY2(ReadsAfter(before, here),
                 qPrintable(Describe(reached[i - 1]) + QStringLiteral(" -> ") + Describe(w)));
    }
}

void TestWindowAccess::iconButtonsAreNamedInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const struct {
        const char* name;
        const char* en;
        const char* de;
    } kButtons[] = {
        {"sbDetails", "Show or hide the captions", "Beschriftungen zeigen oder verbergen"},
        {"sbMonitor", "Home", "Start"},
        {"sbOpenFile", "Open Design", "Stickmuster öffnen"},
        {"sbSettings", "Settings", "Einstellungen"},
        {"sbAbout", "About", "Info"},
        {"sbExit", "Exit", "Beenden"},
        {"sbHelpImage", "Help", "Hilfe"},
        {"sbHelpSettings", "Help", "Hilfe"},
        {"CircleNetwork", "Network status", "Netzwerkstatus"},
    };
    for (const auto& button : kButtons) {
        QTest::addRow("en %s", button.name) << "en" << button.name << QString::fromUtf8(button.en);
        QTest::addRow("de %s", button.name) << "de" << button.name << QString::fromUtf8(button.de);
    }
}

// The pane's buttons, the help buttons and the footer's network dot show only a picture: each
// has its name as accessible name and tool tip, in the chosen language.
void TestWindowAccess::iconButtonsAreNamedInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, text);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QVERIFY(testing::ChooseLanguage(window, language));
    QWidget* widget = window.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(AccessibleName(widget), text);
    QCOMPARE(widget->toolTip(), text);
}

// The language page and the settings page's language row show each language by its own name,
// at start and after every change.
void TestWindowAccess::languageNamesInTheirOwnLanguage() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"de"})"));
    TFMain& window = fixture.Open();
    auto* row = fixture.Find<QLabel>("LabelActualLanguage");
    auto* list = fixture.Find<QListWidget>("ListViewLanguage");
    const auto names = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    };
    const QStringList own = {QStringLiteral("Deutsch"), QStringLiteral("English"),
                             QStringLiteral("Français")};
    QCOMPARE(row->text(), QStringLiteral("Deutsch"));
    QCOMPARE(names(), own);
    for (const char* code : {"fr", "en", "de"}) {
        QVERIFY(testing::ChooseLanguage(window, QString::fromLatin1(code)));
        QCOMPARE(row->text(), GetOwnLanguageName(QString::fromLatin1(code)));
        QCOMPARE(names(), own);
    }
    QCOMPARE(GetOwnLanguageName(QStringLiteral("FR")), QStringLiteral("Français"));
    QCOMPARE(GetOwnLanguageName(QStringLiteral("xx")), QStringLiteral("xx"));
}

// In German, the buttons of the removal question and the open dialog are German too.
void TestWindowAccess::qtTextsFollowTheLanguage() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("qtbase_de.qm"))))
        QSKIP("Qt's German catalogue (qt6-translations-l10n) is not installed");
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QVERIFY(testing::ChooseLanguage(window, QStringLiteral("de")));
    QVERIFY(window.context().qtTranslations().loaded());

    QStringList buttons;
    QTimer::singleShot(0, this, [&buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        box->reject();
    });
    QVERIFY(!AskYesNo(&window, QStringLiteral("?")));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));

    std::unique_ptr<QFileDialog> dialog(MakeOpenDesignDialog(&window, window.context()));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(box->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Öffnen"));
    // The type column names a design by its extension, in German too.
    QTemporaryDir designs;
    const QString design = WriteDesign(designs.path(), QStringLiteral("rose.csd"));
    QCOMPARE(dialog->iconProvider()->type(QFileInfo(design)), QStringLiteral("CSD-Datei"));

    // Back to English: Qt's own texts with it.
    QVERIFY(testing::ChooseLanguage(window, QStringLiteral("en")));
    QVERIFY(!window.context().qtTranslations().loaded());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TestWindowAccess::qtTextsStayEnglishWithoutCatalogue() {
    QTemporaryDir empty;
    QtTranslations translations(empty.path());
    QVERIFY(!translations.load(QStringLiteral("de")));
    QVERIFY(!translations.loaded());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(!translations.load(QStringLiteral("../de")));
}

// Without a design the design page says how to open one and "Stitch File Generation..." is
// disabled; with one, the picture is shown and the button works.
void TestWindowAccess::designPageWithoutDesign() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    window.showPage(window.pages()->findChild<QWidget*>(QStringLiteral("tabImage")));
    auto* hint = fixture.Find<QLabel>("lbNoDesign");
    auto* button = fixture.Find<QPushButton>("btnSaveAsPES");
    QVERIFY(hint->isVisible());
    QCOMPARE(
        hint->text(),
        QStringLiteral("No design is open. Open one on the page \"Open Design\" or with Ctrl+O."));
    QVERIFY(!button->isEnabled());
    QVERIFY(testing::ChooseLanguage(window, QStringLiteral("de")));
    QCOMPARE(hint->text(), QStringLiteral("Kein Stickmuster geöffnet. Öffnen Sie eines auf der "
                                          "Seite „Stickmuster öffnen“ oder mit Strg+O."));
    QTemporaryDir dir;
    QVERIFY(window.OpenDesign(WriteDesign(dir.path(), QStringLiteral("rose.csd"))));
    QVERIFY(!hint->isVisible());
    QVERIFY(fixture.Find<QWidget>("ImageDesign")->isVisible());
    QVERIFY(button->isEnabled());
    button->click();
    QCOMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("tabCrossPreview"));
}

// Ctrl+O's dialog opens in the folder of the most recent design; without one (or when its
// folder is gone) in the home folder.
void TestWindowAccess::openDialogStartsInTheFolderOfTheRecentDesign() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QString folder;
    const auto watchDialog = [this, &folder] {
        QTimer::singleShot(0, this, [&folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
    };
    auto* open = window.findChild<QAction*>(QStringLiteral("actOpenDesign"));
    watchDialog();
    open->trigger();
    QCOMPARE(folder, QDir::homePath());

    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(window.OpenDesign(WriteDesign(first.path(), QStringLiteral("a.csd"))));
    QVERIFY(window.OpenDesign(WriteDesign(second.path(), QStringLiteral("b.csd"))));
    watchDialog();
    open->trigger();
    QCOMPARE(folder, QDir(second.path()).absolutePath());
    // The most recent one again: the first folder.
    QVERIFY(window.OpenDesign(QDir(first.path()).filePath(QStringLiteral("a.csd"))));
    watchDialog();
    open->trigger();
    QCOMPARE(folder, QDir(first.path()).absolutePath());
}

// The keyboard stays on the create button that started a run once it has ended.
void TestWindowAccess::focusStaysOnTheCreateButtonAfterARun() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTemporaryDir dir;
    QVERIFY(window.OpenDesign(WriteDesign(dir.path(), QStringLiteral("rose.csd"))));
    fixture.Find<QPushButton>("btnSaveAsPES")->click();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* page = fixture.Find<CrossPreviewPage>("tabCrossPreview");
    for (const auto& [name, file] : {std::pair{"btnGenerateStitchPlanJEF", "rose.jef"},
                                     std::pair{"btnGenerateStitchPlan", "rose.pes"}}) {
        auto* create = fixture.Find<QPushButton>(name);
        create->setFocus();
        QTest::keyClick(create, Qt::Key_Space);
        QVERIFY(page->isRunning());
        QVERIFY(!create->hasFocus());  // the locked page: the overlay holds it
        QTRY_VERIFY_WITH_TIMEOUT(!page->isRunning(), 60000);
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QString::fromLatin1(file))));
        QCOMPARE(QApplication::focusWidget(), create);
    }
}

QTEST_MAIN(TestWindowAccess)
#include "tst_window_access.moc"
