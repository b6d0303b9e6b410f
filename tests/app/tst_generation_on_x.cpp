// The generation page under a real X server: a virtual screen of 1024 x 600 (Xvfb; another size
// with LOOMGATE_X_SCREEN=WxH), the window as large as it makes itself there, in German. A run of
// 108 pieces is stopped with a click that goes through the X server (xdotool) onto "Stop"; the
// test checks that "Stop" lies inside the screen and the window with nothing over it, and that
// the run writes at most one piece more than the overlay showed when it was pressed. With
// LOOMGATE_SCREENSHOTS=DIR the screen is saved before, during and after the run. Skipped when Xvfb
// or xdotool is not installed.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_context.h"
#include "app/generation/cross_preview_page.h"
#include "app/generation/piece_table_model.h"
#include "app/shadow_frame.h"
#include "qt/run/generation_runner.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;
using namespace loomgate::testsupport;

namespace {

// The virtual X server of this test program: started before the application, ended after it.
struct VirtualScreen {
    pid_t pid = -1;
    std::string display;  // ":N", or empty when there is none
    std::string size = "1024x600";

    void Start() {
        if (const char* wanted = std::getenv("LOOMGATE_X_SCREEN")) size = wanted;
#if defined(__SANITIZE_ADDRESS__)
        // The X keyboard library hands strndup a buffer without a terminating zero, which the
        // sanitizer's strict string checks read past as soon as the application connects; the
        // options are read before main, so the build with sanitizers leaves this test to the
        // normal suite.
        return;
#endif
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // The server ends with the test, even one that aborts, and holds none of its output:
            // a server left behind would keep the test runner waiting for the output's end.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = size + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }

    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

VirtualScreen gScreen;

// A design of 500 x 500 cells in stripes of ten colours: 108 pieces of the default hoop at 3 mm.
cscFile Design108() {
    cscFile d = MakeEmptyDesign(500, 500, 10);
    d.designGrid = 3.0;
    for (int i = 0; i < 10; ++i)
        AddColor(d, std::to_string(300 + i), "Colour " + std::to_string(i),
                 0x010101u * static_cast<TAlphaColor>(20 + 20 * i), i);
    for (int x = 0; x < 500; ++x) FillCells(d, x, 0, 1, 500, (x / 3) % 10);
    return d;
}

int StitchFiles(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList({QStringLiteral("*.pes")}, QDir::Files).size());
}

}  // namespace

class TestGenerationOnX : public QObject {
    Q_OBJECT

  private slots:
    void stopIsInReachAndEndsTheRun();

  private:
    void Screenshot(const QString& name);
};

void TestGenerationOnX::Screenshot(const QString& name) {
    const QString dir = qEnvironmentVariable("LOOMGATE_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(
        QStringLiteral("%1_%2.png").arg(QString::fromStdString(gScreen.size), name));
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(file));
}

void TestGenerationOnX::stopIsInReachAndEndsTheRun() {
    if (gScreen.display.empty())
        QSKIP("Xvfb or xdotool is not installed, or the build has sanitizers: no X server");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rose.csd"));
    const cscFile design = Design108();
    WriteDesignFile(ToFsPath(path), design, DesignFileExtras{design.Title, {}, {}});

    WindowFixture fixture;
    TFMain& window = fixture.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(loomgate::testing::ChooseLanguage(window, QStringLiteral("de")));
    QVERIFY(window.OpenDesign(path));
    fixture.Find<QPushButton>("btnSaveAsPES")->click();
    auto* page = fixture.Find<CrossPreviewPage>("tabCrossPreview");
    QTest::qWait(200);  // the X server has drawn what the window shows
    Screenshot(QStringLiteral("before"));
    QStringList messages;
    page->setMessageHandler([&messages](const QString& text) { messages << text; });

    // The run is held when piece 5 begins, so that the click comes at a known moment; the
    // pieces before it and those planned ahead go on meanwhile.
    QSemaphore held;
    QSemaphore go;
    GenerationRunner::Events watch;
    watch.hooks.pieceStarted = [&](int k, int) {
        if (k != 4) return;
        held.release();
        go.acquire();
    };
    page->setRunWatch(watch);
    struct Release {
        QSemaphore& go;
        ~Release() { go.release(1000); }
    } release{go};
    fixture.Find<QPushButton>("btnGenerateStitchPlan")->click();
    QTRY_VERIFY_WITH_TIMEOUT(held.available() > 0, 120000);
    auto* info = window.shadowFrame()->findChild<QLabel*>(QStringLiteral("lblShadowInfo"));
    // The overlay counts the pieces on disk: the four before the held one, once written.
    QTRY_VERIFY_WITH_TIMEOUT(info->text().endsWith(QStringLiteral(" 4 von 108")), 120000);
    QTest::qWait(200);  // the X server has drawn what the window shows
    Screenshot(QStringLiteral("during"));

    // "Stop" inside the screen and the window, nothing over it.
    auto* stop = fixture.Find<QPushButton>("btnCreatePesInterrupt");
    QVERIFY(stop->isVisible() && stop->isEnabled());
    const QRect onScreen(stop->mapToGlobal(QPoint(0, 0)), stop->size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect windowArea(window.mapToGlobal(QPoint(0, 0)), window.size());
    QVERIFY2(screen.contains(onScreen) && windowArea.contains(onScreen),
             qPrintable(QStringLiteral("Stop at %1,%2 %3x%4, window %5x%6")
                            .arg(onScreen.x())
                            .arg(onScreen.y())
                            .arg(onScreen.width())
                            .arg(onScreen.height())
                            .arg(window.width())
                            .arg(window.height())));
    QCOMPARE(QApplication::widgetAt(onScreen.center()), stop);

    // The click through the X server.
    const int shown =
        QRegularExpression(QStringLiteral("\\d+")).match(info->text()).captured().toInt();
    QSignalSpy clicked(stop, &QAbstractButton::clicked);
    QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"),
         QString::number(onScreen.center().x()), QString::number(onScreen.center().y()),
         QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE(clicked.count(), 1);
    go.release(1000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isRunning(), 120000);
    QTest::qWait(200);
    Screenshot(QStringLiteral("after"));

    const int written = StitchFiles(dir.path());
    QVERIFY2(
        written <= shown + 1,
        qPrintable(QStringLiteral("the overlay showed %1, %2 written").arg(shown).arg(written)));
    QVERIFY(written < 108);
    QCOMPARE(page->piecesModel()->pieceCount(), written);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv) {
    gScreen.Start();
    if (!gScreen.display.empty()) {
        qputenv("DISPLAY", QByteArray::fromStdString(gScreen.display));
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        std::fprintf(stderr,
                     "Xvfb or xdotool is not installed, or the build has sanitizers: the test "
                     "is skipped\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        TestGenerationOnX test;
        status = QTest::qExec(&test, argc, argv);
    }
    gScreen.Stop();
    return status;
}

#include "tst_generation_on_x.moc"
