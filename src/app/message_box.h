// How the window talks to the user in boxes. The rule:
//  - Everything that only informs (a failure, a note, a refusal, the update announcement) goes
//    through ShowMessage: the box is window-modal, opened with QDialog::open(), and deletes
//    itself when closed; the event loop, and with it a run or a transfer under way, goes on.
//    Tests find the box by its object name.
//  - A question whose answer the code needs before it can go on blocks, through AskYesNo. There
//    is one: whether a recent design is to be removed from the list.
//  - A question whose answer can come later (whether an unusable settings file may be replaced)
//    goes through AskYesNoLater: window-modal, opened with QDialog::open() like ShowMessage.
//  - The only other blocking box is the start-up failure, shown by the program before it ends
//    (there is no event loop yet to keep running).
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace loomgate {

// Shows `text` in a box over `parent` (information, or the given icon) with the window's title;
// `closed` (when set) runs once the user has closed it.
QMessageBox* ShowMessage(QWidget* parent, const QString& text, const QString& objectName,
                         std::function<void()> closed = {},
                         QMessageBox::Icon icon = QMessageBox::Information);

// Asks `question` with the buttons Yes and No, No the default, and waits for the answer.
bool AskYesNo(QWidget* parent, const QString& question);

// Asks `question` with the buttons Yes and No, No the default, in a box like ShowMessage's
// (not waiting); `answered` runs once with the answer when the box is closed (closing it
// without a button counts as No).
QMessageBox* AskYesNoLater(QWidget* parent, const QString& question, const QString& objectName,
                           std::function<void(bool yes)> answered);

}  // namespace loomgate
