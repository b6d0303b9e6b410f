// The update check: shortly after start-up the program fetches a small XML document from the
// maker's update address and, when it names a version newer than the running one, announces it.
//
// Everything runs on the thread that owns the checker (the window's thread): the request is
// asynchronous, so the window keeps answering input while it waits, and the answer is handled
// in the event loop of that thread. Every failure (no answer within the time-out, an error
// status, a body that is not the expected XML) ends the check without a trace.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "core/settings/settings_core.h"
#include "loomgate_version.h"
#include "qt/translation/text_translator.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace loomgate {

inline constexpr char kUpdateUrlEnvironmentVariable[] = "LOOMGATE_UPDATE_URL";

// The update document is a few hundred bytes: a longer answer is no update document, and the
// check ends without reading further. A release-notes address longer than a web address can
// usefully be is not shown.
inline constexpr qint64 kMaxUpdateDocumentBytes = 64 * 1024;
inline constexpr qsizetype kMaxReleaseNotesUrlBytes = 2 * 1024;

// The update document's address: $LOOMGATE_UPDATE_URL when set, else the maker's update site
// (a host under the reserved ".example" name).
QUrl UpdateDocumentUrl();

// A released version as the update document names it.
struct TProgramRelease {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    QString ReleaseNotesURL;

    friend bool operator==(const TProgramRelease&, const TProgramRelease&) = default;
};

// Reads the update document: the root element's child "ActualAvailableVersion", its child
// "ProgramRelease", and that element's attributes "Major", "Minor", "Release" (a missing or
// non-integer value counts as 0) and "ReleaseNotesURL". A document without these elements gives
// 0.0.0. Returns false when the text is not well-formed XML or the release-notes address is
// longer than kMaxReleaseNotesUrlBytes (in UTF-8).
bool ParseUpdateDocument(const QByteArray& text, TProgramRelease& release);

// Whether `published` is newer than major.minor.release, comparing the three numbers in order.
bool IsNewerVersion(const TProgramRelease& published, int major, int minor, int release);

// Whether a check is due: never announced (`last` <= 0) or at least 7 whole days between
// `last` and `now`.
bool UpdateCheckDue(TDateTime last, TDateTime now);

// "A new version of this app is available: 1.2.0" CR LF "See <notes> for details.", each of
// the two sentences passed through `translate` before the numbers and the address go in.
QString NewVersionMessage(const TProgramRelease& release, const TextTranslator& translate);

struct UpdateCheckOptions {
    QUrl url = UpdateDocumentUrl();
    int startDelayMs = 8000;        // the one-shot timer after start-up
    int transferTimeoutMs = 10000;  // no answer within this ends the check silently
    int runningMajor = kVersionMajor;
    int runningMinor = kVersionMinor;
    int runningRelease = kVersionRelease;
};

class TUpdateChecker : public QObject {
    Q_OBJECT

  public:
    enum class Outcome {
        Skipped,    // an announcement less than 7 days ago
        Failed,     // no answer, an error status, a body that is not XML or is too long
        UpToDate,   // the document names no newer version
        Announced,  // the message was handed to the window
    };
    Q_ENUM(Outcome)

    using Clock = std::function<TDateTime()>;

    // Starts the one-shot timer. `settings` holds the date of the last announcement; `translate`
    // turns the message's texts into the user's language; `now` gives the local date and time.
    TUpdateChecker(TSettingsCore& settings, TextTranslator translate, Clock now,
                   UpdateCheckOptions options = {}, QObject* parent = nullptr);
    ~TUpdateChecker() override;

    const UpdateCheckOptions& options() const { return options_; }
    bool timerActive() const { return FTimer.isActive(); }

    // The window calls this once the user has closed the announcement: only then is the date
    // stored, so the next check waits at least 7 days.
    void announcementClosed();

  signals:
    // A newer version exists; the window shows `message` and calls announcementClosed() when
    // the user has read it.
    void newVersionAvailable(const QString& message);
    // The check has ended, whichever way.
    void checkFinished(loomgate::TUpdateChecker::Outcome outcome);

  private:
    void timerFired();
    void replyFinished(QNetworkReply* reply);
    // Takes what has arrived into body_; an answer longer than kMaxUpdateDocumentBytes is
    // aborted.
    void readBody(QNetworkReply* reply);
    void finish(Outcome outcome);

    TSettingsCore& settings_;
    TextTranslator translate_;
    Clock now_;
    UpdateCheckOptions options_;
    QTimer FTimer;
    QNetworkAccessManager* network_ = nullptr;
    bool announcementOpen_ = false;
    QByteArray body_;
    bool tooLong_ = false;
};

}  // namespace loomgate
