// The window's settings, thumbnails and recent list when things go wrong: values the user never
// touched stay exact, two windows on one settings folder keep each other's work, a folder that
// cannot be written is said once, a thumbnail folder that cannot be written or made does not
// stop a design from opening, a value that cannot be used costs only itself, a file that cannot
// be used nor copied is written over only when the user agrees, another program's lock on the
// file never holds the window up, recent titles are cut short, and thumbnail names that are not
// the program's own are never touched.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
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
    void thumbnailFolderThatCannotBeMadeStillOpens_data();
    void thumbnailFolderThatCannotBeMadeStillOpens();
    void unusableValueIsSaidAndCostsOnlyItself();
    void unusableFileWithoutCopyIsReplacedOnlyWhenAllowed_data();
    void unusableFileWithoutCopyIsReplacedOnlyWhenAllowed();
    void lockHeldByAnotherProgramDoesNotHoldTheWindowUp();
    void longRecentTitlesAreCut_data();
    void longRecentTitlesAreCut();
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

// Something in the way of the thumbnails folder, before the start or after it: the window
// starts, and a design opens without a thumbnail, which the footer says.
void TestSettingsFaults::thumbnailFolderThatCannotBeMadeStillOpens_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("atStart");
    QTest::newRow("a file in its place, after the start") << "file" << false;
    QTest::newRow("a file in its place, at the start") << "file" << true;
    QTest::newRow("a link to a file, at the start") << "link to a file" << true;
    QTest::newRow("a link to nothing, at the start") << "link to nothing" << true;
}

void TestSettingsFaults::thumbnailFolderThatCannotBeMadeStillOpens() {
    QFETCH(QString, kind);
    QFETCH(bool, atStart);
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    const QString thumbnails = QDir(fixture.settingsDir().path()).filePath("Thumbnails");
    const QString target = QDir(fixture.settingsDir().path()).filePath("target");
    const auto obstruct = [&] {
        QDir(thumbnails).removeRecursively();
        if (kind == QLatin1String("file")) {
            WriteFile(thumbnails, "a file in the folder's place");
        } else {
            if (kind == QLatin1String("link to a file"))
                WriteFile(target, "a file in the folder's place");
            QVERIFY(QFile::link(target, thumbnails));
        }
    };
    if (atStart) obstruct();
    TFMain& window = fixture.Open();
    QVERIFY(!window.startupFailed());
    if (!atStart) obstruct();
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
    // What was in the way is as it was.
    if (kind == QLatin1String("file"))
        QCOMPARE(ReadFile(thumbnails), QByteArray("a file in the folder's place"));
    else QCOMPARE(QFileInfo(thumbnails).symLinkTarget(), target);
    if (kind == QLatin1String("link to a file"))
        QCOMPARE(ReadFile(target), QByteArray("a file in the folder's place"));
    if (kind == QLatin1String("link to nothing")) QVERIFY(!QFileInfo::exists(target));
    fixture.Close();
    QVERIFY(fixture.ReadConfig().contains(R"("recentFiles":[")"));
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

// A hand-edited "Config.cfg" that cannot be used (not at all, or not every value of it), and
// "Config.cfg.bak" a folder, so that no copy can be kept: the window runs on what it could read,
// writes nothing (a design opened changes nothing on disk), and asks once, at the first changed
// setting, whether to replace the file. Until the answer is yes, the file stays byte for byte.
void TestSettingsFaults::unusableFileWithoutCopyIsReplacedOnlyWhenAllowed_data() {
    QTest::addColumn<QByteArray>("edited");
    QTest::addColumn<QString>("answer");  // "yes", "no" or "none" (the window closed first)
    const QByteArray trailingComma = "{\"languageCode\":\"en\",\"styleLook\":\"Blue\",}\n";
    const QByteArray badValue = "{\"languageCode\":\"en\", \"recentColors\":[1.5]}";
    for (const char* answer : {"yes", "no", "none"}) {
        QTest::addRow("trailing comma, %s", answer) << trailingComma << QString(answer);
        QTest::addRow("a value that cannot be used, %s", answer) << badValue << QString(answer);
    }
}

void TestSettingsFaults::unusableFileWithoutCopyIsReplacedOnlyWhenAllowed() {
    QFETCH(QByteArray, edited);
    QFETCH(QString, answer);
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(edited));
    const QString backup = QDir(fixture.settingsDir().path()).filePath("Config.cfg.bak");
    QVERIFY(QDir().mkpath(backup));
    TFMain& window = fixture.Open();
    SettingsKeeper& keeper = window.context().settingsKeeper();
    QTRY_COMPARE(Messages(window, "SettingsNoticeMessage").size(), 1);
    Messages(window, "SettingsNoticeMessage").front()->accept();
    QVERIFY(keeper.holdingFile());
    QVERIFY(!keeper.savePending());

    // Not a setting: no question, nothing written.
    QTemporaryDir designs;
    const QString a = WriteDesign(QDir(designs.path()).filePath("a.csd"));
    QVERIFY(window.OpenDesign(a));
    QVERIFY(!keeper.savePending());
    QCOMPARE(Messages(window, "ReplaceSettingsQuestion").size(), 0);
    QCOMPARE(fixture.ReadConfig(), edited);

    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBright"), Qt::LeftButton);
    QCOMPARE(Messages(window, "ReplaceSettingsQuestion").size(), 1);
    QMessageBox* question = Messages(window, "ReplaceSettingsQuestion").front();
    QCOMPARE(question->text(),
             QStringLiteral("The settings file \"") + fixture.configPath() +
                 QStringLiteral("\" could not be used and no copy of it could be kept, so it was "
                                "left as it is. Replace it with the settings now in use? (No: "
                                "your changes last only until the program ends.)"));
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::No));
    QCOMPARE(fixture.ReadConfig(), edited);
    if (answer == QLatin1String("none")) {
        fixture.Close();
        QCOMPARE(fixture.ReadConfig(), edited);
        return;
    }
    question->button(answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)->click();
    // One question only, whatever is changed after it.
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBlue"), Qt::LeftButton);
    QTRY_VERIFY(!keeper.savePending());
    QTRY_COMPARE(Messages(window, "ReplaceSettingsQuestion").size(), 0);
    if (answer == QLatin1String("no")) {
        QVERIFY(keeper.holdingFile());
        fixture.Close();
        QCOMPARE(fixture.ReadConfig(), edited);
        return;
    }
    QVERIFY(!keeper.holdingFile());
    const QByteArray saved = fixture.ReadConfig();
    QVERIFY2(saved.contains(R"("styleLook":"Blue")") &&
                 saved.contains(R"("recentFiles":[")" + a.toUtf8().replace("/", "\\/") + "\"]"),
             saved.constData());
    QVERIFY(QDir(backup).isEmpty());
}

// Another program holds the settings lock (a window of another program saving, as far as this
// one can tell): the save waits for it on a thread of its own while the window goes on
// answering, and writes once the lock is given back.
void TestSettingsFaults::lockHeldByAnotherProgramDoesNotHoldTheWindowUp() {
    WindowFixture fixture;
    QVERIFY(fixture.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture.Open();
    SettingsKeeper& keeper = window.context().settingsKeeper();
    QTRY_VERIFY(!keeper.savePending());
    QLockFile lock(QDir(fixture.settingsDir().path()).filePath("Config.cfg.lock"));
    QVERIFY(lock.tryLock(0));
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBlue"), Qt::LeftButton);
    // The save is under way, waiting for the lock, while this thread, the window's, goes on: a
    // click changes the style at once.
    QTRY_VERIFY(keeper.saving());
    QTest::mouseClick(fixture.Find<QAbstractButton>("rbStyleBright"), Qt::LeftButton);
    QCOMPARE(window.currentStyleBook(), QStringLiteral("StyleBookLight"));
    lock.unlock();
    // The second change follows the first once it is written.
    QTRY_VERIFY_WITH_TIMEOUT(!keeper.savePending(), 10000);
    QVERIFY2(fixture.ReadConfig().contains(R"("styleLook":"Bright")"),
             fixture.ReadConfig().constData());
}

// A title of 3 MiB, in "Config.cfg" or in the design file itself: the recent list keeps its first
// 512 characters, and so does the file the window writes.
void TestSettingsFaults::longRecentTitlesAreCut_data() {
    QTest::addColumn<bool>("inDesign");
    QTest::newRow("in Config.cfg") << false;
    QTest::newRow("in the design file") << true;
}

void TestSettingsFaults::longRecentTitlesAreCut() {
    QFETCH(bool, inDesign);
    WindowFixture fixture;
    QTemporaryDir designs;
    const QString a = QDir(designs.path()).filePath("a.csd");
    cscFile design = testsupport::MakeTwoColorDesign(6, 4);
    design.Title.clear();
    if (inDesign)
        for (int i = 0; i < 2000; ++i) design.Title += "\xC3\xA9";  // "é", one byte in the file
    testsupport::WriteDesignFile(ToFsPath(a), design);
    const QString title =
        inDesign ? QString(2000, QChar(0xE9)) : QString(3 * 1024 * 1024, QLatin1Char('t'));
    const QString json = QString(a).replace(QLatin1Char('/'), QStringLiteral("\\/"));
    QVERIFY(fixture.WriteConfig((R"({"languageCode":"en","recentFiles":[")" + json +
                                 R"("],"recentTitles":[")" + (inDesign ? QString("short") : title) +
                                 R"("]})")
                                    .toUtf8()));
    TFMain& window = fixture.Open();
    if (inDesign) QVERIFY(window.OpenDesign(a));
    const QString kept = title.left(static_cast<qsizetype>(kMaxRecentTitleChars));
    QCOMPARE(window.context().settings().FRecentTitles,
             std::vector<std::string>{kept.toStdString()});
    auto* page = window.findChild<OpenFilePage*>("tabOpenFile");
    QCOMPARE(page->row(0)->nameLine()->text(), QStringLiteral("a.csd / ") + kept);
    fixture.Close();
    const TSettingsCore saved = ReadSettingsFile(ToFsPath(fixture.configPath()), 45000.0);
    QCOMPARE(saved.FRecentTitles, std::vector<std::string>{kept.toStdString()});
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
