/*
 * Builds message and question boxes that do not block, are titled with the parent window's title
 * and delete themselves when closed, plus one blocking yes/no question through
 * QMessageBox::question.
 */
#include "app/message_box.h"

namespace loomgate {

QMessageBox* ShowMessage(QWidget* parent, const QString& text, const QString& objectName,
                         std::function<void()> closed, QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, parent ? parent->window()->windowTitle() : QString(), text,
                                QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box itself is the context of the connection, so the connection goes away when the
    // deleted box does.
    if (closed) QObject::connect(box, &QDialog::finished, box, [closed] { closed(); });
    box->open();
    return box;
}

QMessageBox* AskYesNoLater(QWidget* parent, const QString& question, const QString& objectName,
                           std::function<void(bool yes)> answered) {
    auto* box =
        new QMessageBox(QMessageBox::Question, parent ? parent->window()->windowTitle() : QString(),
                        question, QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda keeps its own copy of the callback, moved in, so it stays valid after this
    // function returns.
    QObject::connect(box, &QDialog::finished, box, [box, answered = std::move(answered)] {
        // Any close other than clicking Yes, including Escape, which presses No, gives false.
        answered(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    box->open();
    return box;
}

bool AskYesNo(QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace loomgate
