// The window program itself (the built `loomgate`, offscreen, on a settings folder of the
// test's own, its services on loopback) where a case needs a process: the termination signals,
// two programs on one settings folder, files that would hang or never end, a settings file of
// 10,000 recent designs and an update document of 1 GiB; and, on a virtual X server of its own
// (Xvfb, driven with xdotool), closing the window during a run and the X server killed during a
// run or just after a changed setting. A program counts as up once it has saved the language of
// its first start; it counts as answering when a SIGTERM ends it normally.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "core/run/piece_split.h"
#include "core/util/regular_file.h"
#include "qt/design/recent_designs.h"
#include "qt/settings/settings_store.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/stitch_decoders.h"
#include "support_qt/endless_answer.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with names in the headers above.
#if defined(LOOMGATE_TEST_XLIB)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

using namespace loomgate;

namespace {

constexpr int kUpMs = 20000;  // generous: the machine may be busy
constexpr int kFinishMs = 20000;

// Reads only a regular file: the test's own look at a named pipe must not hang either.
QByteArray ReadFile(const QString& path) {
    const ReadFileResult read = ReadRegularFile(ToFsPath(path), kMaxSettingsFileBytes);
    return QByteArray(reinterpret_cast<const char*>(read.bytes.data()),
                      static_cast<qsizetype>(read.bytes.size()));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString WriteDesign(const QString& path) {
    testsupport::WriteDesignFile(ToFsPath(path), testsupport::MakeTwoColorDesign(6, 4),
                                 testsupport::DesignFileExtras{"Small", {}, {}});
    return path;
}

// A JSON string of a path (the settings file escapes "/").
QByteArray Json(const QString& path) { return QByteArray(path.toUtf8()).replace("/", "\\/"); }

// One run of the program on `settingsDir`.
class Program {
  public:
    // On `display` (":N") when given, else offscreen.
    explicit Program(const QString& settingsDir, const QString& updateUrl = {},
                     const QString& display = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display.isEmpty()) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", display);
            // Two faults of system libraries that only show on a real display: the X keyboard
            // library hands strndup a buffer that ends at the given length, not at a
            // terminating zero, which the sanitizer's strict string checks read past; and the
            // D-Bus library keeps a buffer to the end. The program's own code is still checked.
            if (env.contains("ASAN_OPTIONS")) {
                env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
                const QString suppressions =
                    QDir(QDir::tempPath()).filePath("loomgate-display-leaks.supp");
                QFile file(suppressions);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write("leak:libdbus-1.so\n");
                env.insert("LSAN_OPTIONS", "suppressions=" + suppressions);
            }
        }
        env.insert("LANG", "en_US.UTF-8");
        env.insert("LC_ALL", "en_US.UTF-8");
        env.insert(kSettingsDirEnvironmentVariable, settingsDir);
        env.insert("LOOMGATE_UPDATE_URL",
                   updateUrl.isEmpty() ? "http://127.0.0.1:9/DownloadInfo/UpdatesLoomgate.xml"
                                       : updateUrl);
        env.insert("LOOMGATE_HELP_URL", "http://127.0.0.1:9/HelpOnline/Loomgate/");
        env.insert("LOOMGATE_HOME_URL", "http://127.0.0.1:9/");
        env.insert("LOOMGATE_LINK_DISCOVERY", "127.0.0.1:9");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        config_ = QDir(settingsDir).filePath("Config.cfg");
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kFinishMs);
        }
    }

    bool Start(const QStringList& arguments = {}) {
        process_.start(QStringLiteral(LOOMGATE_PROGRAM_PATH), arguments);
        return process_.waitForStarted(kFinishMs);
    }
    // Whether the program has saved the language of its first start.
    bool Up() const {
        static const QRegularExpression language(QStringLiteral("\"languageCode\":\"[a-z]+\""));
        return language.match(QString::fromUtf8(ReadFile(config_))).hasMatch();
    }
    void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }
    // Whether the program ended by itself with status 0.
    bool EndedNormally() {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(kFinishMs))
            return false;
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    // Whether the program ended by itself (not from a signal) with status `status`.
    bool EndedWith(int status) {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(kFinishMs))
            return false;
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == status;
    }
    // How the program ended, for a failure's message.
    QString Ending() const {
        if (process_.state() != QProcess::NotRunning) return QStringLiteral("still running");
        return process_.exitStatus() == QProcess::CrashExit
                   ? QStringLiteral("ended by a signal")
                   : QStringLiteral("ended with status %1").arg(process_.exitCode());
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    QByteArray Config() const { return ReadFile(config_); }

  private:
    QProcess process_;
    QString config_;
};

// A virtual X server of the test's own (no TCP, only its local socket), and the X tools that
// drive it. Usable only when Xvfb, xdotool and xwininfo are installed.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        if (!Available()) return;
        // The first display number from 300 on that no other server holds: a server refuses a
        // number whose socket another one listens on, and writes its number on its standard
        // output once it takes connections. It does not reset when its last client leaves (a
        // server resetting turns new clients away for a moment).
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        for (int n = 300; n < 400 && name_.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            server_.start(
                QStringLiteral("Xvfb"),
                {QStringLiteral(":%1").arg(n), QStringLiteral("-displayfd"), QStringLiteral("1"),
                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1400x800x24"),
                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
            if (!server_.waitForStarted(kFinishMs)) return;
            QDeadlineTimer deadline(kUpMs);
            while (!server_.canReadLine() && server_.state() == QProcess::Running &&
                   !deadline.hasExpired())
                server_.waitForReadyRead(100);
            if (server_.readLine().trimmed() == QByteArray::number(n))
                name_ = QStringLiteral(":%1").arg(n);
            else if (server_.state() == QProcess::Running) return;
        }
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(kFinishMs)) server_.kill();
    }
    // Kills the server as a crash would (SIGKILL), and removes the lock and socket it leaves.
    void Kill() {
        server_.kill();
        server_.waitForFinished(kFinishMs);
        if (name_.isEmpty()) return;
        QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(name_.mid(1)));
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(name_.mid(1)));
    }
    static bool Available() {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
        return true;
    }
    const QString& name() const { return name_; }
    // Whether the server takes connections: its socket is made before it listens, so a client
    // is tried too. Once it has, it counts as up (a busy machine may turn a client away now
    // and then, and QTRY_VERIFY asks more than once).
    bool Up() const {
        up_ =
            up_ ||
            (!name_.isEmpty() && QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + name_.mid(1)) &&
             Tool(QStringLiteral("xwininfo"), {QStringLiteral("-root")}).contains("Width:"));
        return up_;
    }
    // Runs an X tool on this display; its standard output.
    QByteArray Tool(const QString& tool, const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        process.setProcessEnvironment(env);
        process.start(tool, arguments);
        process.waitForFinished(kFinishMs);
        return process.readAllStandardOutput();
    }
    // The id of the first mapped window whose name contains `name`; empty when there is none.
    QString Window(const QString& name) const {
        return QString::fromLatin1(Tool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), name}))
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }
    // Whether the window is mapped and viewable.
    bool Viewable(const QString& window) const {
        return Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
            .contains("IsViewable");
    }
    // The window's place on the screen: its upper left corner, width and height.
    QRect Geometry(const QString& window) const {
        const QString info =
            QString::fromLatin1(Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}));
        const auto value = [&info](const char* name) {
            const QRegularExpression field(QString::fromLatin1(name) +
                                           QStringLiteral(":\\s+(-?\\d+)"));
            return field.match(info).captured(1).toInt();
        };
        return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height")};
    }
    void Keys(const QString& window, const QStringList& keys) const {
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        for (const QString& key : keys)
            Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    }

  private:
    QString name_;
    QProcess server_;
    mutable bool up_ = false;
};

// The stitch files a run has written into `folder`, with the time each was last written.
QFileInfoList StitchFiles(const QString& folder) {
    return QDir(folder).entryInfoList({QStringLiteral("*.pes")}, QDir::Files);
}

// The files a run left half-written: temporary names beginning with ".lg".
QStringList Temporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".lg*")}, QDir::Files | QDir::Hidden);
}

// A design of `pieces` pieces in a hoop of 100 x 100 mm at 3.0 mm crosses (33 cells a side), in
// five colours, written as `folder`/meadow.csd; its path. Settings for that hoop, in English,
// go into `settingsDir`.
QString WriteManyPieceDesign(const QString& folder, const QString& settingsDir, int piecesX,
                             int piecesY) {
    const int width = piecesX * 32, height = piecesY * 30;
    cscFile d = testsupport::MakeRandomDesign(5, width, height, 40);
    d.designGrid = 3.0;
    const QString design = QDir(folder).filePath("meadow.csd");
    testsupport::WriteDesignFile(ToFsPath(design), d,
                                 testsupport::DesignFileExtras{"Meadow", {}, {}});
    if (SplitIntoPieces(width, height, 100.0, 100.0, 3.0, false).total() != piecesX * piecesY)
        return {};
    if (!WriteFile(QDir(settingsDir).filePath("Config.cfg"),
                   R"({"languageCode":"en","machineFrameSizeX":100.0,"machineFrameSizeY":100.0})"))
        return {};
    return design;
}

// Shows the generation page of the opened design and presses "Create PES", with the keyboard:
// the design page's first control is "Stitch File Generation..."; on the generation page
// "Create PES" comes after the four cross-size buttons, "Rotate Left" and "Fit Preview".
void StartRunWithKeys(const VirtualDisplay& display, const QString& window) {
    display.Keys(window, {QStringLiteral("space")});
    QTest::qWait(500);
    display.Keys(window, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                          QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                          QStringLiteral("space")});
}

// Whether every piece of a run in `folder` that has a stitch file has all of its files, whole:
// the stitch file decodes, the colour document is there, the preview is a picture. `failure`
// says what is not.
bool PiecesWhole(const QString& folder, QString& failure) {
    for (const QFileInfo& pes : StitchFiles(folder)) {
        const QByteArray bytes = ReadFile(pes.filePath());
        try {
            testsupport::DecodePes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        } catch (const testsupport::DecodeError& e) {
            failure = pes.fileName() + QStringLiteral(": ") + QString::fromStdString(e.what());
            return false;
        }
        const QString base = QDir(folder).filePath(pes.completeBaseName());
        if (!QFileInfo(base + QStringLiteral("_pes.txt")).isFile()) {
            failure = pes.fileName() + QStringLiteral(" without its colour document");
            return false;
        }
        if (QImage(base + QStringLiteral("_Preview.png")).isNull()) {
            failure = pes.fileName() + QStringLiteral(" without its preview");
            return false;
        }
    }
    return true;
}

#if defined(LOOMGATE_TEST_XLIB)
// The colours of a few points of the screen of `display` inside `area` (its middle and four
// points around it), read directly from the X server.
QList<unsigned long> ScreenColors(const QString& display, const QRect& area) {
    QList<unsigned long> colors;
    ::Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (connection == nullptr) return colors;
    const QPoint middle = area.center();
    for (const QPoint offset : {QPoint(0, 0), QPoint(-200, -100), QPoint(200, -100),
                                QPoint(-200, 100), QPoint(200, 100)}) {
        const QPoint at = middle + offset;
        XImage* image = XGetImage(connection, DefaultRootWindow(connection), at.x(), at.y(), 1, 1,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) continue;
        colors << XGetPixel(image, 0, 0);
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return colors;
}
#endif

// The resident memory of a process in KiB, from /proc.
qint64 ResidentKiB(qint64 pid) {
    const QByteArray status = ReadFile(QStringLiteral("/proc/%1/status").arg(pid));
    const QRegularExpression vmRss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto match = vmRss.match(QString::fromLatin1(status));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

class TestProgramFaults : public QObject {
    Q_OBJECT

  private slots:
    void terminationSignalsEndLikeTheCloseButton_data();
    void terminationSignalsEndLikeTheCloseButton();
    void twoProgramsOnOneFolderKeepBothDesigns();
    void filesThatWouldHangAreRefused_data();
    void filesThatWouldHangAreRefused();
    void tenThousandRecentDesignsBecomeTwenty();
    void updateDocumentOfOneGibibyteIsCutShort();
    void closingDuringRunKeepsTheWindowOnARealDisplay();
    void displayLostDuringRunEndsWithoutCrash();
    void displayLostJustAfterAChangeKeepsIt();
};

void TestProgramFaults::terminationSignalsEndLikeTheCloseButton_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestProgramFaults::terminationSignalsEndLikeTheCloseButton() {
    QFETCH(int, signal);
    QTemporaryDir settings;
    QTemporaryDir designs;
    const QString design = WriteDesign(QDir(designs.path()).filePath("rose.csd"));
    Program program(settings.path());
    QVERIFY(program.Start({design}));
    QTRY_VERIFY_WITH_TIMEOUT(program.Up() && program.Config().contains(Json(design)), kUpMs);
    program.Signal(signal);
    QVERIFY(program.EndedNormally());
    QVERIFY(program.Config().contains(R"("recentFiles":[")" + Json(design) + R"("])"));
    const QString thumbnails = QDir(settings.path()).filePath("Thumbnails");
    QVERIFY(QFile::exists(QDir(thumbnails).filePath(ThumbnailFileName(design))));
    // Nothing half-written is left in the settings folder.
    QCOMPARE(QDir(settings.path()).entryList({QStringLiteral(".lg*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestProgramFaults::twoProgramsOnOneFolderKeepBothDesigns() {
    QTemporaryDir settings;
    QTemporaryDir designs;
    const QString a = WriteDesign(QDir(designs.path()).filePath("a.csd"));
    const QString b = WriteDesign(QDir(designs.path()).filePath("b.csd"));
    Program first(settings.path());
    Program second(settings.path());
    QVERIFY(first.Start({a}));
    QVERIFY(second.Start({b}));
    QTRY_VERIFY_WITH_TIMEOUT(first.Config().contains(Json(a)) && first.Config().contains(Json(b)),
                             kUpMs);
    second.Signal(SIGTERM);
    QVERIFY(second.EndedNormally());
    first.Signal(SIGTERM);
    QVERIFY(first.EndedNormally());
    const QByteArray config = first.Config();
    QVERIFY2(config.contains(Json(a)) && config.contains(Json(b)), config.constData());
}

// Each case puts something in the way before the program starts; `check` looks at what is left
// once it has ended.
struct HangCase {
    std::function<void(const QString& settings, const QString& designs, QStringList& arguments)>
        make;
    std::function<void(const QString& settings, const QString& designs)> check;
};
Q_DECLARE_METATYPE(HangCase)

void TestProgramFaults::filesThatWouldHangAreRefused_data() {
    QTest::addColumn<HangCase>("kind");
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path), 0600) == 0;
    };
    const auto config = [](const QString& settings) {
        return QDir(settings).filePath("Config.cfg");
    };
    // Config.cfg a named pipe, or a link to an endless device: set aside as "Config.cfg.bak",
    // a regular file in its place.
    const auto setAside = [config](const QString& settings, const QString&) {
        QVERIFY(QFileInfo(config(settings)).isFile());
        QVERIFY(!QFileInfo(config(settings)).isSymLink());
        const QFileInfo backup(QDir(settings).filePath("Config.cfg.bak"));
        QVERIFY(backup.exists() || backup.isSymLink());
    };
    QTest::newRow("named pipe as Config.cfg")
        << HangCase{[fifo, config](const QString& settings, const QString&, QStringList&) {
                        QVERIFY(fifo(config(settings)));
                    },
                    setAside};
    QTest::newRow("Config.cfg linked to /dev/zero")
        << HangCase{[config](const QString& settings, const QString&, QStringList&) {
                        QVERIFY(QFile::link("/dev/zero", config(settings)));
                    },
                    setAside};
    QTest::newRow("named pipe as a thumbnail") << HangCase{
        [fifo, config](const QString& settings, const QString& designs, QStringList&) {
            const QString design = WriteDesign(QDir(designs).filePath("a.csd"));
            const QString thumbnails = QDir(settings).filePath("Thumbnails");
            QVERIFY(QDir().mkpath(thumbnails));
            QVERIFY(fifo(QDir(thumbnails).filePath(ThumbnailFileName(design))));
            QVERIFY(WriteFile(config(settings), R"({"recentFiles":[")" + Json(design) +
                                                    R"("],"recentThumbs":[")" +
                                                    ThumbnailFileName(design).toUtf8() + R"("]})"));
        },
        [config](const QString& settings, const QString& designs) {
            QVERIFY(ReadFile(config(settings)).contains(Json(QDir(designs).filePath("a.csd"))));
        }};
    QTest::newRow("named pipe as a recent design, opened") << HangCase{
        [fifo, config](const QString& settings, const QString& designs, QStringList& arguments) {
            const QString pipe = QDir(designs).filePath("pipe.csd");
            QVERIFY(fifo(pipe));
            QVERIFY(WriteFile(config(settings), R"({"recentFiles":[")" + Json(pipe) + R"("]})"));
            arguments << pipe;
        },
        [config](const QString& settings, const QString& designs) {
            QVERIFY(ReadFile(config(settings)).contains(Json(QDir(designs).filePath("pipe.csd"))));
        }};
}

void TestProgramFaults::filesThatWouldHangAreRefused() {
    QFETCH(HangCase, kind);
    QTemporaryDir settings;
    QTemporaryDir designs;
    QStringList arguments;
    kind.make(settings.path(), designs.path(), arguments);
    if (QTest::currentTestFailed()) return;
    Program program(settings.path());
    QVERIFY(program.Start(arguments));
    QTRY_VERIFY_WITH_TIMEOUT(program.Up(), kUpMs);
    program.Signal(SIGTERM);
    QVERIFY(program.EndedNormally());
    kind.check(settings.path(), designs.path());
}

void TestProgramFaults::tenThousandRecentDesignsBecomeTwenty() {
    QTemporaryDir settings;
    QTemporaryDir designs;
    QByteArray files;
    for (int i = 0; i < 10000; ++i) {
        // The first 25 exist; the others are gone and go at start-up anyway.
        const QString path = QDir(designs.path()).filePath(QStringLiteral("d%1.csd").arg(i));
        if (i < 25) WriteDesign(path);
        files += (i ? ",\"" : "\"") + Json(path) + "\"";
    }
    QVERIFY(WriteFile(QDir(settings.path()).filePath("Config.cfg"),
                      "{\"recentFiles\":[" + files + "]}"));
    Program program(settings.path());
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(program.Up(), kUpMs);
    program.Signal(SIGTERM);
    QVERIFY(program.EndedNormally());
    const TSettingsCore saved =
        ReadSettingsFile(ToFsPath(QDir(settings.path()).filePath("Config.cfg")), 45000.0);
    QCOMPARE(saved.FRecentFiles.size(), std::size_t{20});
    QCOMPARE(QString::fromStdString(saved.FRecentFiles.back()),
             QDir(designs.path()).filePath("d19.csd"));
}

void TestProgramFaults::updateDocumentOfOneGibibyteIsCutShort() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    qint64 sent = 0;
    bool requested = false;
    bool closed = false;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            if (requested || !socket->readAll().contains("\r\n\r\n")) return;
            requested = true;
            testsupport::SendEndlessAnswer(socket, false, sent);
        });
        connect(socket, &QTcpSocket::disconnected, socket, [&] { closed = true; });
    });
    QTemporaryDir settings;
    Program program(settings.path(),
                    QStringLiteral("http://127.0.0.1:%1/DownloadInfo/UpdatesLoomgate.xml")
                        .arg(server.serverPort()));
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(program.Up(), kUpMs);
    // The check starts 8 seconds after start-up and ends after a few pieces.
    QTRY_VERIFY_WITH_TIMEOUT(requested && closed, 30000);
    QVERIFY2(sent < 64 * 1024 * 1024, qPrintable(QString::number(sent)));
    const qint64 resident = ResidentKiB(program.pid());
    QVERIFY2(resident > 0 && resident < 512 * 1024, qPrintable(QString::number(resident)));
    program.Signal(SIGTERM);
    QVERIFY(program.EndedNormally());
}

// Ctrl+Q during a run of many pieces, on a real X server: the window stays mapped until the
// piece under way is written, every file of the run is written while it is still there, the run
// ends early, and then the window closes and the program ends normally.
void TestProgramFaults::closingDuringRunKeepsTheWindowOnARealDisplay() {
    if (!VirtualDisplay::Available()) QSKIP("Xvfb, xdotool or xwininfo is not installed");
    VirtualDisplay display;
    QTRY_VERIFY_WITH_TIMEOUT(display.Up(), kUpMs);
    QTemporaryDir settings;
    QTemporaryDir designs;
    const int total = 10 * 9;
    const QString design = WriteManyPieceDesign(designs.path(), settings.path(), 10, 9);
    QVERIFY(!design.isEmpty());
    Program program(settings.path(), {}, display.name());
    QVERIFY(program.Start({design}));
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = display.Window(QStringLiteral("Loomgate - "))).isEmpty(),
                             kUpMs);
    QTRY_VERIFY_WITH_TIMEOUT(display.Viewable(window), kUpMs);
    StartRunWithKeys(display, window);
    QTRY_VERIFY_WITH_TIMEOUT(StitchFiles(designs.path()).size() >= 3, 60000);
    display.Keys(window, {QStringLiteral("ctrl+q")});
    QTRY_VERIFY_WITH_TIMEOUT(!display.Viewable(window), 60000);
    const QDateTime gone = QDateTime::currentDateTime();
    QVERIFY(program.EndedNormally());
    const QFileInfoList written = StitchFiles(designs.path());
    QVERIFY2(written.size() < total, qPrintable(QString::number(written.size())));
    for (const QFileInfo& file : written)
        QVERIFY2(file.lastModified() <= gone, qPrintable(file.fileName()));
    QCOMPARE(Temporaries(designs.path()), QStringList());
}

// The X server killed while a run of 108 pieces goes, at a different moment each time (after
// one to several pieces, and at different points within a piece): the program always ends by
// itself with status 1, never from a signal; every piece written is whole, nothing is left
// half-written, and "Config.cfg" is whole.
void TestProgramFaults::displayLostDuringRunEndsWithoutCrash() {
    if (!VirtualDisplay::Available()) QSKIP("Xvfb, xdotool or xwininfo is not installed");
    QTemporaryDir designs;
    QTemporaryDir firstSettings;
    const QString design = WriteManyPieceDesign(designs.path(), firstSettings.path(), 12, 9);
    QVERIFY(!design.isEmpty());
    const QByteArray config = ReadFile(QDir(firstSettings.path()).filePath("Config.cfg"));
    constexpr int kKills = 10;
    for (int kill = 0; kill < kKills; ++kill) {
        const QString when = QStringLiteral("kill %1").arg(kill + 1);
        VirtualDisplay display;
        QTRY_VERIFY_WITH_TIMEOUT(display.Up(), kUpMs);
        QTemporaryDir settings;
        QTemporaryDir output;
        const QString copy = QDir(output.path()).filePath("meadow.csd");
        QVERIFY(QFile::copy(design, copy));
        QVERIFY(WriteFile(QDir(settings.path()).filePath("Config.cfg"), config));
        Program program(settings.path(), {}, display.name());
        QVERIFY(program.Start({copy}));
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = display.Window(QStringLiteral("Loomgate - "))).isEmpty(), kUpMs);
        QTRY_VERIFY_WITH_TIMEOUT(display.Viewable(window), kUpMs);
        StartRunWithKeys(display, window);
        const int pieces = 1 + kill % 3;
        QTRY_VERIFY_WITH_TIMEOUT(StitchFiles(output.path()).size() >= pieces, 60000);
        // Somewhere within the next piece.
        QTest::qWait(37 * kill % 150);
        display.Kill();
        QVERIFY2(
            program.EndedWith(1),
            qPrintable(when + QStringLiteral(" after %1 pieces: ").arg(pieces) + program.Ending()));
        QString failure;
        QVERIFY2(PiecesWhole(output.path(), failure), qPrintable(when + ": " + failure));
        QVERIFY2(StitchFiles(output.path()).size() < 108, qPrintable(when));
        QCOMPARE(Temporaries(output.path()), QStringList());
        QCOMPARE(Temporaries(settings.path()), QStringList());
        const TSettingsCore saved =
            ReadSettingsFile(ToFsPath(QDir(settings.path()).filePath("Config.cfg")), 45000.0);
        QCOMPARE(saved.FRecentFiles, std::vector<std::string>{copy.toStdString()});
    }
}

// A setting changed by the user, and 20 ms after the window shows it the X server is killed:
// the change, not saved yet, is in "Config.cfg" when the program has ended.
void TestProgramFaults::displayLostJustAfterAChangeKeepsIt() {
    if (!VirtualDisplay::Available()) QSKIP("Xvfb, xdotool or xwininfo is not installed");
#if !defined(LOOMGATE_TEST_XLIB)
    QSKIP("Xlib is not there to look at the screen");
#else
    VirtualDisplay display;
    QTRY_VERIFY_WITH_TIMEOUT(display.Up(), kUpMs);
    QTemporaryDir settings;
    // A first start: the language page, whose "OK" leads to the settings page.
    Program program(settings.path(), {}, display.name());
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(program.Up(), kUpMs);
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = display.Window(QStringLiteral("Loomgate"))).isEmpty(),
                             kUpMs);
    QTRY_VERIFY_WITH_TIMEOUT(display.Viewable(window), kUpMs);
    // "OK" comes after the list; it shows the settings page with "Change Language..." focused,
    // then come the colour styles, of which the arrow keys choose the next.
    const QRect area = display.Geometry(window);
    // Whether the screen differs from `before` and is the same twice in a row (drawn whole);
    // `seen` is what it shows.
    const auto settled = [&](const QList<unsigned long>& before, QList<unsigned long>& seen) {
        const QList<unsigned long> now = ScreenColors(display.name(), area);
        const bool same = !now.isEmpty() && now != before && now == seen;
        seen = now;
        return same;
    };
    QList<unsigned long> languagePage;
    QTRY_VERIFY_WITH_TIMEOUT(settled({}, languagePage), kUpMs);
    display.Keys(window, {QStringLiteral("Tab"), QStringLiteral("space")});
    QList<unsigned long> settingsPage;
    QTRY_VERIFY_WITH_TIMEOUT(settled(languagePage, settingsPage), kUpMs);
    display.Keys(window, {QStringLiteral("Tab"), QStringLiteral("Right")});
    QTRY_VERIFY_WITH_TIMEOUT(ScreenColors(display.name(), area) != settingsPage, kUpMs);
    QTest::qWait(20);
    // Not saved yet: the change waits its 0.3 s.
    QVERIFY2(program.Config().contains(R"("styleLook":"Dark")"), program.Config().constData());
    display.Kill();
    QVERIFY2(program.EndedWith(1), qPrintable(program.Ending()));
    QVERIFY2(program.Config().contains(R"("styleLook":"Blue")"), program.Config().constData());
#endif
}

QTEST_MAIN(TestProgramFaults)
#include "tst_program_faults.moc"
