/*
 * Fetches the update document once per run and reports the result through signals. The constructor
 * arms a one-shot timer. When it fires, timerFired checks the stored date, sends an asynchronous
 * GET and wires three handlers to the reply. metaDataChanged aborts on a declared length over the
 * cap, readyRead gathers the body into body_ under the same cap, and finished parses the document
 * and compares versions. Each ending goes through finish, which emits checkFinished. Only an
 * announcement sets announcementOpen_, so announcementClosed stores the date only after one was
 * shown.
 */
#include "qt/services/update_checker.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>

namespace loomgate {

namespace {
// A host under the reserved ".example" name: nothing is fetched unless the environment names a
// real address.
constexpr char kDefaultUpdateUrl[] =
    "https://updates.loomgate.example/DownloadInfo/UpdatesLoomgate.xml";
constexpr int kDaysBetweenChecks = 7;
// Whole days are counted to the millisecond, as the settings file stores them.
constexpr double kHalfMillisecond = 0.5 / 86400000.0;

// A missing attribute or one that is not a base-10 integer gives 0: Major="2b" reads as 0.
int IntegerAttribute(const QXmlStreamAttributes& attributes, QLatin1String name) {
    bool ok = false;
    const int value = attributes.value(name).toInt(&ok, 10);
    return ok ? value : 0;
}

// Fills the "%d" and "%s" placeholders of `text` in order with `values`.
QString FillPlaceholders(const QString& text, const QStringList& values) {
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" not followed by d or s, a trailing "%", or a placeholder met after the values run
        // out is copied as it is: "%d.%d" with the single value "3" gives "3.%d".
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() &&
            (text[i + 1] == QLatin1Char('d') || text[i + 1] == QLatin1Char('s')) &&
            next < values.size()) {
            result += values[next++];
            // Skips the placeholder's letter so it is not copied as well.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

bool IsLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
}  // namespace

QUrl UpdateDocumentUrl() {
    const QString overridden = qEnvironmentVariable(kUpdateUrlEnvironmentVariable);
    // A variable that is set but empty counts as unset.
    return QUrl(overridden.isEmpty() ? QString::fromLatin1(kDefaultUpdateUrl) : overridden);
}

bool ParseUpdateDocument(const QByteArray& text, TProgramRelease& release) {
    // Cleared first so a document without the expected elements yields 0.0.0 and an empty address.
    release = {};
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inVersion = false;  // inside the root's first "ActualAvailableVersion"
    bool versionSeen = false;
    bool releaseSeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The root is depth 1, its children depth 2 and their children depth 3; only the first
            // ActualAvailableVersion and the first ProgramRelease inside it are read, and later
            // ones are ignored.
            if (depth == 2 && !versionSeen &&
                xml.name() == QLatin1String("ActualAvailableVersion")) {
                versionSeen = true;
                inVersion = true;
            } else if (depth == 3 && inVersion && !releaseSeen &&
                       xml.name() == QLatin1String("ProgramRelease")) {
                releaseSeen = true;
                const QXmlStreamAttributes attributes = xml.attributes();
                release.Major = IntegerAttribute(attributes, QLatin1String("Major"));
                release.Minor = IntegerAttribute(attributes, QLatin1String("Minor"));
                release.Release = IntegerAttribute(attributes, QLatin1String("Release"));
                release.ReleaseNotesURL =
                    attributes.value(QLatin1String("ReleaseNotesURL")).toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Closing any depth-2 element ends inVersion; versionSeen stays set, so it never turns
            // on again.
            if (depth == 2) inVersion = false;
            --depth;
        }
    }
    // A reader error, such as a cut-off document, discards whatever was read. The address limit is
    // counted in UTF-8 bytes, so non-ASCII characters use up more of it.
    if (xml.hasError() || release.ReleaseNotesURL.toUtf8().size() > kMaxReleaseNotesUrlBytes) {
        release = {};
        return false;
    }
    return true;
}

bool IsNewerVersion(const TProgramRelease& published, int major, int minor, int release) {
    // The fields are compared in order: 2.0.0 beats 1.9.9 at the first field. A 0.0.0 from an
    // empty document is never newer than a running version above it.
    if (published.Major != major) return published.Major > major;
    if (published.Minor != minor) return published.Minor > minor;
    return published.Release > release;
}

bool UpdateCheckDue(TDateTime last, TDateTime now) {
    if (last <= 0) return true;
    // The absolute difference makes a clock set back count too. The added half millisecond lets a
    // difference stored to the millisecond, a hair under 7.0, still floor to 7. For example, last
    // 100.0 and now 107.0 give 7 (due), while now 106.9 gives 6 (not due).
    const double wholeDays = std::floor(std::abs(now - last) + kHalfMillisecond);
    return wholeDays >= kDaysBetweenChecks;
}

QString NewVersionMessage(const TProgramRelease& release, const TextTranslator& translate) {
    const auto tr = [&](const char* text) { return Translated(translate, text); };
    const QString available =
        FillPlaceholders(tr("A new version of this app is available: %d.%d.%d"),
                         {QString::number(release.Major), QString::number(release.Minor),
                          QString::number(release.Release)});
    const QString details = FillPlaceholders(tr("See %s for details."), {release.ReleaseNotesURL});
    return available + QStringLiteral("\r\n") + details;
}

TUpdateChecker::TUpdateChecker(TSettingsCore& settings, TextTranslator translate, Clock now,
                               UpdateCheckOptions options, QObject* parent)
    : QObject(parent),
      settings_(settings),
      translate_(std::move(translate)),
      now_(std::move(now)),
      options_(std::move(options)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(options_.startDelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TUpdateChecker::timerFired);
    // The timer starts here, so the check runs startDelayMs after construction, once the event
    // loop turns.
    FTimer.start();
}

TUpdateChecker::~TUpdateChecker() = default;

void TUpdateChecker::timerFired() {
    // A program run checks at most once.
    FTimer.stop();
    if (!UpdateCheckDue(settings_.FUpdateCheckerLastDateTimeChecked, now_())) {
        finish(Outcome::Skipped);
        return;
    }
    // Made only here and parented to the checker, so it is deleted with it; the constructor is the
    // only place the timer is started, so this runs once.
    network_ = new QNetworkAccessManager(this);
    // A test's local server is reached directly, whatever proxy the environment names.
    if (IsLoopback(options_.url)) network_->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(options_.url);
    // A reply that moves no data for transferTimeoutMs is aborted and reaches replyFinished as an
    // error, giving Failed.
    request.setTransferTimeout(options_.transferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    // The answer is taken as it arrives, never more of it than a document can be.
    reply->setReadBufferSize(kMaxUpdateDocumentBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        bool known = false;
        const qint64 length =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A declared length over the cap aborts before any body arrives. tooLong_ keeps a repeated
        // metadata signal from aborting twice. The abort reaches replyFinished, which reports
        // Failed.
        if (known && length > kMaxUpdateDocumentBytes && !tooLong_) {
            tooLong_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readBody(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void TUpdateChecker::readBody(QNetworkReply* reply) {
    if (tooLong_) return;
    // Takes at most one byte past the cap: with 65000 bytes held, at most 65536 + 1 - 65000 = 537
    // more are read.
    body_ += reply->read(kMaxUpdateDocumentBytes + 1 - body_.size());
    if (body_.size() > kMaxUpdateDocumentBytes) {
        tooLong_ = true;
        // The partial body is dropped at once; the abort then makes replyFinished report Failed.
        body_.clear();
        reply->abort();
    }
}

void TUpdateChecker::replyFinished(QNetworkReply* reply) {
    // deleteLater rather than delete, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError && !tooLong_) {
        // Bytes still in the reply's buffer after the last readyRead are taken here under the same
        // cap.
        body_ += reply->read(kMaxUpdateDocumentBytes + 1 - body_.size());
        tooLong_ = body_.size() > kMaxUpdateDocumentBytes;
    }
    if (reply->error() != QNetworkReply::NoError || tooLong_) {
        body_.clear();
        finish(Outcome::Failed);
        return;
    }
    TProgramRelease published;
    // exchange leaves body_ empty, so the bytes do not outlive the check.
    const QByteArray document = std::exchange(body_, QByteArray());
    if (!ParseUpdateDocument(document, published)) {
        finish(Outcome::Failed);
        return;
    }
    if (!IsNewerVersion(published, options_.runningMajor, options_.runningMinor,
                        options_.runningRelease)) {
        finish(Outcome::UpToDate);
        return;
    }
    // Set before the signal, so a window that closes the announcement while the signal is still
    // being delivered still has its announcementClosed take effect.
    announcementOpen_ = true;
    emit newVersionAvailable(NewVersionMessage(published, translate_));
    finish(Outcome::Announced);
}

void TUpdateChecker::announcementClosed() {
    // Without an open announcement nothing is stored. A skipped, failed or up-to-date check never
    // writes the date, and a second call does nothing.
    if (!announcementOpen_) return;
    announcementOpen_ = false;
    settings_.FUpdateCheckerLastDateTimeChecked = now_();
}

// Every ending of the check in timerFired and replyFinished comes through here.
void TUpdateChecker::finish(Outcome outcome) { emit checkFinished(outcome); }

}  // namespace loomgate
