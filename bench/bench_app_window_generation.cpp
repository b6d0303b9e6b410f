// The 108-piece benchmark design (500 x 500 cells in the 130 x 180 hoop at 3.00 mm) turned into
// PES files with previews, side by side:
//   WindowRun  the window: "Create PES" pressed on the generation page, the pieces drawn in the
//              preview and the overlay kept up to date, until the page is unlocked again;
//   CliRun     loomgate-cli on the same design file with the same settings file, from the
//              start of the process to its end (it reads the design itself).
// Wall time of each; the window's run is to stay within 1.2 times the CLI's. "view_ms" is the
// time from the end of the window's run (on its thread) until the page has shown its result
// (the table of the 108 pieces, the piece map, the threads of the selected piece) and the
// window is painted: to stay under 100 ms. Both write beside
// their own copy of the design, and the files are compared: "same_files" is 1 when every file
// is byte for byte the same.
//
//   bench_app_window_generation [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/main_window.h"
#include "app/generation/piece_table_model.h"
#include "app/generation/cross_preview_page.h"
#include "qt/util/file_io.h"
#include "support/bench_designs.h"
#include "support/design_writer.h"
#include "support_qt/loopback_services.h"

namespace loomgate {
namespace {

constexpr char kDesignName[] = "bench.csd";

// The two folders with a copy of the design each, and the settings folder both use.
struct Folders {
    QTemporaryDir settings;
    QTemporaryDir window;
    QTemporaryDir cli;
    bool ready = false;
};

Folders& SharedFolders() {
    static Folders folders;
    if (folders.ready) return folders;
    const testsupport::CountedDesign large = testsupport::MakeLargeBenchDesign();
    for (const QTemporaryDir* dir : {&folders.window, &folders.cli}) {
        testsupport::WriteDesignFile(ToFsPath(dir->filePath(QString::fromLatin1(kDesignName))),
                                     large.design);
    }
    // A window writes "Config.cfg" with the settings of a first start; the CLI reads it.
    MainWindowOptions options;
    options.settingsDir = folders.settings.path();
    { TFMain window(options); }
    folders.ready = true;
    return folders;
}

// Removes what earlier runs wrote beside the design.
void ClearOutputs(const QTemporaryDir& dir) {
    QDir folder(dir.path());
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (name != QLatin1String(kDesignName)) folder.remove(name);
    }
}

bool SameFiles(const QTemporaryDir& a, const QTemporaryDir& b, int* files) {
    const QStringList names = QDir(a.path()).entryList(QDir::Files, QDir::Name);
    if (names != QDir(b.path()).entryList(QDir::Files, QDir::Name)) return false;
    *files = static_cast<int>(names.size()) - 1;
    for (const QString& name : names) {
        QFile fa(a.filePath(name));
        QFile fb(b.filePath(name));
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
        if (fa.readAll() != fb.readAll()) return false;
    }
    return true;
}

void WindowRun(benchmark::State& state) {
    Folders& folders = SharedFolders();
    int pieces = 0;
    for (auto _ : state) {
        ClearOutputs(folders.window);
        MainWindowOptions options;
        options.settingsDir = folders.settings.path();
        TFMain window(options);
        window.show();
        if (!window.OpenDesign(folders.window.filePath(QString::fromLatin1(kDesignName)))) {
            state.SkipWithError("the design did not open");
            return;
        }
        window.findChild<QAbstractButton*>(QStringLiteral("btnSaveAsPES"))->click();
        auto* page = window.findChild<CrossPreviewPage*>(QStringLiteral("tabCrossPreview"));
        page->setMessageHandler(
            [&state](const QString& text) { state.SkipWithError(text.toLocal8Bit().constData()); });
        using Clock = std::chrono::steady_clock;
        std::atomic<Clock::rep> ended{0};
        GenerationRunner::Events watch;
        watch.finished = [&ended] { ended = Clock::now().time_since_epoch().count(); };
        page->setRunWatch(watch);
        QApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        window.findChild<QAbstractButton*>(QStringLiteral("btnGenerateStitchPlan"))->click();
        while (page->isRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.repaint();
        const Clock::duration view =
            Clock::now().time_since_epoch() - Clock::duration(ended.load());
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["view_ms"] = std::chrono::duration<double, std::milli>(view).count();
        state.counters["rows"] = page->piecesModel()->rowCount();
        pieces = static_cast<int>(
            QDir(folders.window.path()).entryList({QStringLiteral("*.pes")}).size());
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(WindowRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void CliRun(benchmark::State& state) {
    Folders& folders = SharedFolders();
    int pieces = 0;
    for (auto _ : state) {
        ClearOutputs(folders.cli);
        QProcess cli;
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        cli.start(QStringLiteral(LOOMGATE_CLI_PATH),
                  {QStringLiteral("--config"),
                   QDir(folders.settings.path()).filePath(QStringLiteral("Config.cfg")),
                   QStringLiteral("--format"), QStringLiteral("pes"), QStringLiteral("--quiet"),
                   folders.cli.filePath(QString::fromLatin1(kDesignName))});
        if (!cli.waitForFinished(-1) || cli.exitStatus() != QProcess::NormalExit ||
            cli.exitCode() != 0) {
            state.SkipWithError("loomgate-cli failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        pieces =
            static_cast<int>(QDir(folders.cli.path()).entryList({QStringLiteral("*.pes")}).size());
    }
    state.counters["pieces"] = pieces;
    // Run after WindowRun: both folders hold a whole run.
    int files = 0;
    state.counters["same_files"] = SameFiles(folders.window, folders.cli, &files) ? 1 : 0;
    state.counters["files"] = files;
}
BENCHMARK(CliRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    loomgate::testsupport::KeepServicesOnLoopback();
    QApplication app(argc, argv);
    loomgate::PrepareApplication(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
