// Keeping "Config.cfg" up to date while the program runs: each change is saved shortly after
// it (later changes within that time join it), and at the end. Every save goes through
// SettingsStore::saveMerged, so that another program writing the same file keeps what it
// wrote and values this program never changed stay exactly as the file holds them.
//
// The saves made while the program runs happen on a thread of their own: waiting for another
// program's lock on the file, or for a slow disk, never holds up the thread that made the
// change (the window's). The last save (SaveNow) happens on the calling thread, after a save
// under way has ended.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <future>

#include "core/settings/settings_core.h"
#include "qt/settings/settings_store.h"

namespace loomgate {

// The window's message of a save that failed, before translation; a line break and the
// reason follow.
inline constexpr char kSettingsNotSavedText[] = "The settings cannot be saved:";

// The question asked at the first changed setting while the file is held, before translation;
// %s is the file's path.
inline constexpr char kReplaceSettingsFileText[] =
    "The settings file \"%s\" could not be used and no copy of it could be kept, so it was left "
    "as it is. Replace it with the settings now in use? (No: your changes last only until the "
    "program ends.)";

// The wait between a change and its save.
inline constexpr int kSettingsSaveDelayMs = 300;

// What changed in the settings.
enum class SettingsChange {
    Setting,  // the user changed a setting (the settings page, the language)
    Other,    // something else they keep: the recent designs, the date of the update check,
              // the language of a first start
};

class SettingsKeeper : public QObject {
    Q_OBJECT

  public:
    using Clock = std::function<TDateTime()>;

    // Keeps `settings` (owned by the caller, living longer than this object) in `store`'s file.
    // Nothing is saved until start() or startHoldingFile().
    SettingsKeeper(const SettingsStore& store, TSettingsCore& settings, Clock now,
                   QObject* parent = nullptr);
    // Waits for a save under way.
    ~SettingsKeeper() override;

    // The settings now held were just read from the file (or are the defaults of a new one):
    // from now on changes are saved.
    void start();
    // The same for a file that could not be used (not whole, or not at all) and of which no
    // copy could be kept: the file is left exactly as it is. The first setting the user changes
    // asks, once, whether it may be replaced (replaceRequested); until the answer is yes,
    // nothing is written, not even at the end.
    void startHoldingFile();
    bool started() const { return started_; }
    // Whether the file is left as it is (no answer yet, or the answer was no).
    bool holdingFile() const { return hold_ != Hold::None; }

    // The settings changed: they are saved kSettingsSaveDelayMs from now; while the file is
    // held, a changed setting asks whether to replace it instead (once).
    void changed(SettingsChange change);
    // The answer to replaceRequested: yes saves the settings now and from then on as they
    // change; no leaves the file as it is for as long as this program runs.
    void replaceAnswered(bool replace);

    // Whether a save is waiting for its time or under way.
    bool savePending() const { return timer_.isActive() || job_.valid(); }
    // Whether a save is under way on its own thread.
    bool saving() const { return job_.valid(); }

    // Saves at once on the calling thread, once a save under way has ended: when anything
    // changed since the last save, or always with `always` (the end of the program). Returns
    // whether the file holds what it should (the settings, or, while it is held, what it held);
    // a failure is reported with saveFailed().
    bool saveNow(bool always = false);

    // The message of the last save that failed, empty when the last save succeeded.
    const QString& lastFailure() const { return lastFailure_; }

  signals:
    // A save failed after the one before it had succeeded (or was the first): `reason` is the
    // failure's text. A failing save after a failed one reports nothing new.
    void saveFailed(const QString& reason);
    // The user changed a setting while the file `file` is held: may it be replaced? Answer
    // with ReplaceAnswered.
    void replaceRequested(const QString& file);

  private:
    // The end of one save: what was written, or why it was not.
    struct Outcome {
        TSettingsCore saved;
        QString failure;
    };
    enum class Hold { None, Held, Asking, Declined };

    bool needsSave() const;
    void saveInBackground();
    void backgroundSaveEnded(int number);
    void finish(const Outcome& outcome);

    SettingsStore store_;
    TSettingsCore& settings_;
    TSettingsCore base_;  // the settings as last read from or written to the file
    Clock now_;
    QTimer timer_;
    bool started_ = false;
    Hold hold_ = Hold::None;
    std::future<Outcome> job_;  // the save under way on its own thread
    int jobNumber_ = 0;         // the number of the last save started on its own thread
    bool again_ = false;        // a save is due once the one under way has ended
    QString lastFailure_;
};

}  // namespace loomgate
