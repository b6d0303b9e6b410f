/*
 * Checks the store that keeps the settings as a JSON object in a settings file inside a per-user
 * folder, with a backup path next to it for files it cannot use. SettingsStoreTest gives each test
 * a folder path inside a fresh temporary directory, and StoreWith puts raw bytes into the settings
 * file before load or loadReadOnly reads it, with a current time that the defaults are built from.
 * Load reports a status with a message (created, loaded, empty, partly usable, invalid or folder
 * error); for an unusable file it moves or copies it to the backup path and falls back to
 * DefaultSettings. Saving writes the text WriteSettingsText gives, and saveMerged folds one
 * program's changes into what another has written meanwhile. The free tests cover the start-up
 * messages, the paper size by territory, the folder from the environment and the clock's
 * precision.
 */
#include "qt/settings/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "core/settings/date_time.h"
#include "core/settings/settings_file.h"
#include "qt/util/file_io.h"
#include "support/expect_throw.h"

namespace loomgate {
namespace {

// 2025-01-31 14:05:09.123 plus the constructor's hundred days.
const TDateTime kNow = 45688.0 + 50709123.0 / 86400000.0 + 100.0;

// A missing or unopenable file reads as the marker "<missing>", so it can never pass a check that
// expects an empty file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// ASSERT_* here only return from this helper, so a failed write does not stop the calling test
// unless it checks HasFatalFailure, as the unreadable-file test does.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class SettingsStoreTest : public testing::Test {
  protected:
    // The folder path lies two levels below the temporary directory and is not created here, so
    // each test starts without a settings folder.
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        dir_ = temp_.filePath("Kestrun Media/Loomgate");
    }
    // A store whose file already holds `bytes`.
    SettingsStore StoreWith(const QByteArray& bytes) {
        // Making a store creates no folder (the read-only test finds none afterwards), so the
        // folder is made here before the bytes are written.
        SettingsStore store(dir_);
        EXPECT_TRUE(QDir().mkpath(dir_));
        WriteAll(store.settingsFile(), bytes);
        return store;
    }

    QTemporaryDir temp_;
    QString dir_;
};

TEST_F(SettingsStoreTest, FirstStartCreatesFoldersAndAnEmptyFileThenSavesAllKeys) {
    const SettingsStore store(dir_);
    // With no folder, load makes the folder, the Thumbnails folder and an empty settings file, and
    // returns the defaults for the time given.
    const SettingsLoadResult result = store.load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Created);
    EXPECT_EQ(result.settings, DefaultSettings(kNow));
    EXPECT_TRUE(QFileInfo(store.thumbnailsDir()).isDir());
    EXPECT_EQ(store.thumbnailsDir(), dir_ + "/Thumbnails");
    EXPECT_EQ(store.settingsFile(), dir_ + "/Config.cfg");
    EXPECT_EQ(ReadAll(store.settingsFile()), QByteArray(""));

    // The first save writes every key, exactly as WriteSettingsText renders the defaults.
    store.save(result.settings);
    EXPECT_EQ(ReadAll(store.settingsFile()).toStdString(),
              WriteSettingsText(DefaultSettings(kNow)));
    EXPECT_EQ(QDir(dir_).entryList(QDir::Files),
              QStringList{"Config.cfg"});  // no temporary file left
}

TEST_F(SettingsStoreTest, RoundTripKeepsEveryFieldIncludingNonAsciiPaths) {
    TSettingsCore settings(kNow);
    settings.FLanguageCode = "de";
    settings.FThreadThik = 0.25;
    settings.FStyleLook = "Blue";
    settings.FSmallColorTable = true;
    settings.FAddFrameAround = true;
    settings.FAddFrameDistance = false;
    settings.FMachineFrameSizeX = 200;
    settings.FMaxStitchLengthRho = 7.25;
    // One path has non-ASCII letters and backslashes, the other characters beyond the 16-bit
    // range; the first title holds a quote, a backslash and a newline that must survive escaping.
    settings.FRecentFiles = {
        "C:\\Entw\xC3\xBC"
        "rfe\\r\xC3\xB6se.csd",
        "/home/\xE6\x9D\xB1/\xF0\x9F\x8C\xB9.pad"};
    settings.FRecentThumbs = {"a.png", "b.png"};
    settings.FRecentSaveDates = {45678.5834722222, 0};
    settings.FRecentTitles = {"R\"o\\se\n", ""};
    settings.FRecentColors = {12, 64};
    settings.FRecentXSizes = {40, 500};
    settings.FRecentYSizes = {50, 1};
    settings.FRecentGridSizes = {2.5, 3};

    const SettingsStore store(dir_);
    store.save(settings);
    const QByteArray bytes = ReadAll(store.settingsFile());
    EXPECT_TRUE(bytes.contains("Entw\\u00FCrfe\\\\r\\u00F6se.csd")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\\/home\\/\\u6771\\/\\uD83C\\uDF39.pad")) << bytes.toStdString();

    // The time given only matters for defaults; every key is in the file, so any value reproduces
    // the saved settings.
    const SettingsLoadResult result = store.load(0.0);
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(result.settings, settings);
    EXPECT_EQ(QString::fromStdString(result.settings.FRecentFiles[0]),
              QString::fromUtf8("C:\\Entwürfe\\röse.csd"));
}

TEST_F(SettingsStoreTest, KeyNamesIgnoreCaseAndTheLeadingF) {
    const struct {
        const char* json;
    } cases[] = {
        {R"({"styleLook":"Bright","machineFrameSizeX":200})"},
        {R"({"StyleLook":"Bright","MachineFrameSizeX":200.0})"},
        {R"({"FStyleLook":"Bright","FMachineFrameSizeX":200})"},
        {R"({"fstylelook":"Bright","MACHINEFRAMESIZEX":2e2})"},
    };
    // Keys match whatever their case and with or without a leading F, and 200, 200.0 and 2e2 all
    // read as the same number.
    TSettingsCore expected = DefaultSettings(kNow);
    expected.FStyleLook = "Bright";
    expected.FMachineFrameSizeX = 200.0;
    for (const auto& c : cases) {
        const SettingsLoadResult result = StoreWith(c.json).load(kNow);
        EXPECT_EQ(result.status, SettingsLoadStatus::Loaded) << c.json;
        EXPECT_EQ(result.settings, expected) << c.json;
    }
}

TEST_F(SettingsStoreTest, FileHoldingOnlyStyleLookKeepsAllOtherDefaults) {
    // Keys absent from the file keep DefaultSettings for the given time, and the status is still
    // Loaded.
    const SettingsLoadResult result = StoreWith(R"({"styleLook":"Bright"})").load(kNow);
    TSettingsCore expected = DefaultSettings(kNow);
    expected.FStyleLook = "Bright";
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(result.settings, expected);
}

// The keys added after the first version: a file written before them keeps their defaults, one
// written with them reads them back, and they follow the first version's keys in the file.
TEST_F(SettingsStoreTest, KeysAddedLaterReadTheirDefaultsFromAnOlderFile) {
    const std::string older =
        R"({"languageCode":"de","threadThik":0.3,"widthofCrosses":3.0,"heightofCrosses":3.0,)"
        R"("writeBackStitches":true,"stitchLikeCross":true,"backStitchesAtEnd":true,)"
        R"("styleLook":"Blue","smallColorTable":false,"addFrameAround":true,)"
        R"("addFrameDistance":true,"machineFrameSizeX":130.0,"machineFrameSizeY":180.0,)"
        R"("maxStitchLengthGen":5.7,"maxStitchLengthRho":9.0,"recentFiles":[],"recentThumbs":[],)"
        R"("recentSaveDates":[],"recentTitles":[],"recentColors":[],"recentXSizes":[],)"
        R"("recentYSizes":[],"recentGridSizes":[],)"
        R"("updateCheckerLastDateTimeChecked":"2025-01-31T14:05:09.123Z"})";
    // The older file has none of the later keys, yet loads as Loaded and keeps their defaults,
    // such as a machine speed of 600 and the system's paper size.
    const SettingsLoadResult old = StoreWith(QByteArray::fromStdString(older)).load(kNow);
    ASSERT_EQ(old.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(old.settings.FStyleLook, "Blue");
    EXPECT_TRUE(old.settings.FAddFrameAround);
    EXPECT_FALSE(old.settings.FPecThumbnails);
    EXPECT_FALSE(old.settings.FTieStitches);
    EXPECT_EQ(old.settings.FMachineSpeed, 600);
    EXPECT_EQ(old.settings.FPaperSize, SystemPaperSize());
    EXPECT_FALSE(old.settings.FWriteWorksheet);
    EXPECT_EQ(old.settings.FThreadMatching, ThreadMatching::Document);
    EXPECT_EQ(old.settings.FThreadChart, "");
    EXPECT_EQ(old.settings.FWorksheetPages, WorksheetPages::All);

    TSettingsCore changed = old.settings;
    changed.FPecThumbnails = true;
    changed.FTieStitches = true;
    changed.FMachineSpeed = 850;
    changed.FPaperSize = PaperSize::Letter;
    changed.FWriteWorksheet = true;
    changed.FThreadMatching = ThreadMatching::Perceptual;
    changed.FThreadChart = "Polyneon.gpl";
    changed.FWorksheetPages = WorksheetPages::NoTemplates;
    // The expected text is one contiguous run ending in the closing brace, so it proves the later
    // keys follow updateCheckerLastDateTimeChecked, in this order, and close the object.
    const std::string text = WriteSettingsText(changed);
    EXPECT_NE(text.find(R"("updateCheckerLastDateTimeChecked":"2025-01-31T14:05:09.123Z",)"
                        R"("pecThumbnails":true,"tieStitches":true,"machineSpeed":850,)"
                        R"("paperSize":"Letter","writeWorksheet":true,)"
                        R"("threadMatching":"perceptual","threadChart":"Polyneon.gpl",)"
                        R"("worksheetPages":"noTemplates"})"),
              std::string::npos)
        << text;
    const SettingsLoadResult back = StoreWith(QByteArray::fromStdString(text)).load(kNow);
    ASSERT_EQ(back.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(back.settings, changed);
}

TEST_F(SettingsStoreTest, ReadsTheDateAndToleratesNullsAndUnknownKeys) {
    const SettingsLoadResult result =
        StoreWith(
            R"({"updateCheckerLastDateTimeChecked":"2024-02-29T18:00:00.000Z","languageCode":null,"other":[1]})")
            .load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
    // The ISO text becomes a day count whose fraction is the time of day: 18:00 is 0.75 of a day,
    // hence the .75.
    EXPECT_EQ(result.settings.FUpdateCheckerLastDateTimeChecked, 45351.75);
    // A null value reads as the empty string and the unknown key "other" is skipped, both without
    // lowering the status from Loaded.
    EXPECT_EQ(result.settings.FLanguageCode, "");
}

// Every recent list is fitted to recentFiles, here two entries: longer lists are cut (three save
// dates become two), shorter ones padded with an empty string or 0, and a missing list becomes two
// empty entries.
TEST_F(SettingsStoreTest, RecentListsArePaddedToTheLengthOfTheFiles) {
    const SettingsStore store = StoreWith(
        R"({"recentFiles":["a","b"],"recentThumbs":["a.png"],"recentSaveDates":[0.5,1.5,2.5],)"
        R"("recentColors":[1,2],"recentXSizes":[1,2],"recentYSizes":[3],"recentGridSizes":[1.5]})");
    const SettingsLoadResult result = store.load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
    const TSettingsCore& s = result.settings;
    EXPECT_EQ(s.FRecentFiles, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.FRecentThumbs, (std::vector<std::string>{"a.png", ""}));
    EXPECT_EQ(s.FRecentSaveDates, (std::vector<TDateTime>{0.5, 1.5}));
    EXPECT_EQ(s.FRecentTitles, (std::vector<std::string>{"", ""}));  // missing key
    EXPECT_EQ(s.FRecentColors, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(s.FRecentYSizes, (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(s.FRecentGridSizes, (std::vector<double>{1.5, 0}));
    // Saving writes the fitted lists, the padded double as 0.0.
    store.save(s);
    EXPECT_NE(ReadAll(store.settingsFile())
                  .indexOf(R"("recentFiles":["a","b"],"recentThumbs":["a.png",""],)"
                           R"("recentSaveDates":[0.5,1.5],"recentTitles":["",""],)"
                           R"("recentColors":[1,2],"recentXSizes":[1,2],"recentYSizes":[3,0],)"
                           R"("recentGridSizes":[1.5,0.0],)"),
              -1);
}

TEST_F(SettingsStoreTest, NumberThatIsNotFiniteIsSavedAsZero) {
    const SettingsStore store(dir_);
    // Loading first creates the folder and the empty file, so the save below has somewhere to
    // write.
    TSettingsCore settings = store.load(kNow).settings;
    settings.FRecentFiles = {"rose.csd"};
    settings.FRecentThumbs = {"rose.png"};
    settings.FRecentSaveDates = {45678.5};
    settings.FRecentTitles = {"Rose"};
    settings.FRecentColors = {12};
    settings.FRecentXSizes = {100};
    settings.FRecentYSizes = {80};
    // Infinity and NaN have no JSON form; save writes them as 0, and the file loads again with
    // status Loaded.
    settings.FRecentGridSizes = {std::numeric_limits<double>::infinity()};
    settings.FMachineFrameSizeX = std::nan("");
    ASSERT_NO_THROW(store.save(settings));
    const SettingsLoadResult again = store.load(kNow);
    EXPECT_EQ(again.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(again.settings.FRecentGridSizes, std::vector<double>{0.0});
    EXPECT_EQ(again.settings.FMachineFrameSizeX, 0.0);
    // The title next to the bad number is still read, so the zeros did not cost the rest of the
    // entry.
    EXPECT_EQ(again.settings.FRecentTitles, std::vector<std::string>{"Rose"});
}

TEST_F(SettingsStoreTest, TextEncodings) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Utf8", QByteArray("{\"styleLook\":\"Bl\xC3\xBC\"}")},
        {"Utf8Bom", QByteArray("\xEF\xBB\xBF{\"styleLook\":\"Bl\xC3\xBC\"}")},
        {"Windows1252WithoutBom", QByteArray("{\"styleLook\":\"Bl\xFC\"}")},
        {"Utf16LeBom",
         QByteArray("\xFF\xFE{\0\"\0s\0t\0y\0l\0e\0L\0o\0o\0k\0\"\0:\0\"\0B\0l\0\xFC\0\"\0}\0",
                    40)},
        {"Utf16BeBom",
         QByteArray("\xFE\xFF\0{\0\"\0s\0t\0y\0l\0e\0L\0o\0o\0k\0\"\0:\0\"\0B\0l\0\xFC\0\"\0}",
                    40)},
    };
    // Each encoding, with or without a byte order mark, must give the same UTF-8 text as the first
    // case.
    for (const auto& c : cases) {
        const SettingsLoadResult result = StoreWith(c.bytes).load(kNow);
        EXPECT_EQ(result.status, SettingsLoadStatus::Loaded)
            << c.name << ": " << result.message.toStdString();
        EXPECT_EQ(result.settings.FStyleLook, "Bl\xC3\xBC") << c.name;
    }
    // Bytes that are not UTF-8 are Windows-1252, where 0x80..0x9F are letters and signs
    // (Latin-1 would give control characters).
    const SettingsLoadResult result =
        StoreWith("{\"recentTitles\":[\"\x80 \x9F\x8A\x93\xE9\x94\"],\"recentFiles\":[\"a\"]}")
            .load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded) << result.message.toStdString();
    EXPECT_EQ(
        result.settings.FRecentTitles,
        std::vector<std::string>{"\xE2\x82\xAC \xC5\xB8\xC5\xA0\xE2\x80\x9C\xC3\xA9\xE2\x80\x9D"});
}

TEST_F(SettingsStoreTest, BrokenFileIsKeptAsBackupEmptiedAndDefaultsTakeOver) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"Truncated", R"({"recentFiles":["C:\\a.csd")", "The settings file is not valid JSON"},
        {"Array", "[1,2]", "The settings file does not hold a JSON object"},
        // Older JSON readers refuse a bare string as a document, newer ones read it as a
        // non-object.
        {"String", "\"Dark\"", "The settings file "},
        {"Binary", QByteArray("\x00\x01\xFF\xFE\x02", 5), "The settings file is not valid JSON"},
    };
    // Truncated JSON, a non-object document and bytes that are not text all count as invalid: the
    // original bytes go to the backup file, the settings file is emptied and the defaults are
    // returned.
    for (const auto& c : cases) {
        const SettingsStore store = StoreWith(c.bytes);
        // The cases share one folder, so the previous case's backup is removed first; otherwise
        // the check of its bytes could pass on stale content.
        QFile::remove(store.backupFile());
        const SettingsLoadResult result = store.load(kNow);
        EXPECT_EQ(result.status, SettingsLoadStatus::Invalid) << c.name;
        EXPECT_EQ(result.settings, DefaultSettings(kNow)) << c.name;
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8(c.message)))
            << c.name << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.endsWith("It was kept as \"" + store.backupFile() +
                                            "\"; the default settings are used."))
            << result.message.toStdString();
        EXPECT_EQ(ReadAll(store.backupFile()), c.bytes) << c.name;
        EXPECT_EQ(ReadAll(store.settingsFile()), QByteArray("")) << c.name;
    }
}

TEST_F(SettingsStoreTest, EmptyFileUsesDefaultsWithoutBackup) {
    // Whitespace alone counts as empty too: status Empty, the defaults, no backup made and the
    // file left as it was.
    for (const QByteArray& bytes : {QByteArray(""), QByteArray(" \r\n")}) {
        const SettingsStore store = StoreWith(bytes);
        const SettingsLoadResult result = store.load(kNow);
        EXPECT_EQ(result.status, SettingsLoadStatus::Empty);
        EXPECT_EQ(result.settings, DefaultSettings(kNow));
        EXPECT_FALSE(QFile::exists(store.backupFile()));
        EXPECT_EQ(ReadAll(store.settingsFile()), QByteArray(""));
    }
}

// A settings file that cannot be read at all, made in ways that also stop a program running as
// root: a folder in its place, and a link to a file whose reading fails with an I/O error.
struct UnreadableCase {
    const char* name;
    // Builds the obstacle at the settings file's path.
    std::function<void(const QString& path)> make;
    // Tells whether the backup path now holds that same obstacle, which shows it was moved there
    // rather than copied or recreated.
    std::function<bool(const QString& path)> isTheMovedFile;
};

// Gives Google Test the case's name to print for a parameter, instead of a dump of the struct's
// bytes.
void PrintTo(const UnreadableCase& kind, std::ostream* os) { *os << kind.name; }

// The second parameter: whether an older backup file is there to be replaced.
class UnreadableSettingsTest
    : public SettingsStoreTest,
      public testing::WithParamInterface<std::tuple<UnreadableCase, bool>> {};

TEST_P(UnreadableSettingsTest, IsMovedAsideAndTheDefaultsTakeOver) {
    const auto& [kind, olderBackup] = GetParam();
    const SettingsStore store(dir_);
    ASSERT_TRUE(QDir().mkpath(dir_));
    // The older backup sits at the path the move has to replace.
    if (olderBackup) WriteAll(store.backupFile(), "an older backup");
    kind.make(store.settingsFile());
    // ASSERT and GTEST_SKIP inside make only leave the lambda, so the test checks for them here
    // before loading.
    if (HasFatalFailure() || IsSkipped()) return;

    const SettingsLoadResult result = store.load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Invalid);
    EXPECT_EQ(result.settings, DefaultSettings(kNow));
    EXPECT_TRUE(result.message.startsWith("The settings file cannot be read: "))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith("It was kept as \"" + store.backupFile() +
                                        "\"; the default settings are used."))
        << result.message.toStdString();
    EXPECT_TRUE(kind.isTheMovedFile(store.backupFile()));
    // An empty regular file now stands at the settings path, which is what lets the later save
    // succeed.
    EXPECT_TRUE(QFileInfo(store.settingsFile()).isFile());
    EXPECT_EQ(ReadAll(store.settingsFile()), QByteArray(""));

    // The save at shutdown now succeeds.
    ASSERT_NO_THROW(store.save(TSettingsCore(kNow)));
    EXPECT_EQ(ReadAll(store.settingsFile()).toStdString(),
              WriteSettingsText(DefaultSettings(kNow)));
}

// Combine yields four tests, each obstacle with and without an older backup; the generator names
// them such as FolderInItsPlace_NoOlderBackup, since Google Test names take only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettingsTest,
    testing::Combine(testing::Values(UnreadableCase{"FolderInItsPlace",
                                                    [](const QString& path) {
                                                        ASSERT_TRUE(QDir().mkpath(path));
                                                        WriteAll(path + "/inside.txt", "kept");
                                                    },
                                                    [](const QString& moved) {
                                                        return QFileInfo(moved).isDir() &&
                                                               ReadAll(moved + "/inside.txt") ==
                                                                   "kept";
                                                    }},
                                     UnreadableCase{"ReadError",
                                                    [](const QString& path) {
                                                        // Reading a process's memory from address 0
                                                        // fails with EIO.
                                                        if (!QFileInfo::exists("/proc/self/mem"))
                                                            GTEST_SKIP() << "no /proc";
                                                        ASSERT_TRUE(
                                                            QFile::link("/proc/self/mem", path));
                                                    },
                                                    [](const QString& moved) {
                                                        return QFileInfo(moved).symLinkTarget() ==
                                                               "/proc/self/mem";
                                                    }}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<UnreadableCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_OverOlderBackup" : "_NoOlderBackup");
    });

TEST_F(SettingsStoreTest, FolderThatCannotBeCreatedGivesTheStartUpMessage) {
    WriteAll(temp_.filePath("plain-file"), "x");
    // The parent is a plain file, so making the folder fails with ENOTDIR, whose number appears in
    // the message; saving to the same folder throws SettingsError.
    const QString folder = temp_.filePath("plain-file/Loomgate");
    const SettingsLoadResult result = SettingsStore(folder).load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::FolderError);
    EXPECT_EQ(result.message.toStdString(),
              ("Can not create folder: \n" + folder + "\nError: " + QString::number(ENOTDIR) +
               "\n Application will be closed.")
                  .toStdString());
    EXPECT_THROW(SettingsStore(folder).save(TSettingsCore(kNow)), SettingsError);
}

// Only the settings folder has to be made: a file where "Thumbnails" would be leaves the
// designs without thumbnails, and the settings are read as ever.
TEST_F(SettingsStoreTest, ThumbnailsFolderThatCannotBeMadeIsNoStartUpFailure) {
    const SettingsStore store = StoreWith(R"({"styleLook":"Blue"})");
    WriteAll(store.thumbnailsDir(), "x");
    const SettingsLoadResult result = store.load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(result.settings.FStyleLook, "Blue");
    EXPECT_EQ(ReadAll(store.thumbnailsDir()), "x");
}

// A file that cannot be used (not at all, or not every value of it) and no copy of it possible:
// it is left byte for byte, and the result says so.
TEST_F(SettingsStoreTest, UnusableFileWithoutCopyIsLeftAsItIs) {
    // The first text has a trailing comma and is not JSON, the second is valid but has a
    // fractional whole number; with no copy possible, neither file is touched.
    for (const QByteArray& bytes :
         {QByteArray(R"({"styleLook":"Blue",})"), QByteArray(R"({"recentColors":[1.5]})")}) {
        SCOPED_TRACE(bytes.toStdString());
        const SettingsStore store = StoreWith(bytes);
        // A folder at the backup path makes the copy impossible.
        ASSERT_TRUE(QDir().mkpath(store.backupFile()));
        const SettingsLoadResult result = store.load(kNow);
        EXPECT_TRUE(result.leftAsItIs);
        EXPECT_TRUE(result.message.contains("No copy can be kept")) << result.message.toStdString();
        EXPECT_EQ(ReadAll(store.settingsFile()), bytes);
        // Once the folder is gone, loading again makes a backup file, which is removed so the next
        // case starts without one.
        ASSERT_TRUE(QDir(store.backupFile()).removeRecursively());
        // With a copy, nothing is held back.
        EXPECT_FALSE(store.load(kNow).leftAsItIs);
        ASSERT_TRUE(QFile::remove(store.backupFile()));
    }
}

TEST(SettingsStartUpMessages, ExactTextsAndWhatIsTranslated) {
    // Wraps every translated piece in angle brackets to show which parts go through the
    // translator: in the file message the closing sentence stays untranslated, unlike in the
    // folder message.
    const TextTranslator shout = [](const QString& s) { return "<" + s + ">"; };
    EXPECT_EQ(CannotCreateFolderMessage("/x/y", 13).toStdString(),
              "Can not create folder: \n/x/y\nError: 13\n Application will be closed.");
    EXPECT_EQ(CannotCreateFolderMessage("/x/y", 13, shout).toStdString(),
              "<Can not create folder:> \n/x/y\nError: 13\n <Application will be closed.>");
    EXPECT_EQ(CannotCreateFileMessage("/x/Config.cfg", 5).toStdString(),
              "Can not create File: \n/x/Config.cfg\nError: 5\n Application will be closed.");
    EXPECT_EQ(CannotCreateFileMessage("/x/Config.cfg", 5, shout).toStdString(),
              "<Can not create File:> \n/x/Config.cfg\nError: 5\n Application will be closed.");
}

// The worksheet's paper follows the country: Letter in the United States and Canada only.
TEST(SettingsPaper, LetterInTheUnitedStatesAndCanadaElseA4) {
    const struct {
        QLocale::Territory territory;
        PaperSize paper;
    } cases[] = {
        {QLocale::UnitedStates, PaperSize::Letter}, {QLocale::Canada, PaperSize::Letter},
        {QLocale::Germany, PaperSize::A4},          {QLocale::UnitedKingdom, PaperSize::A4},
        {QLocale::Mexico, PaperSize::A4},           {QLocale::AnyTerritory, PaperSize::A4}};
    for (const auto& c : cases) {
        EXPECT_EQ(PaperSizeForTerritory(c.territory), c.paper)
            << QLocale::territoryToString(c.territory).toStdString();
    }
    // The default follows the system locale, whatever it is on the test machine.
    EXPECT_EQ(DefaultSettings(kNow).FPaperSize, SystemPaperSize());
}

TEST(SettingsFolder, EnvironmentOverridesThePerUserFolder) {
    const QByteArray saved = qgetenv(kSettingsDirEnvironmentVariable);
    qunsetenv(kSettingsDirEnvironmentVariable);
    EXPECT_TRUE(DefaultSettingsDir().endsWith("/Kestrun Media/Loomgate"))
        << DefaultSettingsDir().toStdString();
    qputenv(kSettingsDirEnvironmentVariable, "/tmp/elsewhere");
    EXPECT_EQ(DefaultSettingsDir(), "/tmp/elsewhere");
    EXPECT_EQ(SettingsStore().settingsFile(), "/tmp/elsewhere/Config.cfg");
    // A variable that was not set is unset again rather than set to an empty value.
    if (saved.isNull()) qunsetenv(kSettingsDirEnvironmentVariable);
    else qputenv(kSettingsDirEnvironmentVariable, saved);
}

TEST(SettingsClock, CurrentLocalDateTimeIsToTheMillisecond) {
    const TDateTime now = CurrentLocalDateTime();
    EXPECT_GT(now, 45658.0);  // after 2025-01-01
    // Formatting to ISO text and parsing back gives the identical double only if the clock carries
    // nothing finer than the text's milliseconds.
    EXPECT_EQ(ParseIsoDateTime(FormatIsoDateTime(now)), now);
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

// Reading without writing: what loomgate-cli uses, since it never saves the settings.
TEST_F(SettingsStoreTest, ReadOnlyLoadingCreatesAndChangesNothing) {
    const struct {
        const char* name;
        std::optional<QByteArray> file;  // none: no Config.cfg
        SettingsLoadStatus status;
        double hoopWidth;
        const char* messageStart;
    } cases[] = {
        {"no file", std::nullopt, SettingsLoadStatus::Created, 130.0, ""},
        {"empty file", QByteArray(" \r\n"), SettingsLoadStatus::Loaded, 130.0, ""},
        {"settings", QByteArray(R"({"MachineFrameSizeX":200})"), SettingsLoadStatus::Loaded, 200.0,
         ""},
        {"not JSON", QByteArray("{broken"), SettingsLoadStatus::Invalid, 130.0,
         "The settings file is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty temporary directory, since an earlier case may have made
        // the folder.
        QDir(temp_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(temp_.path()));
        const SettingsStore store(dir_);
        if (c.file) {
            ASSERT_TRUE(QDir().mkpath(dir_));
            WriteAll(store.settingsFile(), *c.file);
        }
        const SettingsLoadResult result = store.loadReadOnly(kNow);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.settings.FMachineFrameSizeX, c.hoopWidth);
        // rfind with position 0 matches only at the start, so this is a starts-with test; an empty
        // expected start always matches.
        EXPECT_EQ(result.message.toStdString().rfind(c.messageStart, 0), 0u)
            << result.message.toStdString();
        if (c.file) {
            EXPECT_EQ(ReadAll(store.settingsFile()), *c.file);
            // Nothing is added beside the file: even the invalid one keeps its bytes, with no
            // backup and no Thumbnails folder.
            EXPECT_EQ(QDir(dir_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList{"Config.cfg"});
        } else {
            EXPECT_FALSE(QFileInfo::exists(dir_));
        }
    }
}

TEST_F(SettingsStoreTest, ReadingAGivenFileReportsWhyItCannot) {
    const std::filesystem::path missing = ToFsPath(temp_.filePath("missing.cfg"));
    // Reading a named file throws SettingsError with the path and the system's error text.
    EXPECT_THROW_MESSAGE(
        ReadSettingsFile(missing, kNow), SettingsError,
        "Cannot read the settings file " + missing.string() + ": No such file or directory");
    // The given file uses the F-prefixed key name and a value of 0, which is read as it stands.
    WriteAll(temp_.filePath("given.cfg"), R"({"FMaxStitchLengthGen":0})");
    EXPECT_EQ(ReadSettingsFile(ToFsPath(temp_.filePath("given.cfg")), kNow).FMaxStitchLengthGen,
              0.0);
}

// A value of the wrong type or range is dropped alone: the other three keys are read, the status
// is PartlyUsable and the message names the key and its problem.
TEST_F(SettingsStoreTest, AValueThatCannotBeUsedCostsOnlyItself) {
    const char* kKept = R"("styleLook":"Blue","machineFrameSizeX":130.7,"recentFiles":["a.csd"])";
    const struct {
        const char* name;
        const char* value;  // one more member of the file
        const char* problem;
    } cases[] = {
        {"WrongStringType", R"("languageCode":5)",
         "Settings value \"languageCode\" is not a string"},
        {"WrongBoolType", R"("addFrameAround":"yes")",
         "Settings value \"addFrameAround\" is not true or false"},
        {"FractionalInteger", R"("recentColors":[1.5])",
         "Settings value \"recentColors\" is not a whole number"},
        {"IntegerOutOfRange", R"("recentXSizes":[2147483648])",
         "Settings value \"recentXSizes\" is not a whole number"},
        {"NotAList", R"("recentThumbs":"a.png")", "Settings value \"recentThumbs\" is not a list"},
        {"BadDate", R"("updateCheckerLastDateTimeChecked":"yesterday")",
         "Settings value \"updateCheckerLastDateTimeChecked\" is not a date and time"},
        // Day counts whose year the saved date text can not hold (found by fuzzing: such a file
        // loaded, but its saved text did not load again).
        {"DateAfterYear9999", R"("updateCheckerLastDateTimeChecked":21474836471)",
         "Settings value \"updateCheckerLastDateTimeChecked\" is not a date and time"},
        {"DateBeforeYear0", R"("updateCheckerLastDateTimeChecked":-694000)",
         "Settings value \"updateCheckerLastDateTimeChecked\" is not a date and time"},
        {"UnknownPaper", R"("paperSize":"A5")",
         "Settings value \"paperSize\" is not \"A4\" or \"Letter\""},
        {"PaperNotAText", R"("paperSize":4)",
         "Settings value \"paperSize\" is not \"A4\" or \"Letter\""},
        {"WorksheetSwitchNotABool", R"("writeWorksheet":1)",
         "Settings value \"writeWorksheet\" is not true or false"},
        {"UnknownThreadMatching", R"("threadMatching":"nearest")",
         "Settings value \"threadMatching\" is not \"document\" or \"perceptual\""},
        {"ThreadChartNotAText", R"("threadChart":["a.gpl"])",
         "Settings value \"threadChart\" is not a string"},
        {"UnknownWorksheetPages", R"("worksheetPages":"no-templates")",
         "Settings value \"worksheetPages\" is not \"all\", \"noTemplates\" or \"templatesOnly\""},
        {"WorksheetPagesNotAText", R"("worksheetPages":false)",
         "Settings value \"worksheetPages\" is not \"all\", \"noTemplates\" or \"templatesOnly\""},
    };
    TSettingsCore expected = DefaultSettings(kNow);
    expected.FStyleLook = "Blue";
    expected.FMachineFrameSizeX = 130.7;
    expected.FRecentFiles = {"a.csd"};
    // Fitting pads the other recent lists to the one recent file, as load does.
    FitRecentListsToRecentFiles(expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray("{") + kKept + "," + c.value + "}";
        const SettingsStore store = StoreWith(bytes);
        // The cases share one folder, so an earlier case's backup is removed before this one makes
        // its own copy.
        QFile::remove(store.backupFile());
        const SettingsLoadResult result = store.load(kNow);
        EXPECT_EQ(result.status, SettingsLoadStatus::PartlyUsable);
        EXPECT_EQ(result.settings, expected);
        // The message is a fixed heading, one line for the problem, then the kept-as text with the
        // backup path in quotes.
        EXPECT_EQ(result.message.toStdString(), std::string(kUnusableSettingsValuesText) + "\n" +
                                                    c.problem + "\n" + kSettingsKeptAsText + " \"" +
                                                    store.backupFile().toStdString() + "\"");
        // The file stays until the next save; the copy keeps what it held.
        EXPECT_EQ(ReadAll(store.settingsFile()), bytes);
        EXPECT_EQ(ReadAll(store.backupFile()), bytes);
    }
}

TEST_F(SettingsStoreTest, OnlyARegularFileOfASettingsFilesSizeIsRead) {
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
    } cases[] = {
        {"NamedPipe",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); },
         "not a regular file"},
        {"EndlessDevice", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         "not a regular file"},
        {"TooLarge",
         [](const QString& path) {
             WriteAll(path, "{}");
             // One byte over the limit of 4194304 bytes; resize pads the two-byte file with zero
             // bytes.
             ASSERT_TRUE(QFile::resize(path, kMaxSettingsFileBytes + 1));
         },
         "larger than 4194304 bytes"},
    };
    // A named pipe or a link to an endless device is refused as not a regular file, and the
    // oversized file by its size; each is moved aside and the defaults are used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_));
        const SettingsStore store(dir_);
        c.make(store.settingsFile());
        const SettingsLoadResult result = store.load(kNow);
        EXPECT_EQ(result.status, SettingsLoadStatus::Invalid);
        EXPECT_EQ(result.settings, DefaultSettings(kNow));
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("The settings file cannot be read: ") +
                                              c.reason))
            << result.message.toStdString();
        // Moved aside (not followed), an empty regular file in its place.
        EXPECT_TRUE(QFileInfo(store.backupFile()).exists() ||
                    QFileInfo(store.backupFile()).isSymLink());
        EXPECT_TRUE(QFileInfo(store.settingsFile()).isFile());
        EXPECT_FALSE(QFileInfo(store.settingsFile()).isSymLink());
        // The moved obstacle is refused by ReadSettingsFile too.
        EXPECT_THROW(ReadSettingsFile(ToFsPath(store.backupFile()), kNow), SettingsError);
    }
}

TEST_F(SettingsStoreTest, RecentListIsCappedWhenRead) {
    QByteArray files = "[";
    for (int i = 0; i < 10000; ++i)
        files += (i ? ",\"/d/" : "\"/d/") + QByteArray::number(i) + "\"";
    files += "]";
    const SettingsLoadResult result =
        StoreWith("{\"recentFiles\":" + files + ",\"recentTitles\":[\"t\"]}").load(kNow);
    EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
    ASSERT_EQ(result.settings.FRecentFiles.size(), static_cast<std::size_t>(kMaxRecentDesigns));
    // Ten thousand files are cut to kMaxRecentDesigns and the first ones are kept: the last kept
    // entry is /d/19, the twentieth, and the one title is padded to the same length.
    EXPECT_EQ(result.settings.FRecentFiles.back(), "/d/19");
    EXPECT_EQ(result.settings.FRecentTitles.size(), static_cast<std::size_t>(kMaxRecentDesigns));
    EXPECT_EQ(result.settings.FRecentTitles.front(), "t");
}

TEST_F(SettingsStoreTest, MergedSaveKeepsWhatAnotherProgramWrote) {
    const SettingsStore store =
        StoreWith(R"({"styleLook":"Dark","machineFrameSizeX":130.7,"recentFiles":["/d/a.csd"]})");
    const TSettingsCore base = store.load(kNow).settings;
    // Another program saves its own change and a design of its own meanwhile.
    TSettingsCore other = base;
    other.FSmallColorTable = true;
    other.FRecentFiles.insert(other.FRecentFiles.begin(), "/d/other.csd");
    FitRecentListsToRecentFiles(other);
    store.save(other);

    TSettingsCore mine = base;
    mine.FStyleLook = "Blue";
    mine.FRecentFiles.insert(mine.FRecentFiles.begin(), "/d/mine.csd");
    FitRecentListsToRecentFiles(mine);
    // saveMerged(mine, base, now) writes only what mine changed against base on top of what the
    // file holds now: the other program's colour-table switch stays, mine's style wins, and the
    // frame size neither changed stays.
    const TSettingsCore written = store.saveMerged(mine, base, kNow);
    const TSettingsCore read = store.load(kNow).settings;
    // The returned settings are exactly what a later load reads.
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.FStyleLook, "Blue");
    EXPECT_TRUE(read.FSmallColorTable);
    EXPECT_EQ(read.FMachineFrameSizeX, 130.7);
    // Recent files merge as mine's new entry, then the other program's, then the entries both
    // started from.
    EXPECT_EQ(read.FRecentFiles,
              (std::vector<std::string>{"/d/mine.csd", "/d/other.csd", "/d/a.csd"}));
    // No lock file remains after the merged save.
    EXPECT_FALSE(QFileInfo::exists(store.lockFile()));
}

}  // namespace
}  // namespace loomgate
