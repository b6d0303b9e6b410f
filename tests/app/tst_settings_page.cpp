// The settings page: rows and their order, filling from the settings, the step values with
// their bounds and formats, the hoop presets, the colour styles and the colour-table width.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QTableView>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include "app/app_context.h"
#include "app/pages/settings_page.h"
#include "app/widgets/step_value.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

using Field = double TSettingsCore::*;
// Field points at one double member of TSettingsCore. It and WorksheetPages must be declared as
// meta-types before QTest::addColumn and QFETCH can carry them. stepValues then reads the settings
// through the fetched pointer with .*, so a single data row can name any of the seven double
// fields it checks.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(loomgate::WorksheetPages)

class TestSettingsPage : public QObject {
    Q_OBJECT

  private slots:
    // Each slot that has a _data twin runs once for every row the twin adds. Every slot builds its
    // own WindowFixture, so a window opened in one slot is gone before the next slot starts.
    void rowsInOrderWithHiddenOnes();
    void fillingShowsTheSettingsAndWritesNothingBack();
    void stepValues_data();
    void stepValues();
    void machineSpeedSteps_data();
    void machineSpeedSteps();
    void thumbnailAndLockStitchSwitches();
    void worksheetPaperAndSwitch();
    void worksheetPages_data();
    void worksheetPages();
    void threadMatchingAndChart();
    void damagedChartIsRefusedAndNothingChanges();
    void stepButtonsChangeLabelAndField();
    void hoopPresets_data();
    void hoopPresets();
    void quickSetItemChangesNothing();
    void otherChangesKeepUnsteppedValuesExactly();
    void styles_data();
    void styles();
    void unknownStyleLookSelectsBlueAndKeepsDarkChecked();
    void colorTableWidth();
};

void TestSettingsPage::rowsInOrderWithHiddenOnes() {
    WindowFixture fixture;
    fixture.Open();
    auto* content = fixture.Find<QWidget>("lbSettingsContent");
    QStringList rows;
    // Layout items that hold no widget, such as spacers or stretches, give a null widget() and are
    // skipped. The list therefore holds only the rows' object names, in the order the layout
    // places them.
    for (int i = 0; i < content->layout()->count(); ++i)
        if (QWidget* w = content->layout()->itemAt(i)->widget()) rows << w->objectName();
    QCOMPARE(rows, (QStringList{"LbiLanguage", "LbiStyle", "LbiSmallColorTable", "lbiCrossSize",
                                "LbiThread", "LbiMaxLength", "LbiStitchLike", "LbiStitchKinds",
                                "LbiBackStitchEnd", "LbiFrameAround", "LbiEmbFrameSize",
                                "LbiPecThumbnails", "LbiTieStitches", "LbiMachineSpeed",
                                "LbiPaperSize", "LbiWriteWorksheet", "LbiWorksheetPages",
                                "LbiThreadMatching", "LbiThreadChart"}));
    // Exactly four rows must report hidden, and each other row in the list must not; a row added
    // to the layout fails the list comparison above until it is named there.
    for (const QString& row : rows) {
        const bool hidden = row == "lbiCrossSize" || row == "LbiThread" || row == "LbiStitchLike" ||
                            row == "LbiBackStitchEnd";
        QCOMPARE(fixture.window().findChild<QWidget*>(row)->isHidden(), hidden);
    }
    // The thread row is both hidden and disabled, and so are the two stitch switches, which is why
    // stepValues cannot press the thread buttons with a click.
    QVERIFY(!fixture.Find<QWidget>("LbiThread")->isEnabled());
    QVERIFY(!fixture.Find<QWidget>("SwitchLikeCross")->isEnabled());
    QVERIFY(!fixture.Find<QWidget>("SwitchBsCombinedAtEnd")->isEnabled());
    // Index 0 is a title item, not a preset, and it is the one shown when the page opens; the
    // three hoop presets follow at indices 1 to 3.
    auto* combo = fixture.Find<QComboBox>("ComboBoxSettingsFrameQuickSet");
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(0), QStringLiteral("Quick Set"));
    QCOMPARE(combo->itemText(1), QStringLiteral("160x260"));
    QCOMPARE(combo->itemText(2), QStringLiteral("130x180"));
    QCOMPARE(combo->itemText(3), QStringLiteral("100x100"));
    QCOMPARE(combo->currentIndex(), 0);
}

void TestSettingsPage::fillingShowsTheSettingsAndWritesNothingBack() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(
        R"({"languageCode":"en","threadThik":0.45,"widthofCrosses":2.25,"heightofCrosses":4.0,)"
        R"("writeBackStitches":false,"stitchLikeCross":false,"backStitchesAtEnd":false,)"
        R"("styleLook":"Bright","smallColorTable":true,"addFrameAround":true,)"
        R"("addFrameDistance":false,"machineFrameSizeX":155.4,"machineFrameSizeY":100.5,)"
        R"("maxStitchLengthGen":7.25,"maxStitchLengthRho":3.04,)"
        R"("pecThumbnails":true,"tieStitches":true,"machineSpeed":5000,)"
        R"("paperSize":"Letter","writeWorksheet":true})"));
    TFMain& window = fixture.Open();
    const auto text = [&](const char* name) { return fixture.Find<QLabel>(name)->text(); };
    // The labels show at most one decimal, and exact halves go to the even digit: 2.25 shows 2.2,
    // 7.25 shows 7.2 and 100.5 shows 100. The double nearest 0.45 lies a little above it, so it
    // shows 0.5.
    QCOMPARE(text("lbThreadThickness"), QStringLiteral("0.5"));
    QCOMPARE(text("lbCrossStitchSizeX"), QStringLiteral("2.2"));
    QCOMPARE(text("lbCrossStitchSizeY"), QStringLiteral("4.0"));
    QCOMPARE(text("lbFrameSizeX"), QStringLiteral("155"));
    QCOMPARE(text("lbFrameSizeY"), QStringLiteral("100"));
    QCOMPARE(text("lbStLenghGen"), QStringLiteral("7.2"));
    QCOMPARE(text("lbStLenghRho"), QStringLiteral("3.0"));
    // The speed row's range tops out at 1500, so the 5000 read from the file is shown as 1500,
    // while the field itself keeps 5000 (checked below).
    QCOMPARE(text("lbMachineSpeed"), QStringLiteral("1500"));  // shown within its bounds
    const auto checked = [&](const char* name) {
        return fixture.Find<QAbstractButton>(name)->isChecked();
    };
    QVERIFY(!checked("SwitchBackStitches"));
    QVERIFY(!checked("SwitchLikeCross"));
    QVERIFY(!checked("SwitchBsCombinedAtEnd"));
    QVERIFY(checked("SwitchSmallColorTable"));
    QVERIFY(checked("SwitchFrameAround"));
    QVERIFY(!checked("SwitchAddFrameDistance"));
    QVERIFY(checked("SwitchPecThumbnails"));
    QVERIFY(checked("SwitchTieStitches"));
    QVERIFY(checked("rbStyleBright"));
    QVERIFY(!checked("rbStyleDark"));
    QVERIFY(checked("rbPaperLetter"));
    QVERIFY(!checked("rbPaperA4"));
    QVERIFY(checked("SwitchWriteWorksheet"));

    // The fields keep their unrounded values: filling wrote nothing back.
    const TSettingsCore& s = window.context().settings();
    // Each field still holds the exact number from the file. If filling the page had written the
    // shown text back, these would read 155, 3.0, 0.5 and 1500.
    QCOMPARE(s.FMachineFrameSizeX, 155.4);
    QCOMPARE(s.FMaxStitchLengthRho, 3.04);
    QCOMPARE(s.FThreadThik, 0.45);
    QCOMPARE(s.FMachineSpeed, 5000);
    // "Bright" from the file selects the style book named StyleBookLight, the same pair the styles
    // rows use.
    QCOMPARE(window.currentStyleBook(), QStringLiteral("StyleBookLight"));
}

void TestSettingsPage::stepValues_data() {
    // Each row sets the step to a starting value, presses one button once, and expects three
    // things: the label's text, the step's value, and the settings field reached through the
    // member pointer.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Field>("field");
    QTest::addColumn<double>("stored");
    // The seven member pointers let rows share a column even though each names a different field;
    // rows for the two cross sizes, the thread, both hoop sizes and both stitch limits use them.
    const Field crossX = &TSettingsCore::FWidthofCrosses;
    const Field crossY = &TSettingsCore::FHeightofCrosses;
    const Field thread = &TSettingsCore::FThreadThik;
    const Field frameX = &TSettingsCore::FMachineFrameSizeX;
    const Field frameY = &TSettingsCore::FMachineFrameSizeY;
    const Field gen = &TSettingsCore::FMaxStitchLengthGen;
    const Field rho = &TSettingsCore::FMaxStitchLengthRho;
    // clang-format off
    QTest::newRow("cross width up")        << "btnCrossStitchSizeXp" << "lbCrossStitchSizeX" << 3.0 << "3.1" << crossX << 3.1;
    // The rows show the step sizes: 0.1 for crosses, thread and both stitch limits, and 5 for the
    // hoop sizes.
    QTest::newRow("cross width down")      << "btnCrossStitchSizeXm" << "lbCrossStitchSizeX" << 3.0 << "2.9" << crossX << 2.9;
    // At a bound a press changes nothing. The rows fix the crosses at 1.5 to 6.0, the thread at
    // 0.3 to 1.0, the hoop width's bottom at 20, the hoop height's top at 2000 and the general
    // limit at 3.0 to 10.0.
    QTest::newRow("cross width at 6.0")    << "btnCrossStitchSizeXp" << "lbCrossStitchSizeX" << 6.0 << "6.0" << crossX << 6.0;
    QTest::newRow("cross width at 1.5")    << "btnCrossStitchSizeXm" << "lbCrossStitchSizeX" << 1.5 << "1.5" << crossX << 1.5;
    // 5.95 moved up by 0.1 passes 6.0, so the result is held at the bound and both shown and kept
    // as 6.0; 1.55 moved down is held at 1.5 the same way.
    QTest::newRow("cross height up")       << "btnCrossStitchSizeYp" << "lbCrossStitchSizeY" << 5.95 << "6.0" << crossY << 6.0;
    QTest::newRow("cross height at 1.5")   << "btnCrossStitchSizeYm" << "lbCrossStitchSizeY" << 1.55 << "1.5" << crossY << 1.5;
    // 2.25 shows as 2.2, and one step up keeps 2.3. Adding 0.1 to the exact value would have given
    // 2.35, so this row proves the press starts from the rounded value.
    QTest::newRow("cross width from 2.25") << "btnCrossStitchSizeXp" << "lbCrossStitchSizeX" << 2.25 << "2.3" << crossX << 2.3;
    QTest::newRow("thread up")             << "btnThreadThicknessP" << "lbThreadThickness" << 0.3 << "0.4" << thread << 0.4;
    QTest::newRow("thread at 0.3")         << "btnThreadThicknessM" << "lbThreadThickness" << 0.3 << "0.3" << thread << 0.3;
    QTest::newRow("thread at 1.0")         << "btnThreadThicknessP" << "lbThreadThickness" << 1.0 << "1.0" << thread << 1.0;
    QTest::newRow("hoop width up")         << "btnFrameSizeXp" << "lbFrameSizeX" << 130.0 << "135" << frameX << 135.0;
    QTest::newRow("hoop width at 20")      << "btnFrameSizeXm" << "lbFrameSizeX" << 20.0 << "20" << frameX << 20.0;
    // 23 minus 5 is 18, which lies below the bottom, so the value is held at 20.
    QTest::newRow("hoop width near 20")    << "btnFrameSizeXm" << "lbFrameSizeX" << 23.0 << "20" << frameX << 20.0;
    // 155.4 shows as 155, and one press keeps 160, not 160.4.
    QTest::newRow("hoop width from 155.4") << "btnFrameSizeXp" << "lbFrameSizeX" << 155.4 << "160" << frameX << 160.0;
    QTest::newRow("hoop height at 2000")   << "btnFrameSizeYp" << "lbFrameSizeY" << 2000.0 << "2000" << frameY << 2000.0;
    QTest::newRow("hoop height down")      << "btnFrameSizeYm" << "lbFrameSizeY" << 180.0 << "175" << frameY << 175.0;
    QTest::newRow("general 5.7 up")        << "btnStLenghGenP" << "lbStLenghGen" << 5.7 << "5.8" << gen << 5.8;
    QTest::newRow("general at 3.0")        << "btnStLenghGenM" << "lbStLenghGen" << 3.0 << "3.0" << gen << 3.0;
    QTest::newRow("general at 10.0")       << "btnStLenghGenP" << "lbStLenghGen" << 10.0 << "10.0" << gen << 10.0;
    // A value already outside the bounds is brought into them by a press: 1.0 stepped up lands on
    // the bottom, 3.0, rather than on 1.1 or 3.1.
    QTest::newRow("general below 3.0")     << "btnStLenghGenP" << "lbStLenghGen" << 1.0 << "3.0" << gen << 3.0;
    QTest::newRow("Rhodes at 10.0")        << "btnStLenghRhoP" << "lbStLenghRho" << 10.0 << "10.0" << rho << 10.0;
    QTest::newRow("Rhodes 9.0 down")       << "btnStLenghRhoM" << "lbStLenghRho" << 9.0 << "8.9" << rho << 8.9;
    // Rhodes 12.5 stepped down lands on the top, 10.0, not on 9.9; compare the speed row above its
    // top, which ends one step below what it shows.
    QTest::newRow("Rhodes above the top")  << "btnStLenghRhoM" << "lbStLenghRho" << 12.5 << "10.0" << rho << 10.0;
    // clang-format on
}

// One press moves the value shown by one step within the bounds; the value kept is the one
// shown. (The thread row is disabled, so its presses are made in code.)
void TestSettingsPage::stepValues() {
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(double, before);
    QFETCH(QString, after);
    QFETCH(Field, field);
    QFETCH(double, stored);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    auto* page = fixture.Find<SettingsPage>("TabSettings");
    // The page hands out its step value by the object name of the label; a null return means no
    // step row owns that label.
    StepValue* step = page->stepValue(label);
    auto* pressed = window.findChild<QAbstractButton*>(button);
    QVERIFY(step && pressed);
    // The label and button found by name in the window must be the very widgets of that step, so a
    // renamed widget cannot pass by matching some other row.
    QCOMPARE(step->valueLabel(), window.findChild<QLabel*>(label));
    QVERIFY(pressed == step->minusButton() || pressed == step->plusButton());
    step->setValue(before);
    // click() does nothing on a disabled button, so the thread row's press goes through step()
    // with the direction taken from which of the two buttons was named.
    if (pressed->isEnabled()) pressed->click();
    else step->step(pressed == step->plusButton() ? StepDirection::Plus : StepDirection::Minus);
    QCOMPARE(step->valueLabel()->text(), after);
    QCOMPARE(step->value(), stored);
    // The field must equal the step's value, so the page and the settings cannot drift apart after
    // a press.
    QCOMPARE(window.context().settings().*field, stored);
}

void TestSettingsPage::machineSpeedSteps_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("stored");
    QTest::newRow("up") << "btnMachineSpeedP" << 600.0 << "650" << 650;
    QTest::newRow("down") << "btnMachineSpeedM" << 600.0 << "550" << 550;
    QTest::newRow("at 1500") << "btnMachineSpeedP" << 1500.0 << "1500" << 1500;
    QTest::newRow("at 100") << "btnMachineSpeedM" << 100.0 << "100" << 100;
    // 120 minus 50 is 70, below the bottom, so the value is held at 100.
    QTest::newRow("near 100") << "btnMachineSpeedM" << 120.0 << "100" << 100;
    // 5000 shows as 1500, and one press down gives 1450, one step below the shown value and not
    // 4950.
    QTest::newRow("above the top, shown 1500") << "btnMachineSpeedM" << 5000.0 << "1450" << 1450;
}

// The machine's speed steps by 50 stitches a minute within 100..1500, by the buttons.
void TestSettingsPage::machineSpeedSteps() {
    QFETCH(QString, button);
    QFETCH(double, before);
    QFETCH(QString, after);
    QFETCH(int, stored);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    // With no config written, the speed starts at 600.
    QCOMPARE(fixture.Find<QLabel>("lbMachineSpeed")->text(), QStringLiteral("600"));
    StepValue* step = fixture.Find<SettingsPage>("TabSettings")->stepValue("lbMachineSpeed");
    QVERIFY(step);
    step->setValue(before);
    QTest::mouseClick(fixture.Find<QAbstractButton>(button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(fixture.Find<QLabel>("lbMachineSpeed")->text(), after);
    QCOMPARE(window.context().settings().FMachineSpeed, stored);
    // The other step values leave it alone.
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnStLenghGenP"), Qt::LeftButton);
    // Pressing the general limit's plus button writes the page's values back, and the speed must
    // come out of that unchanged, both shown and kept.
    QCOMPARE(fixture.Find<QLabel>("lbMachineSpeed")->text(), after);
    QCOMPARE(window.context().settings().FMachineSpeed, stored);
}

void TestSettingsPage::thumbnailAndLockStitchSwitches() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    // s is read again after each click, so each check sees the settings as they stand after that
    // click; both switches start off.
    const TSettingsCore& s = window.context().settings();
    QVERIFY(!s.FPecThumbnails);
    QVERIFY(!s.FTieStitches);
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchPecThumbnails"), Qt::LeftButton);
    // Each switch toggles only its own field, as the alternating checks below show.
    QVERIFY(s.FPecThumbnails);
    QVERIFY(!s.FTieStitches);
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchTieStitches"), Qt::LeftButton);
    QVERIFY(s.FTieStitches);
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchPecThumbnails"), Qt::LeftButton);
    QVERIFY(!s.FPecThumbnails);
    QVERIFY(s.FTieStitches);
}

// The paper is one of two buttons; the switch writes the worksheet with every run.
void TestSettingsPage::worksheetPaperAndSwitch() {
    WindowFixture fixture;
    // The file sets only the paper, so every other value, the worksheet switch among them, comes
    // from the defaults.
    QVERIFY(fixture.WriteConfig(R"({"paperSize":"A4"})"));
    TFMain& window = fixture.Open();
    const TSettingsCore& s = window.context().settings();
    QCOMPARE(s.FPaperSize, PaperSize::A4);
    // The worksheet switch is off unless the file turns it on.
    QVERIFY(!s.FWriteWorksheet);
    QVERIFY(fixture.Find<QAbstractButton>("rbPaperA4")->isChecked());
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbPaperLetter"), Qt::LeftButton);
    QCOMPARE(s.FPaperSize, PaperSize::Letter);
    QVERIFY(!fixture.Find<QAbstractButton>("rbPaperA4")->isChecked());
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchWriteWorksheet"), Qt::LeftButton);
    QVERIFY(s.FWriteWorksheet);
    // Changing the paper back leaves the worksheet switch as it was.
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbPaperA4"), Qt::LeftButton);
    QCOMPARE(s.FPaperSize, PaperSize::A4);
    QVERIFY(s.FWriteWorksheet);
}

// What the worksheet holds: the file's value shown, another chosen into the field.
void TestSettingsPage::worksheetPages_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<WorksheetPages>("expected");
    // The combo's indices map to the values as 0 All, 1 NoTemplates and 2 TemplatesOnly. A file
    // without the key shows index 0, and the value is matched whether it is written "noTemplates"
    // or "TemplatesOnly".
    QTest::newRow("default") << QByteArray("{}") << 0 << 2 << WorksheetPages::TemplatesOnly;
    QTest::newRow("noTemplates") << QByteArray(R"({"worksheetPages":"noTemplates"})") << 1 << 0
                                 << WorksheetPages::All;
    QTest::newRow("templatesOnly") << QByteArray(R"({"worksheetPages":"TemplatesOnly"})") << 2 << 1
                                   << WorksheetPages::NoTemplates;
    // An unrecognised value falls back to index 0, as the default does.
    QTest::newRow("unknown value")
        << QByteArray(R"({"worksheetPages":"some"})") << 0 << 1 << WorksheetPages::NoTemplates;
}

void TestSettingsPage::worksheetPages() {
    QFETCH(QByteArray, config);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(WorksheetPages, expected);
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(config));
    TFMain& window = fixture.Open();
    const TSettingsCore& s = window.context().settings();
    auto* pages = fixture.Find<QComboBox>("ComboBoxWorksheetPages");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->itemText(2), QStringLiteral("Templates only"));
    QCOMPARE(pages->currentIndex(), shown);
    // The enum's integer value equals the combo index, which is why one number serves for both
    // checks.
    QCOMPARE(static_cast<int>(s.FWorksheetPages), shown);
    pages->setCurrentIndex(chosen);
    QCOMPARE(s.FWorksheetPages, expected);
    // The title label's buddy is the combo, so the label's mnemonic moves keyboard focus to it.
    QCOMPARE(fixture.Find<QLabel>("lbWorksheetPagesTitle")->buddy(), pages);
}

// A chart file in the test's settings folder (outside its "Thread Charts"); empty on failure.
QString WriteChartFile(const WindowFixture& fixture, const char* name, const QByteArray& bytes) {
    // The file goes straight into the settings folder, so importing it must copy it into "Thread
    // Charts" before that copy can exist.
    const QString path = QDir(fixture.settingsDir().path()).filePath(QString::fromLatin1(name));
    QFile file(path);
    // An empty string tells the caller that opening or writing failed; each caller checks isEmpty
    // before going on.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

void TestSettingsPage::threadMatchingAndChart() {
    WindowFixture fixture;
    // "perceptual" in the file selects index 1; choosing index 0 below sets
    // ThreadMatching::Document.
    QVERIFY(fixture.WriteConfig(R"({"threadMatching":"perceptual"})"));
    TFMain& window = fixture.Open();
    const TSettingsCore& s = window.context().settings();
    auto* matching = fixture.Find<QComboBox>("ComboBoxThreadMatching");
    QCOMPARE(matching->currentIndex(), 1);
    QCOMPARE(matching->itemText(1), QStringLiteral("Perceptual (CIEDE2000)"));
    matching->setCurrentIndex(0);
    QCOMPARE(s.FThreadMatching, ThreadMatching::Document);

    auto* charts = fixture.Find<QComboBox>("ComboBoxThreadChart");
    // Before any import the chart list holds only "None".
    QCOMPARE(charts->count(), 1);
    QCOMPARE(charts->itemText(0), QStringLiteral("None"));
    const QString source = WriteChartFile(
        fixture, "Isacord.csv", "brand,number,name,color\nIsacord,1902,Poinsettia,#C2002A\n");
    QVERIFY(!source.isEmpty());
    // The import is called in code with the path. Afterwards there are two entries, the new one
    // selected, the settings holding just the file name, and a copy under "Thread Charts".
    window.findChild<SettingsPage*>()->importThreadChartFile(source);
    QCOMPARE(charts->count(), 2);
    QCOMPARE(charts->currentText(), QStringLiteral("Isacord.csv"));
    QCOMPARE(s.FThreadChart, std::string("Isacord.csv"));
    QVERIFY(
        QFile::exists(QDir(fixture.settingsDir().path()).filePath("Thread Charts/Isacord.csv")));
    // Choosing "None" at index 0 clears the chart name to an empty string.
    charts->setCurrentIndex(0);
    QCOMPARE(s.FThreadChart, std::string());
}

void TestSettingsPage::damagedChartIsRefusedAndNothingChanges() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    // The whole settings are copied before the import and compared with == afterwards, so a
    // refused chart may change no field at all.
    const TSettingsCore before = window.context().settings();
    const QString source = WriteChartFile(fixture, "bad.gpl", "GIMP Palette\n1 2 300 Red\n");
    QVERIFY(!source.isEmpty());
    window.findChild<SettingsPage*>()->importThreadChartFile(source);
    // QTRY_VERIFY runs the event loop until the refusal box appears, so the box may be shown after
    // the import call returns.
    QTRY_VERIFY(window.findChild<QWidget*>("ThreadChartRefused") != nullptr);
    auto* box = window.findChild<QMessageBox*>("ThreadChartRefused");
    QVERIFY(box->text().contains(QStringLiteral("Line 2 of the thread chart")));
    QVERIFY(window.context().settings() == before);
    QCOMPARE(fixture.Find<QComboBox>("ComboBoxThreadChart")->count(), 1);
    QVERIFY(!QDir(QDir(fixture.settingsDir().path()).filePath("Thread Charts")).exists("bad.gpl"));
    box->close();
}

void TestSettingsPage::stepButtonsChangeLabelAndField() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnStLenghGenP"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnFrameSizeYm"), Qt::LeftButton);
    // One press each from the defaults: 5.8 and 175 show that the general limit starts at 5.7 and
    // the hoop height at 180.
    QCOMPARE(fixture.Find<QLabel>("lbStLenghGen")->text(), QStringLiteral("5.8"));
    QCOMPARE(fixture.Find<QLabel>("lbFrameSizeY")->text(), QStringLiteral("175"));
    QCOMPARE(window.context().settings().FMaxStitchLengthGen, 5.8);
    QCOMPARE(window.context().settings().FMachineFrameSizeY, 175.0);
}

void TestSettingsPage::hoopPresets_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("160x260") << 1 << "160"
                             << "260";
    QTest::newRow("130x180") << 2 << "130"
                             << "180";
    QTest::newRow("100x100") << 3 << "100"
                             << "100";
}

void TestSettingsPage::hoopPresets() {
    QFETCH(int, index);
    QFETCH(QString, width);
    QFETCH(QString, height);
    WindowFixture fixture;
    // Starting from 55 by 65, which matches no preset, every preset row has to change both sizes.
    QVERIFY(fixture.WriteConfig(R"({"machineFrameSizeX":55.0,"machineFrameSizeY":65.0})"));
    TFMain& window = fixture.Open();
    auto* combo = fixture.Find<QComboBox>("ComboBoxSettingsFrameQuickSet");
    combo->setCurrentIndex(index);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(fixture.Find<QLabel>("lbFrameSizeX")->text(), width);
    QCOMPARE(fixture.Find<QLabel>("lbFrameSizeY")->text(), height);
    // The settings take the preset's exact numbers, the same ones the labels show.
    QCOMPARE(window.context().settings().FMachineFrameSizeX, width.toDouble());
    QCOMPARE(window.context().settings().FMachineFrameSizeY, height.toDouble());
}

void TestSettingsPage::quickSetItemChangesNothing() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    auto* combo = fixture.Find<QComboBox>("ComboBoxSettingsFrameQuickSet");
    // After preset 1, 160 by 260, the width is stepped down to 155.
    combo->setCurrentIndex(1);
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnFrameSizeXm"), Qt::LeftButton);
    // Selecting the "Quick Set" title item afterwards writes nothing: the stepped width and the
    // preset height stay.
    combo->setCurrentIndex(0);
    QCOMPARE(fixture.Find<QLabel>("lbFrameSizeX")->text(), QStringLiteral("155"));
    QCOMPARE(window.context().settings().FMachineFrameSizeX, 155.0);
    QCOMPARE(window.context().settings().FMachineFrameSizeY, 260.0);
}

// A change elsewhere on the page writes the step values back as they are: one that was never
// stepped keeps its exact value from the file, not the rounded one it shows.
void TestSettingsPage::otherChangesKeepUnsteppedValuesExactly() {
    WindowFixture fixture;
    // 3.04 shows as 3.0 and 155.4 as 155, and neither row is pressed in this test.
    QVERIFY(fixture.WriteConfig(R"({"maxStitchLengthRho":3.04,"machineFrameSizeX":155.4})"));
    TFMain& window = fixture.Open();
    QCOMPARE(fixture.Find<QLabel>("lbStLenghRho")->text(), QStringLiteral("3.0"));
    // Both clicks write the page's values back. Only the general limit was stepped, from its
    // default 5.7 to 5.8, so only it may change.
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchFrameAround"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnStLenghGenP"), Qt::LeftButton);
    const TSettingsCore& s = window.context().settings();
    QVERIFY(s.FAddFrameAround);
    QCOMPARE(s.FMaxStitchLengthGen, 5.8);
    // A write back of the shown text would have stored 3.0 and 155 here.
    QCOMPARE(s.FMaxStitchLengthRho, 3.04);
    QCOMPARE(s.FMachineFrameSizeX, 155.4);
}

void TestSettingsPage::styles_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("styleLook");
    QTest::addColumn<QString>("styleBook");
    // Each row gives the radio to click, the look stored in the settings, and the style book the
    // window then uses.
    QTest::newRow("Dark") << "rbStyleDark"
                          << "Dark"
                          << "StyleBookSlateGray";
    QTest::newRow("Blue") << "rbStyleBlue"
                          << "Blue"
                          << "StyleBookBlue";
    QTest::newRow("Bright") << "rbStyleBright"
                            << "Bright"
                            << "StyleBookLight";
}

void TestSettingsPage::styles() {
    QFETCH(QString, radio);
    QFETCH(QString, styleLook);
    QFETCH(QString, styleBook);
    WindowFixture fixture;
    // Start from another style so that every row changes something.
    QVERIFY(fixture.WriteConfig(styleLook == "Blue" ? R"({"styleLook":"Bright"})"
                                                    : R"({"styleLook":"Blue"})"));
    // The style was chosen so that it differs from the row's, so the click has to change the look,
    // the style book and the style sheet.
    TFMain& window = fixture.Open();
    QTest::mouseClick(window.findChild<QRadioButton*>(radio), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(window.context().settings().FStyleLook), styleLook);
    QCOMPARE(window.currentStyleBook(), styleBook);
    // The applied style sheet is not empty and names the style book, so choosing a style changes
    // what is drawn and not just the stored look.
    QVERIFY(!window.styleSheet().isEmpty());
    QVERIFY(window.styleSheet().contains(styleBook));
}

void TestSettingsPage::unknownStyleLookSelectsBlueAndKeepsDarkChecked() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en","styleLook":"Purple"})"));
    TFMain& window = fixture.Open();
    // An unknown look selects the Blue style book, yet the Dark radio is the one checked, and the
    // field keeps "Purple" as read.
    QCOMPARE(window.currentStyleBook(), QStringLiteral("StyleBookBlue"));
    QVERIFY(fixture.Find<QRadioButton>("rbStyleDark")->isChecked());
    QCOMPARE(window.context().settings().FStyleLook, std::string("Purple"));

    // Any later change writes back the checked radio, so the look becomes "Dark" and the style
    // book SlateGray, even though this switch is unrelated to style.
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchSmallColorTable"), Qt::LeftButton);
    QCOMPARE(window.context().settings().FStyleLook, std::string("Dark"));
    QCOMPARE(window.currentStyleBook(), QStringLiteral("StyleBookSlateGray"));
}

void TestSettingsPage::colorTableWidth() {
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    auto* grid = fixture.Find<QTableView>("GridColors");
    // Narrow table: 295 wide with column 4 hidden. Turning the switch on shows column 4 at 165, so
    // the table grows to 295 + 165 = 460.
    QCOMPARE(grid->width(), 295);
    QVERIFY(grid->isColumnHidden(4));
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchSmallColorTable"), Qt::LeftButton);
    QVERIFY(window.context().settings().FSmallColorTable);
    QCOMPARE(grid->width(), 460);
    QVERIFY(!grid->isColumnHidden(4));
    QCOMPARE(grid->columnWidth(4), 165);
    QTest::mouseClick(fixture.Find<QAbstractButton>("SwitchSmallColorTable"), Qt::LeftButton);
    QCOMPARE(grid->width(), 295);
    QVERIFY(grid->isColumnHidden(4));
    // A caption wider than its column in another language widens the column and the table.
    grid->model()->setHeaderData(0, Qt::Horizontal, QStringLiteral("Couleur de fil"));
    QFont bold = grid->horizontalHeader()->font();
    bold.setWeight(QFont::DemiBold);
    // The width the caption needs is its advance in the header's font made demi-bold, plus 13.
    // Column 0 usually measures 52, so a caption needing, say, 100 gives a column of 100 and a
    // table of 343.
    const int needed = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Couleur de fil")) + 13;
    QVERIFY(needed > 52);
    QCOMPARE(grid->columnWidth(0), needed);
    QCOMPARE(grid->width(), 295 + needed - 52);
}

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
