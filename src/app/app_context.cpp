/*
 * Holds the settings with their store and writer, the translation manager and the design session
 * for the whole window. The constructor builds the store, settings, thumbnail folder, keeper and
 * translation in member order; loadSettings then reads the file and starts the keeper. Every
 * recent-design change edits settings_ and calls settingsChanged, so the keeper writes the file
 * later.
 */
#include "app/app_context.h"

#include <QDebug>

namespace loomgate {

// Initialisers run in member declaration order, so store_ and settings_ exist before
// thumbnailsDir_ and keeper_ are built from them.
AppContext::AppContext(const QString& settingsDir, const QString& languagesDir)
    : store_(settingsDir.isEmpty() ? DefaultSettingsDir() : settingsDir),
      settings_(CurrentLocalDateTime()),
      thumbnailsDir_(store_.thumbnailsDir()),
      keeper_(std::make_unique<SettingsKeeper>(store_, settings_, &CurrentLocalDateTime)),
      translation_(languagesDir.isEmpty() ? DefaultLanguagesDir() : languagesDir) {}

AppContext::~AppContext() = default;

void AppContext::setLanguage(const QString& langCode) {
    SetCurrentLanguage(translation_, langCode);
    qtTranslations_.load(langCode);
}

bool AppContext::dropMissingRecentDesigns() {
    const bool dropped = DropMissingRecentDesigns(settings_, thumbnailsDir_);
    // The keeper is only told when an entry was actually dropped.
    if (dropped) settingsChanged(SettingsChange::Other);
    return dropped;
}

void AppContext::putRecentDesignFirst(const RecentDesign& entry) {
    PutRecentDesignFirst(settings_, entry);
    settingsChanged(SettingsChange::Other);
}

void AppContext::removeRecentDesign(int index) {
    RemoveRecentDesign(settings_, thumbnailsDir_, index);
    settingsChanged(SettingsChange::Other);
}

QString AppContext::loadSettings() {
    SettingsLoadResult loaded = store_.load(CurrentLocalDateTime(), translation_.translator());
    // The loaded settings replace settings_ in every case, even when the status is an error.
    settings_ = std::move(loaded.settings);
    switch (loaded.status) {
        case SettingsLoadStatus::FolderError:
        // On a folder or file error the keeper is never started and settingsUsable_ stays false,
        // so nothing is written back.
        case SettingsLoadStatus::FileError: settingsUsable_ = false; return loaded.message;
        case SettingsLoadStatus::Invalid:
        case SettingsLoadStatus::PartlyUsable:
            qWarning().noquote() << loaded.message;
            settingsNotice_ = loaded.message;
            break;
        case SettingsLoadStatus::Loaded:
        case SettingsLoadStatus::Created:
        case SettingsLoadStatus::Empty: break;
    }
    settingsUsable_ = true;
    // A file that could not be used and not be copied either stays exactly as it is until the
    // user agrees to replace it.
    if (loaded.leftAsItIs) keeper_->startHoldingFile();
    else keeper_->start();
    return {};
}

}  // namespace loomgate
