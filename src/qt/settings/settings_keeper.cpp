#include "qt/settings/settings_keeper.h"

namespace loomgate {

SettingsKeeper::SettingsKeeper(const SettingsStore& store, TSettingsCore& settings, Clock now,
                               QObject* parent)
    : QObject(parent), store_(store), settings_(settings), now_(std::move(now)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kSettingsSaveDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { SaveNow(); });
}

void SettingsKeeper::Start() {
    base_ = settings_;
    started_ = true;
}

void SettingsKeeper::Changed() {
    if (started_) timer_.start();
}

bool SettingsKeeper::SaveNow(bool always) {
    timer_.stop();
    if (!started_) return false;
    if (!always && settings_ == base_ && lastFailure_.isEmpty()) return true;
    try {
        store_.saveMerged(settings_, base_, now_());
    } catch (const SettingsError& e) {
        const bool first = lastFailure_.isEmpty();
        lastFailure_ = QString::fromStdString(e.what());
        if (first) emit saveFailed(lastFailure_);
        return false;
    }
    // What this program holds is now in the file: only later changes of its own count as
    // changes, whatever another program writes meanwhile.
    base_ = settings_;
    lastFailure_.clear();
    return true;
}

}  // namespace loomgate
