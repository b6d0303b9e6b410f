#include "qt/settings/settings_keeper.h"

#include <QMetaObject>

#include <utility>

namespace loomgate {

SettingsKeeper::SettingsKeeper(const SettingsStore& store, TSettingsCore& settings, Clock now,
                               QObject* parent)
    : QObject(parent), store_(store), settings_(settings), now_(std::move(now)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kSettingsSaveDelayMs);
    connect(&timer_, &QTimer::timeout, this, &SettingsKeeper::saveInBackground);
}

SettingsKeeper::~SettingsKeeper() {
    if (job_.valid()) job_.wait();
}

void SettingsKeeper::start() {
    base_ = settings_;
    started_ = true;
}

void SettingsKeeper::startHoldingFile() {
    start();
    hold_ = Hold::Held;
}

void SettingsKeeper::changed(SettingsChange change) {
    if (!started_) return;
    switch (hold_) {
        case Hold::None: timer_.start(); return;
        case Hold::Held:
            if (change != SettingsChange::Setting) return;
            hold_ = Hold::Asking;
            emit replaceRequested(store_.settingsFile());
            return;
        case Hold::Asking:
        case Hold::Declined: return;
    }
}

void SettingsKeeper::replaceAnswered(bool replace) {
    if (hold_ != Hold::Asking) return;
    hold_ = replace ? Hold::None : Hold::Declined;
    // What changed while the file was held is saved now.
    if (replace) saveInBackground();
}

bool SettingsKeeper::needsSave() const { return settings_ != base_ || !lastFailure_.isEmpty(); }

void SettingsKeeper::saveInBackground() {
    if (!started_ || hold_ != Hold::None) return;
    if (job_.valid()) {
        again_ = true;
        return;
    }
    if (!needsSave()) return;
    const int number = ++jobNumber_;
    job_ = std::async(std::launch::async, [this, number, store = store_, mine = settings_,
                                           base = base_, now = now_()] {
        Outcome outcome{mine, {}};
        try {
            store.saveMerged(mine, base, now);
        } catch (const SettingsError& e) {
            outcome.failure = QString::fromStdString(e.what());
        }
        // The keeper waits for this thread before it goes, so it is still there to be told.
        QMetaObject::invokeMethod(
            this, [this, number] { backgroundSaveEnded(number); }, Qt::QueuedConnection);
        return outcome;
    });
}

void SettingsKeeper::backgroundSaveEnded(int number) {
    // SaveNow may have taken the outcome already (and another save may be under way since).
    if (number != jobNumber_ || !job_.valid()) return;
    finish(job_.get());
    if (std::exchange(again_, false)) saveInBackground();
}

void SettingsKeeper::finish(const Outcome& outcome) {
    if (outcome.failure.isEmpty()) {
        // What this program held is now in the file: only later changes of its own count as
        // changes, whatever another program writes meanwhile.
        base_ = outcome.saved;
        lastFailure_.clear();
        return;
    }
    const bool first = lastFailure_.isEmpty();
    lastFailure_ = outcome.failure;
    if (first) emit saveFailed(lastFailure_);
}

bool SettingsKeeper::saveNow(bool always) {
    timer_.stop();
    again_ = false;
    if (job_.valid()) finish(job_.get());
    if (!started_) return false;
    if (hold_ != Hold::None) return true;
    if (!always && !needsSave()) return true;
    Outcome outcome{settings_, {}};
    try {
        store_.saveMerged(settings_, base_, now_());
    } catch (const SettingsError& e) {
        outcome.failure = QString::fromStdString(e.what());
    }
    finish(outcome);
    return outcome.failure.isEmpty();
}

}  // namespace loomgate
