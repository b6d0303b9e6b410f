// The window program itself (the built `loomgate`, offscreen, on a settings folder of the
// test's own, its services on loopback) where a case needs a process: the termination signals,
// two programs on one settings folder, files that would hang or never end, a settings file of
// 10,000 recent designs and an update document of 1 GiB. A program counts as up once it has
// saved the language of its first start; it counts as answering when a SIGTERM ends it
// normally.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/stat.h>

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
    explicit Program(const QString& settingsDir, const QString& updateUrl = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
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

QTEST_MAIN(TestProgramFaults)
#include "tst_program_faults.moc"
