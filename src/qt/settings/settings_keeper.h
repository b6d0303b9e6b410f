// Keeping "Config.cfg" up to date while the program runs: each change is saved shortly after
// it (later changes within that time join it), and at the end. Every save goes through
// SettingsStore::saveMerged, so that another program writing the same file keeps what it
// wrote and values this program never changed stay exactly as the file holds them.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "core/settings/settings_core.h"
#include "qt/settings/settings_store.h"

namespace loomgate {

// The window's message of a save that failed, before translation; a line break and the
// reason follow.
inline constexpr char kSettingsNotSavedText[] = "The settings cannot be saved:";

// The wait between a change and its save.
inline constexpr int kSettingsSaveDelayMs = 300;

class SettingsKeeper : public QObject {
    Q_OBJECT

  public:
    using Clock = std::function<TDateTime()>;

    // Keeps `settings` (owned by the caller, living longer than this object) in `store`'s file.
    // Nothing is saved until Start().
    SettingsKeeper(const SettingsStore& store, TSettingsCore& settings, Clock now,
                   QObject* parent = nullptr);

    // The settings now held were just read from the file (or are the defaults of a new one):
    // from now on changes are saved.
    void Start();
    bool started() const { return started_; }

    // The settings changed: they are saved kSettingsSaveDelayMs from now.
    void Changed();
    bool savePending() const { return timer_.isActive(); }

    // Saves at once: when anything changed since the last save, or always with `always` (the
    // end of the program). Returns whether the file holds the settings; a failure is reported
    // with saveFailed().
    bool SaveNow(bool always = false);

    // The message of the last save that failed, empty when the last save succeeded.
    const QString& lastFailure() const { return lastFailure_; }

  signals:
    // A save failed after the one before it had succeeded (or was the first): `reason` is the
    // failure's text. A failing save after a failed one reports nothing new.
    void saveFailed(const QString& reason);

  private:
    SettingsStore store_;
    TSettingsCore& settings_;
    TSettingsCore base_;  // the settings as last read from or written to the file
    Clock now_;
    QTimer timer_;
    bool started_ = false;
    QString lastFailure_;
};

}  // namespace loomgate
