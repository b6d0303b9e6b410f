#include "app/app_context.h"

#include <QDebug>

namespace loomgate {

AppContext::AppContext(const QString& settingsDir, const QString& languagesDir)
    : store_(settingsDir.isEmpty() ? DefaultSettingsDir() : settingsDir),
      settings_(CurrentLocalDateTime()),
      settingsFileName_(store_.settingsFile()),
      thumbnailsDir_(store_.thumbnailsDir()),
      translation_(languagesDir.isEmpty() ? DefaultLanguagesDir() : languagesDir) {}

QString AppContext::LoadSettings() {
    SettingsLoadResult loaded = store_.load(CurrentLocalDateTime(), translation_.Translator());
    settings_ = std::move(loaded.settings);
    switch (loaded.status) {
        case SettingsLoadStatus::FolderError:
        case SettingsLoadStatus::FileError: settingsUsable_ = false; return loaded.message;
        case SettingsLoadStatus::Invalid:
            qWarning().noquote() << loaded.message;
            settingsUsable_ = true;
            return {};
        case SettingsLoadStatus::Loaded:
        case SettingsLoadStatus::Created:
        case SettingsLoadStatus::Empty: settingsUsable_ = true; return {};
    }
    return {};
}

void AppContext::SaveSettings() const { store_.save(settings_); }

}  // namespace loomgate
