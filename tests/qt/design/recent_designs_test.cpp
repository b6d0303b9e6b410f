/*
 * Exercises the recent-designs list kept in TSettingsCore and the helpers around it.
 * PutRecentDesignFirst, RecentDesignAt, DropMissingRecentDesigns and RemoveRecentDesign keep
 * several parallel vectors (path, thumbnail, save date, title, colours, sizes, grid) in step and
 * cap them at twenty. Each thumbnail is a PNG whose name comes from a digest of the design path.
 * Removing an entry also deletes its thumbnail, but only for names of that form inside the
 * thumbnail folder. Further tests cover reading and writing thumbnails, parsing save-date text,
 * and the texts shown for a row and in the footer.
 */
#include "qt/design/recent_designs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <string>

#include "core/settings/date_time.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

using testsupport::AddColor;
using testsupport::MakeEmptyDesign;

// Builds an entry whose fields are all fixed except the path and colour count. The thumbnail is
// derived from the path, the way real entries name theirs, so entries for the same path compare
// equal. The colour count lets a test tell a reopened path from its first entry.
RecentDesign Entry(const std::string& path, std::int32_t colors = 3) {
    RecentDesign e;
    e.path = path;
    e.thumbnail = ThumbnailFileName(QString::fromStdString(path)).toStdString();
    e.saveDate = 45000.5;
    e.title = "Title of " + path;
    e.colors = colors;
    e.width = 10;
    e.height = 20;
    e.grid = 2.5;
    return e;
}

// Creates an empty file, truncating any existing one. ASSERT_TRUE needs a void function; a failure
// here ends only Touch, and the calling test then carries on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(RecentDesigns, ThumbnailNameIsTheMd5OfTheUtf8Path) {
    // The expected names are fixed digests with ".png" appended. The third check shows that a
    // change of letter case alone gives another name.
    EXPECT_EQ(ThumbnailFileName(QStringLiteral("/home/anna/Stickmuster/Ros\u00e9.csd")),
              QStringLiteral("14ae49a6955170020f67d716d5a2477b.png"));
    EXPECT_EQ(ThumbnailFileName(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e.png"));
    EXPECT_NE(ThumbnailFileName(QStringLiteral("C:\\a\\rose.csd")),
              ThumbnailFileName(QStringLiteral("C:\\A\\rose.csd")));
}

struct DateCase {
    const char* name;
    const char* text;
    TDateTime expected;
};

class SaveDates : public ::testing::TestWithParam<DateCase> {};

// Every text that is not a valid day.month.year hour:minute:second reads as 0, the same value as a
// date that is unknown.
TEST_P(SaveDates, Read) { EXPECT_EQ(SaveDateFromText(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Texts, SaveDates,
    ::testing::Values(
        DateCase{"Full", "05.03.2024 14:07:09", EncodeDateTime({2024, 3, 5, 14, 7, 9, 0})},
        DateCase{"ShortFields", "5.3.2024 4:07:09", EncodeDateTime({2024, 3, 5, 4, 7, 9, 0})},
        DateCase{"TheUnknownDateIsZero", "30.12.1899 00:00:00", 0}, DateCase{"Empty", "", 0},
        DateCase{"NoTime", "05.03.2024", 0}, DateCase{"NoSuchDay", "31.02.2024 10:00:00", 0},
        DateCase{"NoSuchHour", "05.03.2024 24:00:00", 0},
        DateCase{"TrailingText", "05.03.2024 14:07:09 x", 0},
        DateCase{"IsoForm", "2024-03-05T14:07:09", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecentDesigns, OpeningTheSamePathAgainMovesItToTheTop) {
    TSettingsCore s;
    // a, then b, then a again (with 7 colours): a is moved rather than duplicated, so the list
    // becomes a, b and a's fields are replaced by the newer entry.
    PutRecentDesignFirst(s, Entry("/d/a.csd"));
    PutRecentDesignFirst(s, Entry("/d/b.csd"));
    PutRecentDesignFirst(s, Entry("/d/a.csd", 7));
    ASSERT_EQ(RecentCount(s), 2);
    EXPECT_EQ(RecentDesignAt(s, 0), Entry("/d/a.csd", 7));
    EXPECT_EQ(RecentDesignAt(s, 1), Entry("/d/b.csd"));
    // Every parallel vector must shrink together with FRecentFiles, otherwise RecentDesignAt would
    // combine fields from different designs.
    for (std::size_t size : {s.FRecentThumbs.size(), s.FRecentSaveDates.size(),
                             s.FRecentTitles.size(), s.FRecentColors.size(), s.FRecentXSizes.size(),
                             s.FRecentYSizes.size(), s.FRecentGridSizes.size()})
        EXPECT_EQ(size, 2u);
}

TEST(RecentDesigns, TwentyOneDesignsLeaveTheTwentyNewest) {
    TSettingsCore s;
    // Inserted /d/0 to /d/20; the newest is first, so after the cap of 20 the oldest, /d/0, is the
    // one dropped.
    for (int i = 0; i < 21; ++i) PutRecentDesignFirst(s, Entry("/d/" + std::to_string(i)));
    ASSERT_EQ(RecentCount(s), 20);
    EXPECT_EQ(s.FRecentFiles.front(), "/d/20");
    EXPECT_EQ(s.FRecentFiles.back(), "/d/1");
    EXPECT_EQ(s.FRecentGridSizes.size(), 20u);
}

TEST(RecentDesigns, LetterCaseMakesTwoEntries) {
    TSettingsCore s;
    // Paths are compared case-sensitively even where they look like Windows paths, so both stay,
    // each with its own thumbnail.
    PutRecentDesignFirst(s, Entry("C:\\a\\rose.csd"));
    PutRecentDesignFirst(s, Entry("C:\\A\\rose.csd"));
    EXPECT_EQ(RecentCount(s), 2);
    EXPECT_NE(s.FRecentThumbs[0], s.FRecentThumbs[1]);
}

TEST(RecentDesigns, MissingFilesAreDroppedWithTheirThumbnails) {
    QTemporaryDir dir;
    const QString thumbs = QDir(dir.path()).filePath("Thumbnails");
    ASSERT_TRUE(QDir().mkpath(thumbs));
    TSettingsCore s;
    // a, b and c are inserted in that order, so the list reads c, b, a, and each has a design file
    // and a thumbnail on disk.
    for (const char* name : {"a.csd", "b.csd", "c.csd"}) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        Touch(path);
        Touch(QDir(thumbs).filePath(ThumbnailFileName(path)));
        PutRecentDesignFirst(s, Entry(path.toStdString()));
    }
    const QString gone = QDir(dir.path()).filePath("b.csd");
    ASSERT_TRUE(QFile::remove(gone));
    // Only b's design is gone, so only b's entry and thumbnail go; the order of the others is
    // kept.
    DropMissingRecentDesigns(s, thumbs);
    ASSERT_EQ(RecentCount(s), 2);
    EXPECT_EQ(s.FRecentFiles[0], QDir(dir.path()).filePath("c.csd").toStdString());
    EXPECT_EQ(s.FRecentFiles[1], QDir(dir.path()).filePath("a.csd").toStdString());
    EXPECT_FALSE(QFile::exists(QDir(thumbs).filePath(ThumbnailFileName(gone))));
    EXPECT_EQ(QDir(thumbs).entryList(QDir::Files).size(), 2);

    // Index 1 is now a. Removing it deletes its thumbnail too, leaving c and one file.
    RemoveRecentDesign(s, thumbs, 1);
    ASSERT_EQ(RecentCount(s), 1);
    EXPECT_EQ(QDir(thumbs).entryList(QDir::Files).size(), 1);
    RemoveRecentDesign(s, thumbs, 1);  // outside: nothing
    RemoveRecentDesign(s, thumbs, -1);
    EXPECT_EQ(RecentCount(s), 1);
}

// Thumbnail names from the settings that are not of the thumbnails' form are never deleted,
// wherever they point: the design gone at start-up and "Remove" alike.
TEST(RecentDesigns, OnlyThumbnailNamesOfOurFormInTheFolderAreDeleted) {
    QTemporaryDir dir;
    const QString thumbs = QDir(dir.path()).filePath("Settings/Thumbnails");
    ASSERT_TRUE(QDir().mkpath(thumbs));
    const QString victim = QDir(dir.path()).filePath("notes.txt");
    // A valid name to compare against: 32 hex digits plus ".png". Truncating it to 32 characters
    // drops the extension, and substr(1) drops one digit.
    const std::string ours = ThumbnailFileName(QStringLiteral("/x/ours.csd")).toStdString();
    const struct {
        const char* name;
        std::string thumbnail;
        bool deleted;
    } cases[] = {
        {"relative path out of the folder", "../../notes.txt", false},
        {"absolute path", victim.toStdString(), false},
        {"upper-case digits", QString::fromStdString(ours).toUpper().toStdString(), false},
        {"no extension", ours.substr(0, 32), false},
        {"a folder before the name", "sub/" + ours, false},
        {"one digit short", ours.substr(1), false},
        {"ours", ours, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsThumbnailName(c.thumbnail), c.deleted);
        // ThumbnailPath gives an empty string for any name that fails IsThumbnailName, so the
        // deleting code has no path to act on.
        EXPECT_EQ(ThumbnailPath(thumbs, c.thumbnail).isEmpty(), !c.deleted);
        // Each name goes through both ways of deleting: a design missing at start-up, and an
        // explicit removal of a design that still exists.
        for (bool designPresent : {false, true}) {
            Touch(victim);
            const QString inFolder = QDir(thumbs).filePath(QString::fromStdString(c.thumbnail));
            // Needed for the "sub/" case, whose file sits in a subfolder of the thumbnail folder.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(inFolder).absolutePath()));
            if (c.thumbnail.front() != '/') Touch(inFolder);
            const QString design = QDir(dir.path()).filePath("design.csd");
            if (designPresent) Touch(design);
            else QFile::remove(design);
            TSettingsCore s;
            RecentDesign entry = Entry(design.toStdString());
            entry.thumbnail = c.thumbnail;
            PutRecentDesignFirst(s, entry);
            if (designPresent) RemoveRecentDesign(s, thumbs, 0);
            else EXPECT_TRUE(DropMissingRecentDesigns(s, thumbs));
            EXPECT_EQ(RecentCount(s), 0);
            EXPECT_TRUE(QFile::exists(victim));
            // A name that passes the check is deleted; a name that fails is left where it lies.
            EXPECT_EQ(QFile::exists(inFolder), !c.deleted);
        }
    }
}

TEST(RecentDesigns, ThumbnailFileIsReadOnlyWhenItIsASmallRegularFile) {
    QTemporaryDir dir;
    // 100 x 80 is the thumbnail size, so this picture reads back without scaling.
    QImage picture(100, 80, QImage::Format_ARGB32);
    picture.fill(0xFF00FF00);
    const QString good = QDir(dir.path()).filePath("good.png");
    ASSERT_TRUE(picture.save(good, "PNG"));
    EXPECT_EQ(ReadThumbnailFile(good).pixel(3, 3), 0xFF00FF00u);

    // A FIFO, a link to a device, a file one byte over kMaxThumbnailFileBytes, an empty path and a
    // folder must each give a null image rather than being read.
    const QString pipe = QDir(dir.path()).filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe), 0600), 0);
    const QString device = QDir(dir.path()).filePath("device.png");
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    const QString large = QDir(dir.path()).filePath("large.png");
    ASSERT_TRUE(QFile::copy(good, large));
    ASSERT_TRUE(QFile::resize(large, kMaxThumbnailFileBytes + 1));
    for (const QString& bad : {QString(), pipe, device, large, dir.path()})
        EXPECT_TRUE(ReadThumbnailFile(bad).isNull()) << bad.toStdString();
}

TEST(RecentDesigns, ThumbnailIs100x80AndWrittenIntoANewFolder) {
    QTemporaryDir dir;
    const QString thumbs = QDir(dir.path()).filePath("Settings/Thumbnails");
    // 160 x 32 scaled to fit 100 x 80 gives a factor of 100 / 160 = 0.625 and a height of 20.
    // Centred, that covers rows 30 to 49, so (50, 40) is red and row 5 is background.
    QImage picture(160, 32, QImage::Format_ARGB32);
    picture.fill(0xFFFF0000);
    const QString name = SaveThumbnail(thumbs, QStringLiteral("/x/rose.csd"), picture);
    EXPECT_EQ(name, ThumbnailFileName(QStringLiteral("/x/rose.csd")));
    const QImage written(QDir(thumbs).filePath(name));
    ASSERT_EQ(written.size(), QSize(100, 80));
    EXPECT_EQ(written.pixel(50, 40), 0xFFFF0000u);
    EXPECT_EQ(written.pixel(50, 5), 0xFF404040u);  // a band above the 100 x 20 picture

    // A design without cells: all dark grey.
    const QImage empty = MakeThumbnail(QImage());
    ASSERT_EQ(empty.size(), QSize(100, 80));
    for (int y = 0; y < 80; y += 13)
        for (int x = 0; x < 100; x += 11) EXPECT_EQ(empty.pixel(x, y), 0xFF404040u);
}

TEST(RecentDesigns, ThumbnailThatCannotBeWrittenThrows) {
    QTemporaryDir dir;
    const QString blocker = QDir(dir.path()).filePath("file");
    // A plain file where the folder's parent should be, so the Thumbnails folder cannot be created
    // and saving has to fail.
    Touch(blocker);
    EXPECT_THROW(SaveThumbnail(QDir(blocker).filePath("Thumbnails"), "/x.csd", QImage()),
                 FileSaveError);
}

TEST(RecentDesigns, EntryOfAnOpenedDesign) {
    // The fixture's version 10 design gives a grid of 2.5, and its save-date text decodes to the
    // expected value.
    cscFile d = MakeEmptyDesign(100, 80, 10);
    d.usedColors = 12;
    d.Title = "Rose";
    const RecentDesign e = RecentDesignFor("/x/rose.csd", "t.png", d);
    EXPECT_EQ(e.path, "/x/rose.csd");
    EXPECT_EQ(e.thumbnail, "t.png");
    EXPECT_EQ(e.saveDate, EncodeDateTime({2026, 12, 11, 9, 30, 0, 0}));
    EXPECT_EQ(e.title, "Rose");
    EXPECT_EQ(e.colors, 12);
    EXPECT_EQ(e.width, 100);
    EXPECT_EQ(e.height, 80);
    EXPECT_EQ(e.grid, 2.5);
    // An unreadable save text gives 0, as in SaveDateFromText, rather than an error.
    d.SaveDateTime = "not a date";
    EXPECT_EQ(RecentDesignFor("/x/rose.csd", "t.png", d).saveDate, 0);
}

TEST(RecentDesigns, RowTexts) {
    RecentDesign e = Entry("/x/y/rose.csd");
    e.title = "Rose";
    e.width = 100;
    e.height = 80;
    e.grid = 2.5;
    e.saveDate = EncodeDateTime({2024, 3, 5, 14, 7, 9, 0});
    EXPECT_EQ(RecentNameText(e), QStringLiteral("rose.csd / Rose"));
    // Millimetres are cells times grid: 100 x 2.5 = 250 and 80 x 2.5 = 200.
    EXPECT_EQ(RecentSizeText(e), QStringLiteral("Size: 100x80px/250x200mm, Grid: 2.5mm"));
    EXPECT_EQ(RecentDateText(e), QStringLiteral("Modified: 05.03.2024 14:07:09"));
    e.title.clear();
    e.grid = 0.3;
    e.width = 7;
    e.saveDate = 0;
    // With no title, the " / " separator is left out as well.
    EXPECT_EQ(RecentNameText(e), QStringLiteral("rose.csd"));
    // The expected 3 mm for 7 x 0.3 = 2.1 mm shows that a part millimetre counts up, while 80 x
    // 0.3 gives 24.
    EXPECT_EQ(RecentSizeText(e), QStringLiteral("Size: 7x80px/3x24mm, Grid: 0.3mm"));
    EXPECT_EQ(RecentDateText(e), QStringLiteral("Modified: unknown"));
    // The translator gets the fixed pieces of text, so "Size:" and the whole unknown-date text are
    // swapped. Anything returned unchanged, such as "Grid:", stays in English.
    const TextTranslator german = [](const QString& text) {
        if (text == QLatin1String("Size:")) return QStringLiteral("Gr\u00f6\u00dfe:");
        if (text == QLatin1String("Modified: unknown"))
            return QStringLiteral("Ge\u00e4ndert: unbekannt");
        return text;
    };
    EXPECT_EQ(RecentSizeText(e, german),
              QStringLiteral("Gr\u00f6\u00dfe: 7x80px/3x24mm, Grid: 0.3mm"));
    EXPECT_EQ(RecentDateText(e, german), QStringLiteral("Ge\u00e4ndert: unbekannt"));
}

TEST(RecentDesigns, FooterText) {
    cscFile d = MakeEmptyDesign(100, 80, 10);
    d.usedColors = 12;
    EXPECT_EQ(DesignFooterText("rose.csd", d),
              QStringLiteral("rose.csd (Colors: 12, Size: 100x80px/250x200mm, Grid: 2.5mm)"));
    cscFile old = MakeEmptyDesign(30, 20, 6);  // no grid before version 7
    old.usedColors = 1;
    // A version 6 design has grid 0, so its millimetre sizes are 0 as well.
    EXPECT_EQ(DesignFooterText("old.pad", old),
              QStringLiteral("old.pad (Colors: 1, Size: 30x20px/0x0mm, Grid: 0mm)"));
}

}  // namespace
}  // namespace loomgate
