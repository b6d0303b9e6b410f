// The window's side of the update check: it creates the checker (at the end of the window's
// creation) and shows its announcement in a message box; the checker stores the date once the
// box is closed.
#pragma once

#include <QObject>

#include "qt/services/update_checker.h"

class QWidget;

namespace loomgate {

class AppContext;

class UpdateAnnouncer : public QObject {
    Q_OBJECT

  public:
    // Creates the context's update checker; announcements appear over `window`.
    UpdateAnnouncer(AppContext& context, QWidget* window, const UpdateCheckOptions& options);

  private:
    void announce(const QString& message);

    AppContext& context_;
    QWidget* window_;
};

}  // namespace loomgate
