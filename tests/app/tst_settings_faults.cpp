// The window's settings, thumbnails and recent list when things go wrong: values the user never
// touched stay exact, two windows on one settings folder keep each other's work, a folder that
// cannot be written is said once, a thumbnail folder that cannot be written does not stop a
// design from opening, a value that cannot be used costs only itself, and thumbnail names that
// are not the program's own are never touched.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/pages/open_file_page.h"
#include "app/widgets/recent_design_row.h"
#include "qt/design/recent_designs.h"
#include "qt/settings/settings_keeper.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

namespace {

QString WriteDesign(const QString& path) {
    testsupport::WriteDesignFile(ToFsPath(path), testsupport::MakeTwoColorDesign(6, 4),
                                 testsupport::DesignFileExtras{"Small", {}, {}});
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QList<QMessageBox*> Messages(TFMain& window, const char* name) {
    return window.findChildren<QMessageBox*>(QString::fromLatin1(name));
}

// Clicks "Yes" in the next modal question.
void AnswerYes() {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->button(QMessageBox::Yes) == nullptr) return;
        box->button(QMessageBox::Yes)->click();
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

}  // namespace

class TestSettingsFaults : public QObject {
    Q_OBJECT

  private slots:
    void untouchedValuesStayExact();
    void twoWindowsOnOneFolderKeepEachOthersWork();
    void settingsThatCannotBeSavedAreSaidOnce_data();
    void settingsThatCannotBeSavedAreSaidOnce();
    void thumbnailFolderThatCannotBeWrittenStillOpens();
    void unusableValueIsSaidAndCostsOnlyItself();
    void foreignThumbnailNamesAreNeverTouched();
};

void TestSettingsFaults::untouchedValuesStayExact() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en","machineFrameSizeX":130.7,)"
                                R"("machineFrameSizeY":180.4,"maxStitchLengthGen":5.75,)"
                                R"("maxStitchLengthRho":8.96,"machineSpeed":5000})"));
    TFMain& window = fixture.Open();
    QCOMPARE(fixture.Find<QLabel>("lbFrameSizeX")->text(), QStringLiteral("131"));
    // The user changes the style, then one of the two limits.
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBlue"), Qt::LeftButton);
    QTest::mouseClick(fixture.Find<QAbstractButton>("btnStLenghRhoM"), Qt::LeftButton);
    const TSettingsCore& s = window.context().settings();
    QCOMPARE(s.FStyleLook, std::string("Blue"));
    QCOMPARE(s.FMachineFrameSizeX, 130.7);
    QCOMPARE(s.FMachineFrameSizeY, 180.4);
    QCOMPARE(s.FMaxStitchLengthGen, 5.75);
    QCOMPARE(s.FMaxStitchLengthRho, 8.9);
    QCOMPARE(s.FMachineSpeed, 5000);  // shown as the page's highest, 1500
    fixture.Close();
    const QByteArray saved = fixture.ReadConfig();
    QVERIFY2(saved.contains(R"("styleLook":"Blue")") &&
                 saved.contains(R"("machineFrameSizeX":130.7,"machineFrameSizeY":180.4,)"
                                R"("maxStitchLengthGen":5.75,"maxStitchLengthRho":8.9,)") &&
                 saved.contains(R"("machineSpeed":5000)"),
             saved.constData());
}

void TestSettingsFaults::twoWindowsOnOneFolderKeepEachOthersWork() {
    QTemporaryDir settings;
    QTemporaryDir designs;
    QVERIFY(settings.isValid() && designs.isValid());
    WriteFile(QDir(settings.path()).filePath("Config.cfg"), R"({"languageCode":"en"})");
    const QString a = WriteDesign(QDir(designs.path()).filePath("a.csd"));
    const QString b = WriteDesign(QDir(designs.path()).filePath("b.csd"));
    MainWindowOptions options;
    options.settingsDir = settings.path();
    auto first = std::make_unique<TFMain>(options);
    auto second = std::make_unique<TFMain>(options);
    QVERIFY(first->OpenDesign(a));
    QVERIFY(second->OpenDesign(b));
    first->findChild<QAbstractButton*>("rbStyleBright")->click();
    second->findChild<QAbstractButton*>("SwitchSmallColorTable")->click();
    second.reset();  // the second quits first
    first.reset();

    const auto read = SettingsStore(settings.path()).load(CurrentLocalDateTime()).settings;
    QCOMPARE(read.FRecentFiles, (std::vector<std::string>{a.toStdString(), b.toStdString()}));
    QCOMPARE(read.FStyleLook, std::string("Bright"));
    QVERIFY(read.FSmallColorTable);
}

void TestSettingsFaults::settingsThatCannotBeSavedAreSaidOnce_data() {
    QTest::addColumn<bool>("readOnlyFolder");  // else a folder in the file's place
    QTest::newRow("read-only settings folder") << true;
    QTest::newRow("settings file that cannot be replaced") << false;
}

void TestSettingsFaults::settingsThatCannotBeSavedAreSaidOnce() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && ::geteuid() == 0) QSKIP("a read-only folder does not stop root");
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    const QString dir = fixture.settingsDir().path();
    if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QVERIFY(QFile::remove(fixture.configPath()));
        QVERIFY(QDir().mkpath(fixture.configPath() + "/inside"));
    }
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBlue"), Qt::LeftButton);
    QTRY_COMPARE(Messages(window, "SettingsNotSavedMessage").size(), 1);
    const QString text = Messages(window, "SettingsNotSavedMessage").front()->text();
    QVERIFY2(text.startsWith(QStringLiteral("The settings cannot be saved:\nCannot write the "
                                            "settings file ") +
                             fixture.configPath() + ": Cannot save"),
             qPrintable(text));
    // A second failing save says nothing new.
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBright"), Qt::LeftButton);
    QTRY_VERIFY(!window.context().settingsKeeper().savePending());
    QCOMPARE(Messages(window, "SettingsNotSavedMessage").size(), 1);
    QVERIFY(!window.context().settingsKeeper().lastFailure().isEmpty());

    // Once the folder can be written again, the next save succeeds.
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    else QVERIFY(QDir(fixture.configPath()).removeRecursively());
    QVERIFY(window.context().saveSettings());
    QVERIFY(fixture.ReadConfig().contains(R"("styleLook":"Bright")"));
}

void TestSettingsFaults::thumbnailFolderThatCannotBeWrittenStillOpens() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    const QString thumbnails = window.context().thumbnailsDir();
    QVERIFY(QDir(thumbnails).removeRecursively());
    WriteFile(thumbnails, "a file in the folder's place");
    QTemporaryDir designs;
    const QString a = WriteDesign(QDir(designs.path()).filePath("a.csd"));
    QVERIFY(window.OpenDesign(a));
    QCOMPARE(window.context().session().path(), a);
    QCOMPARE(window.context().settings().FRecentFiles, std::vector<std::string>{a.toStdString()});
    QCOMPARE(window.context().settings().FRecentThumbs, std::vector<std::string>{""});
    const QString footer = window.findChild<QLabel*>("LabelFooter")->text();
    QVERIFY2(footer.startsWith(QStringLiteral("a.csd (Colors: 2, ")) &&
                 footer.contains(QStringLiteral(" - Opened without a thumbnail: Cannot create the "
                                                "folder \"") +
                                 thumbnails),
             qPrintable(footer));
    QCOMPARE(ReadFile(thumbnails), QByteArray("a file in the folder's place"));
}

void TestSettingsFaults::unusableValueIsSaidAndCostsOnlyItself() {
    WindowFixture fixture;
    const QByteArray original =
        R"({"languageCode":"en","styleLook":"Blue","recentColors":[1.5],"smallColorTable":true})";
    QVERIFY(fixture.WriteConfig(original));
    TFMain& window = fixture.Open();
    QCOMPARE(window.context().settings().FStyleLook, std::string("Blue"));
    QVERIFY(window.context().settings().FSmallColorTable);
    QTRY_COMPARE(Messages(window, "SettingsNoticeMessage").size(), 1);
    const QString backup = QDir(fixture.settingsDir().path()).filePath("Config.cfg.bak");
    QCOMPARE(Messages(window, "SettingsNoticeMessage").front()->text(),
             QStringLiteral("The settings file held values that cannot be used; they were set to "
                            "their defaults:\nSettings value \"recentColors\" is not a whole "
                            "number\nThe file was kept as \"") +
                 backup + QStringLiteral("\""));
    QCOMPARE(ReadFile(backup), original);
    fixture.Close();
    QVERIFY(fixture.ReadConfig().contains(R"("styleLook":"Blue","smallColorTable":true,)"));
}

void TestSettingsFaults::foreignThumbnailNamesAreNeverTouched() {
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath("notes.txt");
    const QString kept = QDir(outside.path()).filePath("kept.csd");
    WriteDesign(kept);
    const QString absolute = QDir(outside.path()).filePath("absolute.txt");
    WriteFile(victim, "notes");
    WriteFile(absolute, "notes");
    WindowFixture fixture;
    // "Thumbnails/../../notes.txt" is the victim beside the settings folder's parent.
    const QString relativeVictim = QDir(fixture.settingsDir().path()).filePath("../notes.txt");
    WriteFile(relativeVictim, "notes");
    QVERIFY(fixture.WriteConfig((R"({"languageCode":"en","recentFiles":[")" + kept + R"(",")" +
                                 QDir(outside.path()).filePath("gone.csd") +
                                 R"("],"recentThumbs":[")" + absolute + R"(","../../notes.txt"]})")
                                    .toUtf8()));
    TFMain& window = fixture.Open();
    // At start-up the missing design's entry goes, its "thumbnail" stays.
    QCOMPARE(window.context().settings().FRecentFiles,
             std::vector<std::string>{kept.toStdString()});
    QCOMPARE(ReadFile(relativeVictim), QByteArray("notes"));
    // "Remove" and "Yes" on the design that is there: its "thumbnail" stays too.
    AnswerYes();
    auto* page = window.findChild<OpenFilePage*>("tabOpenFile");
    QTest::mouseClick(page->row(0)->removeButton(), Qt::LeftButton);
    QTRY_VERIFY(window.context().settings().FRecentFiles.empty());
    QCOMPARE(ReadFile(absolute), QByteArray("notes"));
    QCOMPARE(ReadFile(victim), QByteArray("notes"));
    QFile::remove(relativeVictim);
}

QTEST_MAIN(TestSettingsFaults)
#include "tst_settings_faults.moc"
