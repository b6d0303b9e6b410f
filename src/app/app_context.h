// The program-wide objects the window and its pages share: the settings with their file, the
// translation manager and the state of a generation run.
#pragma once

#include <QString>
#include <QStringList>

#include "core/settings/settings_core.h"
#include "qt/settings/settings_store.h"
#include "qt/translation/translation_manager.h"

namespace loomgate {

// State of the design and of a generation run, read and written by the pages that work on it.
struct RunState {
    bool DesignIsLoaded = false;
    QString DesignPathFileName;
    bool PesGenerationInterrupt = false;
    bool TetherConnected = false;
};

class AppContext {
  public:
    // Settings in `settingsDir` (empty: the default folder), languages in `languagesDir` (empty:
    // beside the program, else the installed data folder).
    explicit AppContext(const QString& settingsDir = {}, const QString& languagesDir = {});

    // Creates the folders and reads or creates "Config.cfg". Returns an empty string, or the
    // start-up message after which the window has to close.
    QString LoadSettings();
    // Writes the settings to "Config.cfg" (throws SettingsError).
    void SaveSettings() const;
    // Whether the settings came from the folders (a failed start-up writes nothing back).
    bool SettingsUsable() const { return settingsUsable_; }

    TSettingsCore& settings() { return settings_; }
    const TSettingsCore& settings() const { return settings_; }
    const QString& SettingsFileName() const { return settingsFileName_; }
    const QString& ThumbnailsDir() const { return thumbnailsDir_; }

    TTranslationManager& translation() { return translation_; }
    const TTranslationManager& translation() const { return translation_; }
    QString Tr(const QString& text) const { return translation_.TranslateText(text); }

    // The language codes on offer, as found at start-up.
    QStringList LangCodes;

    RunState run;

  private:
    SettingsStore store_;
    TSettingsCore settings_;
    QString settingsFileName_;
    QString thumbnailsDir_;
    bool settingsUsable_ = false;
    TTranslationManager translation_;
};

}  // namespace loomgate
