// The window program itself (the built `loomgate`, offscreen, on a settings folder of the
// test's own, its services on loopback) where a case needs a process: the termination signals,
// two programs on one settings folder, files that would hang or never end, a settings file of
// 10,000 recent designs and an update document of 1 GiB; and, on a virtual X server of its own
// (Xvfb, driven with xdotool), closing the window during a run. A program counts as up once it
// has saved the language of its first start; it counts as answering when a SIGTERM ends it
// normally.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
#include "support_qt/endless_answer.h"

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
        // The first display number that no other server holds.
        for (int n = 140; n < 240; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            name_ = QStringLiteral(":%1").arg(n);
            break;
        }
        if (name_.isEmpty()) return;
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("Xvfb"), {name_, QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1400x800x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(kFinishMs)) name_.clear();
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(kFinishMs)) server_.kill();
    }
    static bool Available() {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
        return true;
    }
    const QString& name() const { return name_; }
    // Whether the server takes connections: its socket is made before it listens, so a client
    // is tried too.
    bool Up() const {
        return !name_.isEmpty() &&
               QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + name_.mid(1)) &&
               Tool(QStringLiteral("xwininfo"), {QStringLiteral("-root")}).contains("Width:");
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
    // The id of the first window whose name contains `name`; empty when there is none.
    QString Window(const QString& name) const {
        return QString::fromLatin1(Tool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--name"), name}))
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }
    // Whether the window is mapped and viewable.
    bool Viewable(const QString& window) const {
        return Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
            .contains("IsViewable");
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
};

// The stitch files a run has written into `folder`, with the time each was last written.
QFileInfoList StitchFiles(const QString& folder) {
    return QDir(folder).entryInfoList({QStringLiteral("*.pes")}, QDir::Files);
}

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
    constexpr int kWidth = 300, kHeight = 270;
    cscFile d = testsupport::MakeRandomDesign(5, kWidth, kHeight, 40);
    d.designGrid = 3.0;
    const QString design = QDir(designs.path()).filePath("meadow.csd");
    testsupport::WriteDesignFile(ToFsPath(design), d,
                                 testsupport::DesignFileExtras{"Meadow", {}, {}});
    const int total = SplitIntoPieces(kWidth, kHeight, 100.0, 100.0, 3.0, false).total();
    QVERIFY(total > 60);
    QVERIFY(
        WriteFile(QDir(settings.path()).filePath("Config.cfg"),
                  R"({"languageCode":"en","machineFrameSizeX":100.0,"machineFrameSizeY":100.0})"));
    Program program(settings.path(), {}, display.name());
    QVERIFY(program.Start({design}));
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = display.Window(QStringLiteral("Loomgate - "))).isEmpty(),
                             kUpMs);
    QTRY_VERIFY_WITH_TIMEOUT(display.Viewable(window), kUpMs);
    // The design page's first control is "Stitch File Generation..."; on the generation page
    // "Create PES" comes after the four cross-size buttons, "Rotate Left" and "Fit Preview".
    display.Keys(window, {QStringLiteral("space")});
    QTest::qWait(500);
    display.Keys(window, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                          QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                          QStringLiteral("space")});
    QTRY_VERIFY_WITH_TIMEOUT(StitchFiles(designs.path()).size() >= 3, 60000);
    display.Keys(window, {QStringLiteral("ctrl+q")});
    QTRY_VERIFY_WITH_TIMEOUT(!display.Viewable(window), 60000);
    const QDateTime gone = QDateTime::currentDateTime();
    QVERIFY(program.EndedNormally());
    const QFileInfoList written = StitchFiles(designs.path());
    QVERIFY2(written.size() < total, qPrintable(QString::number(written.size())));
    for (const QFileInfo& file : written)
        QVERIFY2(file.lastModified() <= gone, qPrintable(file.fileName()));
    QCOMPARE(QDir(designs.path()).entryList({QStringLiteral(".lg*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

QTEST_MAIN(TestProgramFaults)
#include "tst_program_faults.moc"
