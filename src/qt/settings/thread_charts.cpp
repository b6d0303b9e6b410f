/*
 * Manages chart files in the "Thread Charts" subfolder of the settings folder.
 * IsThreadChartFileName is the one name rule for listing, importing and loading, so only plain
 * names with a chart ending are ever joined to the folder path. Importing reads the source with a
 * size limit and parses it before the folder is made or written to, so a chart that cannot be used
 * leaves the folder untouched. The bytes then go in atomically under the source's own file name.
 */
#include "qt/settings/thread_charts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "core/util/atomic_file.h"
#include "core/util/file_names.h"
#include "core/util/file_save_error.h"
#include "core/util/regular_file.h"
#include "qt/util/file_io.h"

namespace loomgate {

QString ThreadChartsDir(const QString& settingsDir) {
    return QDir(settingsDir).filePath(QString::fromLatin1(kThreadChartsFolderName));
}

bool IsThreadChartFileName(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 32 || c.unicode() == 127)
            return false;
    // The length test needs at least one character before the four-character ending, so ".gpl"
    // alone is refused.
    return ThreadChartFormOf(name.toStdString()).has_value() && name.size() > 4;
}

QStringList ListThreadCharts(const QString& settingsDir) {
    QStringList names;
    const QDir folder(ThreadChartsDir(settingsDir));
    // Entries whose names the rule refuses, such as files with other endings, are skipped; the
    // order is by name with letter case ignored.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (IsThreadChartFileName(entry.fileName())) names << entry.fileName();
    return names;
}

ImportedThreadChart ImportThreadChart(const QString& settingsDir, const QString& source) {
    const QString fileName = QFileInfo(source).fileName();
    if (!IsThreadChartFileName(fileName))
        throw ThreadChartError("A thread chart is a GIMP palette (.gpl) or a CSV file (.csv): " +
                               fileName.toStdString());
    // A failed read and a file over kMaxThreadChartBytes both end here, with the reason taken from
    // the read result.
    const ReadFileResult read = ReadRegularFile(ToFsPath(source), kMaxThreadChartBytes);
    if (read.error || read.tooLarge)
        throw ThreadChartError("Cannot read the thread chart " + source.toStdString() + ": " +
                               read.reason());
    const std::string_view bytes(reinterpret_cast<const char*>(read.bytes.data()),
                                 read.bytes.size());
    ImportedThreadChart imported{fileName,
                                 ParseThreadChart(bytes, *ThreadChartFormOf(fileName.toStdString()),
                                                  fileName.toStdString())};
    const QString folder = ThreadChartsDir(settingsDir);
    const FolderResult made = CreateFolderWithParents(folder);
    if (!made.ok())
        throw ThreadChartError("Cannot keep the thread chart in " + folder.toStdString() + ": " +
                               made.message.toStdString());
    // Importing the kept file itself again changes nothing.
    const QString target = QDir(folder).filePath(fileName);
    // A target that does not exist yet has an empty canonical path, so it never matches the
    // readable source and the copy is written. Links are resolved, so a source that reaches the
    // kept file by another path is not copied onto itself.
    if (QFileInfo(target).canonicalFilePath() != QFileInfo(source).canonicalFilePath()) {
        try {
            SaveFileAtomically(ToFsPath(target), bytes);
        } catch (const FileSaveError& e) {
            throw ThreadChartError(std::string("Cannot keep the thread chart: ") + e.what());
        }
    }
    return imported;
}

std::optional<ThreadChart> LoadChosenThreadChart(const QString& settingsDir,
                                                 const TSettingsCore& settings) {
    if (settings.FThreadChart.empty()) return std::nullopt;
    const QString name = QString::fromStdString(settings.FThreadChart);
    // The stored name is checked again here, so a settings file naming a path such as "../x.gpl"
    // is refused before any file is opened.
    if (!IsThreadChartFileName(name))
        throw ThreadChartError("No thread chart of that name: " + settings.FThreadChart);
    return ReadThreadChart(PathText(ToFsPath(QDir(ThreadChartsDir(settingsDir)).filePath(name))));
}

}  // namespace loomgate
