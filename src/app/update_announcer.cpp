/*
 * Creates the context's update checker on construction and shows each new-version message over the
 * window. Closing the box tells the checker and reports a settings change.
 */
#include "app/update_announcer.h"

#include <QPointer>
#include <QWidget>

#include "app/app_context.h"
#include "app/message_box.h"

namespace loomgate {

UpdateAnnouncer::UpdateAnnouncer(AppContext& context, QWidget* window,
                                 const UpdateCheckOptions& options)
    : QObject(window), context_(context), window_(window) {
    context_.updateChecker = std::make_unique<TUpdateChecker>(
        context_.settings(), context.translation().translator(), &CurrentLocalDateTime, options);
    connect(context_.updateChecker.get(), &TUpdateChecker::newVersionAvailable, this,
            &UpdateAnnouncer::announce);
}

void UpdateAnnouncer::announce(const QString& message) {
    // QPointer: if the checker is destroyed while the box is still open, the close callback does
    // nothing.
    QPointer<TUpdateChecker> checker = context_.updateChecker.get();
    ShowMessage(window_, message, QStringLiteral("UpdateMessage"), [this, checker] {
        if (!checker) return;
        checker->announcementClosed();
        context_.settingsChanged(SettingsChange::Other);
    });
}

}  // namespace loomgate
