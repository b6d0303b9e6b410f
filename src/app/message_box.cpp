#include "app/message_box.h"

#include <QMessageBox>

namespace loomgate {

QMessageBox* ShowMessage(QWidget* parent, const QString& text, const QString& objectName,
                         std::function<void()> closed) {
    auto* box =
        new QMessageBox(QMessageBox::Information, parent ? parent->windowTitle() : QString(), text,
                        QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (closed) QObject::connect(box, &QDialog::finished, box, [closed] { closed(); });
    box->open();
    return box;
}

}  // namespace loomgate
