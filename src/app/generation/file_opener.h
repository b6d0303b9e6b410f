// Opening a written file or its folder with the desktop's program for it, and knowing whether a
// program took it. Where the desktop's opener is xdg-open (Linux and the BSDs) it is run and its
// exit status is the answer: it exits with 0 once a program has the file, and with another
// status when there is none ("no method available") — QDesktopServices::openUrl only tells
// whether xdg-open started. Elsewhere, and where xdg-open is missing, openUrl answers.
#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace loomgate {

// Opens `path` (a file or a folder) and calls `done` on `context`'s thread with whether a program
// took it; not at all when `context` is destroyed first. Never waits.
void OpenWithDesktop(const QString& path, QObject* context, std::function<void(bool opened)> done);

// A message of a file no program could open, naming `path` in full, with a button "Copy Path"
// that puts the path on the clipboard (the box is ShowMessage's).
void ShowNotOpened(QWidget* parent, const QString& text, const QString& path,
                   const QString& copyText);

}  // namespace loomgate
