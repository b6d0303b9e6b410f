// The stitcher's thread charts, kept in the settings folder's "Thread Charts": a chart file is
// imported (read, checked, then copied there under its own name) and chosen by that name in the
// settings ("threadChart").
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "core/convert/thread_chart.h"
#include "core/settings/settings_core.h"

namespace loomgate {

inline constexpr char kThreadChartsFolderName[] = "Thread Charts";

// "<settingsDir>/Thread Charts".
QString ThreadChartsDir(const QString& settingsDir);

// Whether `name` can be a chart kept in the folder: a plain file name (no folder, not "." or
// "..", no control characters) ending in ".gpl" or ".csv". Names read from the settings file
// are checked with this before a file is opened.
bool IsThreadChartFileName(const QString& name);

// The charts kept in the folder, by name (letter case ignored).
QStringList ListThreadCharts(const QString& settingsDir);

struct ImportedThreadChart {
    QString fileName;  // in the folder
    ThreadChart chart;
};

// Reads the chart file at `source` and, when it can be used, copies its bytes into the folder
// under its own file name (an older chart of that name is replaced). Throws ThreadChartError
// (the chart's problem, or "Cannot keep the thread chart ...") and then changes nothing.
ImportedThreadChart ImportThreadChart(const QString& settingsDir, const QString& source);

// The chart the settings name, read from the folder; empty when they name none. Throws
// ThreadChartError for a name that is no chart's, or a chart that is missing or damaged.
std::optional<ThreadChart> LoadChosenThreadChart(const QString& settingsDir,
                                                 const TSettingsCore& settings);

}  // namespace loomgate
