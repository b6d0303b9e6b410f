// The first half of opening a design in the window: everything that can fail, done into new
// objects, so that a failure leaves the loaded design and the window as they were.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "app/design_session.h"
#include "core/settings/settings_core.h"
#include "qt/design/open_design.h"

class QFileDialog;
class QWidget;

namespace loomgate {

class AppContext;

// The footer's note of a design opened without a thumbnail, before translation; the reason
// follows after a space.
inline constexpr char kNoThumbnailText[] = "Opened without a thumbnail:";

// Opens the design at `path` with the shared open-design step (an .xml document is unpacked
// beside itself first), draws its picture and writes its thumbnail into `thumbnailsDir`. A
// thumbnail that cannot be written leaves the design without one (`thumbnailProblem` says
// why). Throws the step's errors.
PreparedDesign PrepareDesign(const QString& path, const QString& thumbnailsDir);

// Whether a file name has one of the extensions the window opens (the table of
// core/design/design_formats.h: ".csd", ".pad", ".csc", ".cscp", ".xml", ".oxs", ".png", ".gif",
// ".bmp"; any letter case).
bool IsOpenableDesignFile(const QString& path);

// The design named on the program's command line (`loomgate rose.csd`, as a file manager's
// "Open with" passes it; a file:// address is taken as its local file): the first argument after
// the program's name that is not an option. Empty when there is none.
QString DesignPathFromArguments(const QStringList& arguments);

// The open dialog's filter: "Design files (*.csd *.pad *.csc *.cscp *.xml *.oxs *.png *.gif
// *.bmp)" with the name translated.
QString DesignFileFilter(const QString& translatedName);

// The folder the open dialog starts in: that of the most recent design when it still exists,
// else the user's home folder.
QString OpenDialogFolder(const TSettingsCore& settings);

// The type of a file in the open dialog, before translation: its extension in capitals follows.
inline constexpr char kFileTypeText[] = "%1 file";

// The dialog behind "Open Design from Folder..." (Ctrl+O): one existing design file, the
// translated filter, starting in OpenDialogFolder. Not shown yet; owned by `parent`.
QFileDialog* MakeOpenDesignDialog(QWidget* parent, const AppContext& context);

}  // namespace loomgate
