// The gallery: draws the window offscreen, with a fresh settings folder, on every page in each
// style and each shipped language, with the open dialog and a message box over it, and saves one
// PNG per view into the folder named on the command line. For looking at; the window tests
// measure the dialogs' contrast on the same pictures (dialog_pictures.h).
//
//   loomgate_gallery OUTPUT_FOLDER [--results-only | --generation-only]
//
// --results-only draws only the generation page's result view after its two runs;
// --generation-only only the generation page before, during and after a run of twelve pieces, in
// each style, in English and German, in the windows of a 1400 x 800 and a 1024 x 600 screen.
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "app/app_context.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/generation/cross_preview_page.h"
#include "app/pages/language_page.h"
#include "app/pages/settings_page.h"
#include "app/shadow_frame.h"
#include "app/translate_ui.h"
#include "app/generation/stitch_preview_view.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support_qt/loopback_services.h"
#include "../dialog_pictures.h"
#include "../window_fixture.h"

using namespace loomgate;

namespace {

struct Style {
    const char* radio;
    const char* name;
};
constexpr Style kStyles[] = {
    {"rbStyleDark", "dark"}, {"rbStyleBlue", "blue"}, {"rbStyleBright", "bright"}};

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

bool Save(QWidget& window, const QDir& out, const QString& name, int& count) {
    Settle();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
        return false;
    }
    ++count;
    return true;
}

// The generation page for the flower design (or `shown`): prepared, during the run (held after
// the third colour of the last piece, with the overlay and the picture drawn so far) and after it.
bool GenerationPictures(TFMain& window, const QDir& out, const QString& prefix, int& count,
                        const cscFile& shown = testsupport::MakeFlowerDesign()) {
    QTemporaryDir designDir;
    if (!designDir.isValid()) return false;
    const QString design = designDir.filePath(QStringLiteral("flower.csd"));
    testsupport::WriteDesignFile(ToFsPath(design), shown, testsupport::MakeFlowerExtras());
    if (!window.OpenDesign(design)) return false;
    window.findChild<QAbstractButton*>(QStringLiteral("btnSaveAsPES"))->click();
    auto* page = window.findChild<CrossPreviewPage*>(QStringLiteral("tabCrossPreview"));
    bool ok = Save(window, out, prefix + QStringLiteral("generation_before"), count);
    // "More formats" with its menu open: the menu is a window of its own, drawn into the page's
    // picture where it opens.
    auto* more = window.findChild<QPushButton*>(QStringLiteral("btnGenerateMoreFormats"));
    if (more == nullptr || more->menu() == nullptr) return false;
    more->menu()->popup(more->mapToGlobal(QPoint(0, more->height())));
    Settle();
    QImage withMenu = window.grab().toImage();
    {
        QPainter painter(&withMenu);
        const QPoint at = window.mapFromGlobal(more->mapToGlobal(QPoint(0, more->height())));
        painter.drawPixmap(at * withMenu.devicePixelRatio(), more->menu()->grab());
    }
    more->menu()->hide();
    const QString menuPath = out.filePath(prefix + QStringLiteral("generation_more_formats.png"));
    ok &= withMenu.save(menuPath);
    ++count;

    QSemaphore release;
    std::atomic<bool> held{false};
    std::atomic<bool> lastPiece{false};
    std::atomic<int> reports{0};
    GenerationRunner::Events watch;
    watch.hooks.pieceStarted = [&](int k, int total) { lastPiece = k == total - 1; };
    watch.hooks.progress = [&](int) {
        if (lastPiece && ++reports == 3 && !held.exchange(true)) release.acquire();
    };
    watch.previewInterval = std::chrono::milliseconds(0);
    page->setRunWatch(watch);
    window.findChild<QAbstractButton*>(QStringLiteral("btnGenerateStitchPlan"))->click();
    while (!held && page->isRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ok &= Save(window, out, prefix + QStringLiteral("generation_during"), count);
    release.release();
    while (page->isRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ok &= Save(window, out, prefix + QStringLiteral("generation_after"), count);
    page->setRunWatch({});
    return ok;
}

// The result view after a run of one piece (a design of 40 x 50 cells) and of twelve (150 x 150
// cells), both at 3.0 mm, in each style and in German and French, at both window sizes. One
// run per design; the result stays while the style and the language change.
bool ResultPictures(TFMain& window, const QDir& out, int& count) {
    QTemporaryDir designDir;
    if (!designDir.isValid()) return false;
    cscFile small = testsupport::MakeRandomDesign(17, 40, 50, 8);
    small.designGrid = 3.0;
    cscFile large = testsupport::MakeRandomDesign(23, 150, 150, 12);
    large.designGrid = 3.0;
    const struct {
        const char* file;
        const char* name;
        const cscFile* design;
        int selected;  // the piece shown (-1: the last, as after the run)
    } runs[] = {{"rose.csd", "result_1piece", &small, -1},
                {"sampler.csd", "result_12pieces", &large, 5}};
    // A chart of the stitcher's own threads (a grid of hues and lightnesses): the thread list
    // names its thread beside the design's, with each match's difference.
    const QString chart = designDir.filePath(QStringLiteral("My Threads.csv"));
    {
        QFile file(chart);
        if (!file.open(QIODevice::WriteOnly)) return false;
        QTextStream text(&file);
        text << "brand,number,name,color\n";
        int number = 1000;
        for (int hue = 0; hue < 360; hue += 30) {
            for (int value : {90, 160, 230}) {
                const QColor c = QColor::fromHsv(hue, 200, value);
                text << "My Threads," << number++ << ",Hue " << hue << "," << c.name(QColor::HexRgb)
                     << "\n";
            }
        }
    }
    window.findChild<SettingsPage*>()->importThreadChartFile(chart);
    const QStringList languages = window.context().LangCodes;
    bool ok = true;
    for (const auto& run : runs) {
        const QString path = designDir.filePath(QString::fromLatin1(run.file));
        testsupport::WriteDesignFile(ToFsPath(path), *run.design, testsupport::MakeFlowerExtras());
        if (!window.OpenDesign(path)) return false;
        window.findChild<QAbstractButton*>(QStringLiteral("btnSaveAsPES"))->click();
        auto* page = window.findChild<CrossPreviewPage*>(QStringLiteral("tabCrossPreview"));
        window.findChild<QAbstractButton*>(QStringLiteral("btnGenerateStitchPlan"))->click();
        while (page->isRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!page->hasResult()) return false;
        if (run.selected >= 0) page->selectPiece(run.selected);
        for (const Style& style : kStyles) {
            window.findChild<QAbstractButton*>(QString::fromLatin1(style.radio))->click();
            for (const char* language : {"de", "fr"}) {
                if (!languages.contains(QLatin1String(language))) continue;
                testing::ChooseLanguage(window, QString::fromLatin1(language));
                window.findChild<QAbstractButton*>(QStringLiteral("btnSaveAsPES"))->click();
                for (const QSize size : {QSize(1252, 684), QSize(800, 520)}) {
                    window.resize(size);
                    ok &= page->hasResult() &&
                          Save(window, out,
                               QStringLiteral("%1_%2_%3x%4_%5")
                                   .arg(QLatin1String(style.name), QLatin1String(language))
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(QLatin1String(run.name)),
                               count);
                }
                window.resize(1252, 684);
            }
        }
    }
    return ok;
}

// Writes the gallery's designs into `folder` and opens them one after the other.
bool OpenGalleryDesigns(TFMain& window, const QString& folder) {
    using namespace loomgate::testsupport;
    const auto write = [&](const char* name, cscFile design, const DesignFileExtras& extras) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (!extras.title.empty()) design.Title = extras.title;
        WriteDesignFile(ToFsPath(path), design, extras);
        return path;
    };
    RandomDesignOptions old;
    old.version = 6;
    const QString paths[] = {
        write("meadow.csd", MakeRandomDesign(7, 120, 80, 24), {"Meadow", {}, {}}),
        write("old_sampler.pad", MakeRandomDesign(3, 40, 40, 6, old), {}),
        write("a_design_with_a_rather_long_file_name_for_the_list.csc",
              MakeRandomDesign(11, 60, 90, 12), {"A title that is long as well", {}, {}}),
        write("flower.csd", MakeFlowerDesign(), MakeFlowerExtras()),
    };
    for (const QString& path : paths)
        if (!window.OpenDesign(path)) return false;
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    loomgate::testsupport::KeepServicesOnLoopback();
    QApplication app(argc, argv);
    PrepareApplication(app);
    const bool resultsOnly = argc == 3 && qstrcmp(argv[2], "--results-only") == 0;
    const bool generationOnly = argc == 3 && qstrcmp(argv[2], "--generation-only") == 0;
    if (argc != 2 && !resultsOnly && !generationOnly) {
        std::fprintf(
            stderr, "usage: loomgate_gallery OUTPUT_FOLDER [--results-only | --generation-only]\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid()) return 1;

    MainWindowOptions options;
    options.settingsDir = settingsDir.path();
    TFMain window(options);
    if (window.startupFailed()) {
        std::fprintf(stderr, "gallery: %s\n", qPrintable(window.startupMessage()));
        return 1;
    }
    window.resize(1252, 684);
    window.show();
    Settle();

    int count = 0;
    bool ok = true;
    if (resultsOnly) {
        ok = ResultPictures(window, out, count);
        QTextStream(stdout) << "gallery: " << count << " pictures in " << out.absolutePath()
                            << "\n";
        return ok ? 0 : 1;
    }
    if (generationOnly) {
        cscFile twelve = testsupport::MakeRandomDesign(23, 150, 150, 12);
        twelve.designGrid = 3.0;
        for (const Style& style : kStyles) {
            window.findChild<QAbstractButton*>(QString::fromLatin1(style.radio))->click();
            for (const char* language : {"en", "de"}) {
                testing::ChooseLanguage(window, QString::fromLatin1(language));
                // The windows of a 1400 x 800 and a 1024 x 600 screen, inside the desktop's bars.
                for (const QSize size : {QSize(1318, 752), QSize(942, 552)}) {
                    window.resize(size);
                    ok &= GenerationPictures(
                        window, out,
                        QStringLiteral("%1_%2_%3x%4_")
                            .arg(QLatin1String(style.name), QLatin1String(language))
                            .arg(size.width())
                            .arg(size.height()),
                        count, twelve);
                }
            }
        }
        QTextStream(stdout) << "gallery: " << count << " pictures in " << out.absolutePath()
                            << "\n";
        return ok ? 0 : 1;
    }
    QStackedWidget* pages = window.pages();
    // The design page and the open page before any design is opened.
    for (const char* page : {"tabImage", "tabOpenFile"}) {
        pages->setCurrentWidget(pages->findChild<QWidget*>(QString::fromLatin1(page)));
        ok &= Save(window, out, QStringLiteral("empty_") + QString::fromLatin1(page), count);
    }
    // Several designs opened, the flower last: the design page shows it with its symbols and the
    // open page lists them all.
    QTemporaryDir designDir;
    if (!designDir.isValid() || !OpenGalleryDesigns(window, designDir.path())) return 1;

    const QStringList languages = window.context().LangCodes;
    for (const Style& style : kStyles) {
        window.findChild<QAbstractButton*>(QString::fromLatin1(style.radio))->click();
        for (const QString& language : languages) {
            testing::ChooseLanguage(window, language);
            for (const QSize size : {QSize(1252, 684), QSize(800, 520)}) {
                window.resize(size);
                const QString prefix = QStringLiteral("%1_%2_%3x%4_")
                                           .arg(QLatin1String(style.name), language)
                                           .arg(size.width())
                                           .arg(size.height());
                for (int i = 0; i < pages->count(); ++i) {
                    pages->setCurrentIndex(i);
                    ok &= Save(window, out, prefix + pages->widget(i)->objectName(), count);
                }
            }
            window.resize(1252, 684);
            // The design page with the colour names.
            auto* names =
                window.findChild<QAbstractButton*>(QStringLiteral("SwitchSmallColorTable"));
            names->click();
            pages->setCurrentIndex(0);
            ok &= Save(window, out,
                       QStringLiteral("%1_%2_tabImage_names").arg(style.name, language), count);
            names->click();
            // The navigation pane with its captions, and the progress overlay.
            pages->setCurrentIndex(2);
            window.setPaneExpanded(true);
            ok &= Save(window, out, QStringLiteral("%1_%2_pane").arg(style.name, language), count);
            window.setPaneExpanded(false);
            window.shadowFrame()->showShadowProgress(true, true, QStringLiteral("File 3"));
            window.shadowFrame()->SetShadowProgress(40, {});
            ok &=
                Save(window, out, QStringLiteral("%1_%2_overlay").arg(style.name, language), count);
            window.shadowFrame()->showShadowProgress(false, false, {});
            // The open dialog on the designs' folder, and a message box.
            const auto save = [&](const QImage& picture, const char* what) {
                const QString path = out.filePath(
                    QStringLiteral("%1_%2_%3.png").arg(style.name, language, QLatin1String(what)));
                if (picture.save(path)) ++count;
                else ok = false;
            };
            save(testing::DrawOpenDialog(window, designDir.path()).picture, "openDialog");
            save(testing::DrawMessageBox(
                     window, window.context().tr(QString::fromLatin1(kRefusedWhileGeneratingText)))
                     .picture,
                 "message");
        }
    }
    // A run on the generation page, in each style, in English and in German.
    for (const Style& style : kStyles) {
        window.findChild<QAbstractButton*>(QString::fromLatin1(style.radio))->click();
        for (const char* language : {"en", "de"}) {
            if (!languages.contains(QLatin1String(language))) continue;
            testing::ChooseLanguage(window, QString::fromLatin1(language));
            ok &= GenerationPictures(
                window, out,
                QStringLiteral("%1_%2_").arg(QLatin1String(style.name), QLatin1String(language)),
                count);
        }
    }
    ok &= ResultPictures(window, out, count);
    QTextStream(stdout) << "gallery: " << count << " pictures in " << out.absolutePath() << "\n";
    return ok ? 0 : 1;
}
