// Pictures of the dialogs the window opens over itself, as the user sees them in the window's
// style and language: the open dialog (Qt's own file dialog, in its detail view, with a file name
// typed) and a message box. Each comes with the places where it shows text, so that the
// window tests can measure how readable the text is; the gallery saves the pictures.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "app/app_context.h"
#include "app/design_opening.h"
#include "app/main_window.h"
#include "app/message_box.h"

namespace loomgate::testing {

struct TextPlace {
    QString what;  // for messages: "file name", "Size of a.csd" ...
    QRect area;    // in the picture
};

struct DialogPicture {
    QImage picture;
    QList<TextPlace> texts;
};

namespace detail {

inline void SettleDialog(QWidget* dialog) {
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(dialog);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// `widget`'s rectangle in `top`, shrunk by `inset` pixels on every side.
inline QRect AreaIn(const QWidget* top, const QWidget* widget, int inset = 0) {
    return QRect(widget->mapTo(top, QPoint()), widget->size())
        .adjusted(inset, inset, -inset, -inset);
}

}  // namespace detail

// The open dialog over `window`, showing `folder` (which should hold a few design files) with
// "typed.csd" typed as the file name. Its list's size, type and date columns, its column
// headers, the typed name and the labels are the places with text.
inline DialogPicture DrawOpenDialog(TFMain& window, const QString& folder) {
    std::unique_ptr<QFileDialog> dialog(MakeOpenDesignDialog(&window, window.context()));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(folder);
    dialog->show();
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The folder is read on another thread: wait for its rows.
    for (int i = 0; i < 200 && tree && tree->model()->rowCount(tree->rootIndex()) == 0; ++i)
        QTest::qWait(10);
    if (name) name->setText(QStringLiteral("typed.csd"));
    detail::SettleDialog(dialog.get());

    DialogPicture result;
    result.picture = dialog->grab().toImage();
    const QWidget* top = dialog.get();
    if (name) result.texts.append({QStringLiteral("file name"), detail::AreaIn(top, name, 3)});
    for (const char* label : {"fileNameLabel", "fileTypeLabel", "lookInLabel"})
        if (auto* w = dialog->findChild<QLabel*>(QString::fromLatin1(label)); w && w->isVisible())
            result.texts.append({QString::fromLatin1(label), detail::AreaIn(top, w)});
    if (tree) {
        QHeaderView* header = tree->header();
        for (int c = 0; c < header->count(); ++c) {
            const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                header->height());
            result.texts.append(
                {QStringLiteral("column header %1").arg(c),
                 QRect(header->viewport()->mapTo(top, section.topLeft()), section.size())
                     .adjusted(2, 2, -2, -2)});
        }
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < tree->model()->rowCount(root); ++row) {
            // The columns after the name: text only, no icon.
            for (int c = 1; c < header->count(); ++c) {
                const QModelIndex index = tree->model()->index(row, c, root);
                const QRect cell = tree->visualRect(index);
                if (cell.isEmpty()) continue;
                result.texts.append(
                    {QStringLiteral("%1 of %2")
                         .arg(header->model()->headerData(c, Qt::Horizontal).toString(),
                              tree->model()->index(row, 0, root).data().toString()),
                     QRect(tree->viewport()->mapTo(top, cell.topLeft()), cell.size())
                         .adjusted(1, 1, -1, -1)});
            }
        }
    }
    return result;
}

// A message box over `window` with `text`: its text and its button are the places with text.
inline DialogPicture DrawMessageBox(TFMain& window, const QString& text) {
    QMessageBox* box = ShowMessage(&window, text, QStringLiteral("PictureMessage"));
    detail::SettleDialog(box);
    DialogPicture result;
    result.picture = box->grab().toImage();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        result.texts.append({QStringLiteral("message"), detail::AreaIn(box, label)});
    for (QAbstractButton* button : box->buttons())
        result.texts.append(
            {QStringLiteral("button ") + button->text(), detail::AreaIn(box, button, 6)});
    box->close();
    return result;
}

}  // namespace loomgate::testing
