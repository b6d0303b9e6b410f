// TranslateUI and FillLanguageListView on small forms built in code.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/translate_ui.h"

using namespace loomgate;

// A widget whose "text" can only be read.
class ReadOnlyText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
  public:
    using QWidget::QWidget;
    // The property has no WRITE, so TranslateUI can read "Settings" but must leave it as it is.
    QString text() const { return QStringLiteral("Settings"); }
};

// A widget whose readable and writable "text" is no string.
class NumberText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int text READ text WRITE setText)
  public:
    using QWidget::QWidget;
    // A text property of type int, starting at 7; a translation must never be written into it.
    int text() const { return value_; }
    void setText(int value) { value_ = value; }

  private:
    int value_ = 7;
};

class TestTranslateUi : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void visitsEveryTextParentBeforeChildrenInOrder();
    void translatesFromTheBaseTexts();
    void placesNameWhereEachTextIs();
    void leavesTextsItCannotOrMustNotWrite();
    void fillLanguageListView_data();
    void fillLanguageListView();
    void languagesBesideTheProgramComeFirst();
    void languagesFolderToListView_data();
    void languagesFolderToListView();

  private:
    // On a failing check, QVERIFY and QCOMPARE return only from this helper; QTest still records
    // the failure.
    void Write(const QString& name, const QByteArray& bytes);
    QTemporaryDir temp_;
};

// Writes into temp_, which is made once per test object and shared by every test function.
void TestTranslateUi::Write(const QString& name, const QByteArray& bytes) {
    QFile f(temp_.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestTranslateUi::initTestCase() {
    QVERIFY(temp_.isValid());
    // The keys are base texts without the ":" and "..." that the form adds, so the translated
    // texts checked later must keep those endings; the window title "Kestrun Loomgate" maps to
    // "X".
    Write("de.json",
          "{\"Settings\":\"Einstellungen\",\"Cross Size\":\"Kreuzgr\xC3\xB6\xC3\x9F"
          "e\","
          "\"Open Design from Folder\":\"Design aus Ordner \xC3\xB6"
          "ffnen\","
          "\"Page\":\"Seite\",\"Help\":\"Hilfe\",\"Style\":\"Stil\",\"Dark\":\"Dunkel\","
          "\"Exit\":\"Beenden\",\"File name\":\"Dateiname\",\"Enter a name\":\"Name eingeben\","
          "\"Language\":\"Sprache\",\"Colors\":\"Farben\",\"Kestrun Loomgate\":\"X\"}");
    // A 12 by 8 PNG named de.png is the German flag; fillLanguageListView expects an icon only in
    // the de row.
    QImage flag(12, 8, QImage::Format_ARGB32);
    flag.fill(Qt::red);
    QVERIFY(flag.save(temp_.filePath("de.png"), "PNG"));
}

// A form holding one widget of each kind, texts as base texts.
struct SampleForm {
    QLabel form{QStringLiteral("Settings")};  // the form's own text is never touched
    QLabel* size;
    QPushButton* open;
    QGroupBox* group;
    QCheckBox* dark;
    QLineEdit* edit;
    QTabWidget* tabs;
    QComboBox* combo;
    QTableWidget* table;
    QTableView* view;
    // The model is a member, not a child of the form, because the table view is only given a
    // pointer to it.
    QStandardItemModel viewModel{1, 1};
    QAction* exit;

    // Every widget and the action get the form as parent, so they are deleted with it.
    SampleForm() {
        form.setWindowTitle(QStringLiteral("Kestrun Loomgate"));
        auto* layout = new QVBoxLayout(&form);
        size = new QLabel(QStringLiteral("Cross Size:"), &form);
        size->setToolTip(QStringLiteral("Help"));
        layout->addWidget(size);
        open = new QPushButton(QStringLiteral("Open Design from Folder..."), &form);
        layout->addWidget(open);
        group = new QGroupBox(QStringLiteral("Style"), &form);
        dark = new QCheckBox(QStringLiteral("Dark"), group);
        layout->addWidget(group);
        edit = new QLineEdit(QStringLiteral("File name"), &form);
        edit->setPlaceholderText(QStringLiteral("Enter a name"));
        layout->addWidget(edit);
        tabs = new QTabWidget(&form);
        tabs->addTab(new QLabel(QStringLiteral("Help")), QStringLiteral("Page"));
        layout->addWidget(tabs);
        combo = new QComboBox(&form);
        combo->addItems({QStringLiteral("Dark"), QStringLiteral("Language")});
        layout->addWidget(combo);
        table = new QTableWidget(1, 1, &form);
        table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Colors")));
        // A cell holds data, not a base text; translatesFromTheBaseTexts expects it to stay
        // "Settings".
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Settings")));  // data
        layout->addWidget(table);
        // A table view over a model: the model's column headers.
        viewModel.setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Colors")));
        viewModel.setItem(0, 0, new QStandardItem(QStringLiteral("Dark")));  // data
        view = new QTableView(&form);
        view->setModel(&viewModel);
        layout->addWidget(view);
        // Only text and status tip are set; placesNameWhereEachTextIs also expects a toolTip of
        // "Exit", because an action's tool tip falls back to its text.
        exit = new QAction(QStringLiteral("Exit"), &form);
        exit->setStatusTip(QStringLiteral("Exit"));
    }
};

// The walk is depth-first: a, then a1 and its child a1x, then a2. b's tool tip comes after b's
// text but before b's child b1. The empty label is skipped, and c comes last.
void TestTranslateUi::visitsEveryTextParentBeforeChildrenInOrder() {
    QWidget form;
    auto* a = new QLabel(QStringLiteral("a"), &form);
    auto* a1 = new QLabel(QStringLiteral("a1"), a);
    new QLabel(QStringLiteral("a1x"), a1);
    new QLabel(QStringLiteral("a2"), a);
    auto* b = new QPushButton(QStringLiteral("b"), &form);
    b->setToolTip(QStringLiteral("b tip"));
    new QLabel(QStringLiteral("b1"), b);
    new QLabel(QString(), &form);  // empty: not visited
    new QCheckBox(QStringLiteral("c"), &form);
    QCOMPARE(CollectUITexts(&form), (QStringList{"a", "a1", "a1x", "a2", "b", "b tip", "b1", "c"}));
}

void TestTranslateUi::translatesFromTheBaseTexts() {
    TTranslationManager manager(temp_.path());
    manager.SetLanguageCode("de");
    SampleForm f;
    // Kept so that after translating, the texts can be shown to be still collected as their base
    // texts.
    QStringList before = CollectUITexts(&f.form);

    // The form's own text stays "Settings" although de.json has it, while its window title does
    // become "X".
    TranslateUI(manager, &f.form);
    QCOMPARE(f.form.text(), QStringLiteral("Settings"));
    QCOMPARE(f.form.windowTitle(), QStringLiteral("X"));
    QCOMPARE(f.size->text(), QStringLiteral("Kreuzgr\u00F6\u00DFe:"));
    QCOMPARE(f.size->toolTip(), QStringLiteral("Hilfe"));
    QCOMPARE(f.open->text(), QStringLiteral("Design aus Ordner \u00F6ffnen..."));
    QCOMPARE(f.group->title(), QStringLiteral("Stil"));
    QCOMPARE(f.dark->text(), QStringLiteral("Dunkel"));
    QCOMPARE(f.edit->text(), QStringLiteral("Dateiname"));
    QCOMPARE(f.edit->placeholderText(), QStringLiteral("Name eingeben"));
    QCOMPARE(f.tabs->tabText(0), QStringLiteral("Seite"));
    QCOMPARE(qobject_cast<QLabel*>(f.tabs->widget(0))->text(), QStringLiteral("Hilfe"));
    QCOMPARE(f.combo->itemText(0), QStringLiteral("Dunkel"));
    QCOMPARE(f.combo->itemText(1), QStringLiteral("Sprache"));
    QCOMPARE(f.table->horizontalHeaderItem(0)->text(), QStringLiteral("Farben"));
    // Table and model cells are data and stay untranslated, though de.json has "Settings".
    QCOMPARE(f.table->item(0, 0)->text(), QStringLiteral("Settings"));
    QCOMPARE(f.viewModel.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Farben"));
    QCOMPARE(f.viewModel.item(0, 0)->text(), QStringLiteral("Dark"));
    QCOMPARE(f.exit->text(), QStringLiteral("Beenden"));
    QCOMPARE(f.exit->statusTip(), QStringLiteral("Beenden"));

    // The texts met are still known by their base texts.
    QCOMPARE(CollectUITexts(&f.form), before);

    // Another language starts from the base texts again, so two base texts may share one
    // translation ("Dark" and "Style" both "Sombre"). A text code has put in since ("Colors")
    // counts as a base text of its own.
    QTemporaryDir french;
    QVERIFY(french.isValid());
    QFile file(french.filePath("fr.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "{\"Cross Size\":\"Taille\",\"Dark\":\"Sombre\",\"Style\":\"Sombre\","
        "\"Colors\":\"Couleurs\",\"Exit\":\"Quitter\"}");
    file.close();
    TTranslationManager frenchManager(french.path());
    frenchManager.SetLanguageCode("fr");
    // Set after the German pass, so "Colors" becomes the line edit's new base text and is
    // translated to "Couleurs".
    f.edit->setText(QStringLiteral("Colors"));
    TranslateUI(frenchManager, &f.form);
    QCOMPARE(f.size->text(), QStringLiteral("Taille:"));
    QCOMPARE(f.group->title(), QStringLiteral("Sombre"));
    QCOMPARE(f.dark->text(), QStringLiteral("Sombre"));
    QCOMPARE(f.combo->itemText(0), QStringLiteral("Sombre"));
    QCOMPARE(f.edit->text(), QStringLiteral("Couleurs"));
    QCOMPARE(f.exit->text(), QStringLiteral("Quitter"));
    // Without a translation the base text is shown, not the German one.
    QCOMPARE(f.open->text(), QStringLiteral("Open Design from Folder..."));
    QCOMPARE(f.tabs->tabText(0), QStringLiteral("Page"));

    // A language without a file shows every base text.
    manager.SetLanguageCode("xx");
    TranslateUI(manager, &f.form);
    // The line edit's base text is now "Colors", so the expected list changes in that one place.
    before[before.indexOf(QStringLiteral("File name"))] = QStringLiteral("Colors");
    QCOMPARE(CollectUITexts(&f.form), before);
    QCOMPARE(f.size->text(), QStringLiteral("Cross Size:"));
    QCOMPARE(f.group->title(), QStringLiteral("Style"));
    QCOMPARE(f.dark->text(), QStringLiteral("Dark"));
    QCOMPARE(f.edit->text(), QStringLiteral("Colors"));
}

void TestTranslateUi::placesNameWhereEachTextIs() {
    SampleForm f;
    QStringList places;
    for (const UIText& text : CollectUITextPlaces(&f.form)) {
        // The tab bar's own scroll buttons carry Qt's names, which differ between versions.
        if (qobject_cast<QTabBar*>(text.object->parent())) continue;
        // The form is named "form" because its class name, QLabel, would look like the size label.
        const QString name = text.object == &f.form
                                 ? QStringLiteral("form")
                                 : QString::fromLatin1(text.object->metaObject()->className());
        places.append(name + QLatin1Char('.') + text.place + QLatin1Char('=') + text.text);
    }
    // The order matches the walk: the form's title first, then the children as created, each
    // object's places in a fixed order, and the action last.
    const QStringList expected{"form.windowTitle=Kestrun Loomgate",
                               "QLabel.text=Cross Size:",
                               "QLabel.toolTip=Help",
                               "QPushButton.text=Open Design from Folder...",
                               "QGroupBox.title=Style",
                               "QCheckBox.text=Dark",
                               "QLineEdit.text=File name",
                               "QLineEdit.placeholderText=Enter a name",
                               "QLabel.text=Help",
                               "QTabBar.tab 0=Page",
                               "QComboBox.item 0=Dark",
                               "QComboBox.item 1=Language",
                               "QTableWidget.column 0=Colors",
                               "QTableView.column 0=Colors",
                               "QAction.text=Exit",
                               "QAction.toolTip=Exit",
                               "QAction.statusTip=Exit"};
    // Joining with newlines makes a failure show both whole lists rather than one differing
    // element.
    QCOMPARE(places.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

void TestTranslateUi::leavesTextsItCannotOrMustNotWrite() {
    TTranslationManager manager(temp_.path());
    manager.SetLanguageCode("de");
    QWidget form;
    auto* readOnly = new ReadOnlyText(&form);
    auto* number = new NumberText(&form);
    auto* progress = new QProgressBar(&form);
    progress->setValue(50);
    auto* list = new QListWidget(&form);
    list->addItem(QStringLiteral("Settings"));
    // A label that shows data (a language's own name) keeps its text; its tool tip is
    // translated still.
    auto* data = new QLabel(QStringLiteral("Settings"), &form);
    data->setToolTip(QStringLiteral("Help"));
    // kDataTextProperty marks the label as showing data, so only its text is kept.
    data->setProperty(kDataTextProperty, true);
    TranslateUI(manager, &form);
    QCOMPARE(data->text(), QStringLiteral("Settings"));
    QCOMPARE(data->toolTip(), QStringLiteral("Hilfe"));
    QCOMPARE(readOnly->text(), QStringLiteral("Settings"));
    QCOMPARE(number->text(), 7);
    // A progress bar's text is computed from its value; it shows "50%" and is left alone.
    QCOMPARE(progress->text(), QStringLiteral("50%"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Settings"));
    // A null root is accepted and changes nothing.
    TranslateUI(manager, nullptr);  // nothing to do
}

void TestTranslateUi::fillLanguageListView_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("row");

    const QStringList all{"de", "en", "fr"};
    // With no stored code, en is chosen if present, otherwise de, otherwise the first code; an
    // empty list leaves the code empty and no row current.
    QTest::newRow("empty code takes en") << all << ""
                                         << "en" << 1;
    QTest::newRow("empty code takes de without en") << QStringList{"de", "fr"} << ""
                                                    << "de" << 0;
    QTest::newRow("empty code takes de second") << QStringList{"fr", "de"} << ""
                                                << "de" << 1;
    QTest::newRow("empty code takes the first") << QStringList{"fr", "it"} << ""
                                                << "fr" << 0;
    // "EN" matches en regardless of case, so the code becomes "en". The row is found by exact
    // code, so, as with an unknown code, the first row is current.
    QTest::newRow("en found without regard to case, row by exact code")
        << QStringList{"de", "EN"} << ""
        << "en" << 0;
    QTest::newRow("no languages") << QStringList{} << ""
                                  << "" << -1;
    QTest::newRow("stored code") << all << "fr"
                                 << "fr" << 2;
    QTest::newRow("unknown code selects the first row") << all << "it"
                                                        << "it" << 0;
}

void TestTranslateUi::fillLanguageListView() {
    QFETCH(QStringList, codes);
    QFETCH(QString, code);
    QFETCH(QString, current);
    QFETCH(int, row);

    TTranslationManager manager(temp_.path());
    // Loading the available languages makes de's flag known, which gives the de row its icon.
    manager.CheckLoadAvailableLanguages();  // de with a flag
    QListWidget view;
    // The extra row must be removed, because the row count is checked to equal the number of
    // codes.
    view.addItem(QStringLiteral("old row"));
    FillLanguageListView(manager, &view, codes, code);

    QCOMPARE(manager.GetLanguageCode(), current);
    QCOMPARE(view.count(), codes.size());
    QCOMPARE(view.currentRow(), row);
    for (int i = 0; i < codes.size(); ++i) {
        // Each row shows the language's own name and keeps its code under kLangCodeRole.
        QCOMPARE(view.item(i)->text(), GetOwnLanguageName(codes[i]));
        QCOMPARE(view.item(i)->data(kLangCodeRole).toString(), codes[i]);
        QCOMPARE(view.item(i)->icon().isNull(), codes[i] != QStringLiteral("de"));
    }
    // The dictionary follows the chosen code.
    QCOMPARE(manager.TranslateText("Settings"), current == QStringLiteral("de")
                                                    ? QStringLiteral("Einstellungen")
                                                    : QStringLiteral("Settings"));
}

void TestTranslateUi::languagesBesideTheProgramComeFirst() {
    // The build puts a copy of the shipped folder beside every window test.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Languages");
    QCOMPARE(DefaultLanguagesDir(), beside);
    TTranslationManager manager;
    QCOMPARE(manager.languagesDir(), beside);
    QCOMPARE(GetAvailableLanguages(manager), (QStringList{"de", "en", "fr"}));
}

// The start-up path: the languages found in a folder fill the list, with no stored code.
void TestTranslateUi::languagesFolderToListView_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("settings");  // how "Settings" is shown then
    // The files are written out of order, and the codes come back sorted ("fr", "de" gives "de",
    // "fr"). Only de.json translates "Settings", so that is the only row that changes it.
    QTest::newRow("empty folder") << QStringList{} << QStringList{} << ""
                                  << "Settings";
    QTest::newRow("only de and fr")
        << QStringList{"fr.json", "de.json"} << QStringList{"de", "fr"} << "de"
        << "Einstellungen";
    QTest::newRow("en among them")
        << QStringList{"fr.json", "de.json", "en.json"} << QStringList{"de", "en", "fr"} << "en"
        << "Settings";
}

void TestTranslateUi::languagesFolderToListView() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, codes);
    QFETCH(QString, current);
    QFETCH(QString, settings);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& file : files) {
        QFile f(folder.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The other files hold an empty object, so with en or fr chosen "Settings" stays as it is.
        f.write(file == "de.json" ? "{\"Settings\":\"Einstellungen\"}" : "{}");
    }
    TTranslationManager manager(folder.path());
    const QStringList found = GetAvailableLanguages(manager);
    QCOMPARE(found, codes);
    QListWidget view;
    FillLanguageListView(manager, &view, found, QString());
    QCOMPARE(view.count(), codes.size());
    QCOMPARE(GetCurrentLanguage(manager), current);
    // An empty list has no current item, so the check falls back to an empty string.
    QCOMPARE(view.currentItem() ? view.currentItem()->data(kLangCodeRole).toString() : QString(),
             current);
    // Checks that the chosen language's dictionary is loaded, not only that a row is selected.
    QCOMPARE(TranslateStr(manager, "Settings"), settings);
}

QTEST_MAIN(TestTranslateUi)
#include "tst_translate_ui.moc"
