/*
 * Tests how thread charts are imported and chosen. ImportThreadChart copies a source file into
 * ThreadChartsDir of the settings folder and returns the file name and the parsed chart.
 * ListThreadCharts lists what was kept there, and LoadChosenThreadChart parses the file named by
 * TSettingsCore::FThreadChart. Each test gets two fresh temporary folders, one for settings and
 * one for source files. Bad contents or names throw ThreadChartError and leave kept files
 * unchanged.
 */
#include "qt/settings/thread_charts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace loomgate {
namespace {

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open is reported and
// nothing is written.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // Returning a marker rather than an empty array makes a missing file show plainly in a failure
    // message.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

class ThreadChartsTest : public ::testing::Test {
  protected:
    // A second call with the same name overwrites the earlier source, which the damaged-import
    // test relies on.
    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(sources_.path()).filePath(name);
        WriteAll(path, bytes);
        return path;
    }
    QTemporaryDir settings_;
    QTemporaryDir sources_;
};

TEST_F(ThreadChartsTest, ImportKeepsTheFileInTheSettingsFolderAndTheSettingsChooseIt) {
    const QByteArray gpl = "GIMP Palette\nName: Polyneon\n240 186 212 Sugar Pink 1624\n";
    const ImportedThreadChart imported =
        ImportThreadChart(settings_.path(), source(QStringLiteral("Polyneon.gpl"), gpl));
    EXPECT_EQ(imported.fileName, QStringLiteral("Polyneon.gpl"));
    EXPECT_EQ(imported.chart.name, "Polyneon");
    EXPECT_EQ(ReadAll(QDir(ThreadChartsDir(settings_.path())).filePath("Polyneon.gpl")), gpl);
    source(QStringLiteral("b.csv"), "A,1,Red,#FF0000\n");
    ImportThreadChart(settings_.path(), QDir(sources_.path()).filePath("b.csv"));
    EXPECT_EQ(ListThreadCharts(settings_.path()),
              (QStringList{QStringLiteral("b.csv"), QStringLiteral("Polyneon.gpl")}));

    TSettingsCore settings;
    // Before any chart name is set, loading yields an empty result rather than throwing.
    EXPECT_FALSE(LoadChosenThreadChart(settings_.path(), settings));
    settings.FThreadChart = "Polyneon.gpl";
    const auto chosen = LoadChosenThreadChart(settings_.path(), settings);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, imported.chart);
}

TEST_F(ThreadChartsTest, DamagedChartIsRefusedAndNothingChanges) {
    const QByteArray good = "A,1,Red,#FF0000\n";
    ImportThreadChart(settings_.path(), source(QStringLiteral("Mine.csv"), good));
    // The same name again, damaged: refused with the line, the kept chart as it was.
    const QString damaged = source(QStringLiteral("Mine.csv"), "A,1,Red,#FF0000\nA,2,Green\n");
    try {
        ImportThreadChart(settings_.path(), damaged);
        FAIL() << "no error";
    } catch (const ThreadChartError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Line 2 of the thread chart \"A,2,Green\": a thread has four fields: brand, "
                  "number, name and colour (#RRGGBB)");
    }
    EXPECT_EQ(ReadAll(QDir(ThreadChartsDir(settings_.path())).filePath("Mine.csv")), good);
    // Good contents under an extension other than .gpl or .csv are still refused, and the listing
    // afterwards shows the file was not copied.
    EXPECT_THROW(ImportThreadChart(settings_.path(), source(QStringLiteral("notes.txt"), good)),
                 ThreadChartError);
    EXPECT_EQ(ListThreadCharts(settings_.path()), QStringList{QStringLiteral("Mine.csv")});
}

TEST_F(ThreadChartsTest, NamesFromTheSettingsFileAreCheckedBeforeAFileIsOpened) {
    // Each of these is refused: parent or sub-folder paths, a bare extension, a trailing newline,
    // another extension, or nothing.
    for (const char* name : {"../Config.cfg", "a/b.gpl", "..", ".gpl", "x.gpl\n", "x.txt", ""})
        EXPECT_FALSE(IsThreadChartFileName(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(IsThreadChartFileName(QStringLiteral("Madeira Polyneon.GPL")));
    TSettingsCore settings;
    settings.FThreadChart = "../Config.cfg";
    EXPECT_THROW(LoadChosenThreadChart(settings_.path(), settings), ThreadChartError);
    // A well-formed name whose file is absent throws, unlike an unset choice.
    settings.FThreadChart = "gone.gpl";
    EXPECT_THROW(LoadChosenThreadChart(settings_.path(), settings), ThreadChartError);
}

}  // namespace
}  // namespace loomgate
