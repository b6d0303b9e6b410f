// Messages to the user that do not stop the event loop: the box is window-modal, opened with
// QDialog::open(), and deletes itself when closed. Tests find it by its object name.
#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace loomgate {

// Shows `text` in an information box over `parent`; `closed` (when set) runs once the user has
// closed it.
QMessageBox* ShowMessage(QWidget* parent, const QString& text, const QString& objectName,
                         std::function<void()> closed = {});

}  // namespace loomgate
