/*
 * Opens a path with the desktop's program and reports through `done` whether one took it, and
 * shows the warning for a file that could not be opened. On Unix other than macOS, when xdg-open
 * is found, it runs as a child process of `context` and the callback fires from its signals once
 * the process ends or fails to start. In every other case `QDesktopServices::openUrl` answers at
 * once. `ShowNotOpened` adds a button to the box from `ShowMessage` that copies the full path.
 */
#include "app/generation/file_opener.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

#include "app/message_box.h"

namespace loomgate {

void OpenWithDesktop(const QString& path, QObject* context, std::function<void(bool opened)> done) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // When xdg-open is not on the path, control falls through to `openUrl` below.
    if (!opener.isEmpty()) {
        // Parented to `context` and connected with `context` as receiver, so destroying `context`
        // deletes the process and drops both handlers before either can answer.
        auto* process = new QProcess(context);
        // The answer comes once: from the end of xdg-open, or from its failure to start.
        auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
        // Both handlers share one slot. The callback is moved out and the slot emptied before it
        // is called, so a second signal finds it empty and calls nothing. `deleteLater` is used
        // because this runs inside the process's own signal.
        auto reply = [process, answer](bool opened) {
            process->deleteLater();
            if (!*answer) return;
            const auto call = std::move(*answer);
            *answer = nullptr;
            call(opened);
        };
        QObject::connect(process, &QProcess::finished, context,
                         [reply](int code, QProcess::ExitStatus status) {
                             reply(status == QProcess::NormalExit && code == 0);
                         });
        QObject::connect(process, &QProcess::errorOccurred, context,
                         [reply](QProcess::ProcessError error) {
                             // No other error answers here; a crash still ends in `finished` with
                             // `CrashExit`, which gives false.
                             if (error == QProcess::FailedToStart) reply(false);
                         });
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(opener, {path});
        return;
    }
#else
    (void)context;
#endif
    // Here `done` runs before `OpenWithDesktop` returns, not from a later event as in the xdg-open
    // branch.
    done(QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
}

void ShowNotOpened(QWidget* parent, const QString& text, const QString& path,
                   const QString& copyText) {
    QMessageBox* box =
        ShowMessage(parent, text, QStringLiteral("NotOpenedMessage"), {}, QMessageBox::Warning);
    QPushButton* copy = box->addButton(copyText, QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopyPath"));
    // The box is the receiver, so the handler goes with the box; `path` is captured by value.
    QObject::connect(copy, &QAbstractButton::clicked, box,
                     [path] { QGuiApplication::clipboard()->setText(path); });
}

}  // namespace loomgate
