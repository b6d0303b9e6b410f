#include "app/message_box.h"

namespace loomgate {

QMessageBox* ShowMessage(QWidget* parent, const QString& text, const QString& objectName,
                         std::function<void()> closed, QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, parent ? parent->window()->windowTitle() : QString(), text,
                                QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (closed) QObject::connect(box, &QDialog::finished, box, [closed] { closed(); });
    box->open();
    return box;
}

bool AskYesNo(QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace loomgate
