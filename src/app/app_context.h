// The program-wide objects the window and its pages share: the settings with their file, the
// translation manager, the loaded design and the services (update check, network check, device
// link).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "app/design_session.h"
#include "core/settings/settings_core.h"
#include "qt/design/recent_designs.h"
#include "qt/services/device_link.h"
#include "qt/services/network_status.h"
#include "qt/services/update_checker.h"
#include "qt/settings/settings_keeper.h"
#include "qt/settings/settings_store.h"
#include "qt/translation/qt_translations.h"
#include "qt/translation/translation_manager.h"

namespace loomgate {

class AppContext {
  public:
    // Settings in `settingsDir` (empty: the default folder), languages in `languagesDir` (empty:
    // beside the program, else the installed data folder).
    explicit AppContext(const QString& settingsDir = {}, const QString& languagesDir = {});
    ~AppContext();

    // Creates the folders and reads or creates "Config.cfg". Returns an empty string, or the
    // start-up message after which the window has to close.
    QString loadSettings();
    // What the window tells the user once about the file read (a file that could not be used,
    // or values of it that could not); empty when there is nothing to tell.
    const QString& settingsNotice() const { return settingsNotice_; }
    // The settings changed: "Config.cfg" is written shortly after (see SettingsKeeper for a
    // file that could not be used and is held).
    void settingsChanged(SettingsChange change) { keeper_->changed(change); }
    // Writes the settings to "Config.cfg" now (merged with what the file holds). Returns
    // whether it succeeded; the keeper has the reason of a failure.
    bool saveSettings() { return keeper_->saveNow(true); }
    SettingsKeeper& settingsKeeper() { return *keeper_; }
    // Whether the settings came from the folders (a failed start-up writes nothing back).
    bool settingsUsable() const { return settingsUsable_; }

    // The recent designs of the settings, changed here and written shortly after: the entries
    // whose files are gone dropped (returns whether one went), the loaded design put first, entry
    // `index` removed with its thumbnail. Throw FileSaveError as qt/design/recent_designs.h says.
    bool dropMissingRecentDesigns();
    void putRecentDesignFirst(const RecentDesign& entry);
    void removeRecentDesign(int index);

    TSettingsCore& settings() { return settings_; }
    const TSettingsCore& settings() const { return settings_; }
    const QString& thumbnailsDir() const { return thumbnailsDir_; }
    // The folder of "Config.cfg" (the stitcher's thread charts are kept in it).
    const QString& settingsDir() const { return store_.settingsDir(); }

    TTranslationManager& translation() { return translation_; }
    const TTranslationManager& translation() const { return translation_; }
    QString tr(const QString& text) const { return translation_.TranslateText(text); }
    // Makes `langCode` the window's language: our texts and Qt's own (its dialogs and the
    // buttons of message boxes; English when Qt has no catalogue for it).
    void setLanguage(const QString& langCode);
    QtTranslations& qtTranslations() { return qtTranslations_; }

    // The loaded design, its file, picture and thumbnail; designChanged when another is loaded.
    DesignSession& session() { return session_; }
    const DesignSession& session() const { return session_; }

    // The language codes on offer, as found at start-up.
    QStringList LangCodes;

    // The services, created by the window: the update checker at the end of its creation, the
    // device link (disabled until the first send) and the answer to "is the computer on a
    // network" (the system's, or a test's).
    std::unique_ptr<TUpdateChecker> updateChecker;
    std::unique_ptr<DeviceLink> deviceLink;
    NetworkCheck networkCheck;

  private:
    SettingsStore store_;
    TSettingsCore settings_;
    QString thumbnailsDir_;
    bool settingsUsable_ = false;
    QString settingsNotice_;
    std::unique_ptr<SettingsKeeper> keeper_;
    TTranslationManager translation_;
    QtTranslations qtTranslations_;
    DesignSession session_;
};

}  // namespace loomgate
