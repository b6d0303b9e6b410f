#include "app/design_opening.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QUrl>

#include "app/app_context.h"
#include "core/design/design_formats.h"
#include "qt/design/recent_designs.h"
#include "qt/picture/design_picture.h"
#include "qt/util/file_io.h"

namespace loomgate {

PreparedDesign PrepareDesign(const QString& path, const QString& thumbnailsDir) {
    PreparedDesign prepared;
    prepared.opened = OpenDesign(ToFsPath(path));
    prepared.path = FromFsPath(prepared.opened.path);
    prepared.picture = BuildDesignPicture(prepared.opened.design);
    try {
        prepared.thumbnail = SaveThumbnail(thumbnailsDir, prepared.path, prepared.picture);
    } catch (const FileSaveError& e) {
        prepared.thumbnailProblem = QString::fromStdString(e.what());
    }
    return prepared;
}

bool IsOpenableDesignFile(const QString& path) { return IsDesignFileName(ToFsPath(path)); }

QString DesignPathFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (url.isLocalFile()) return url.toLocalFile();
        }
        return argument;
    }
    return {};
}

QString DesignFileFilter(const QString& translatedName) {
    return translatedName + QStringLiteral(" (") + QString::fromStdString(DesignFilePatterns()) +
           QLatin1Char(')');
}

QString OpenDialogFolder(const TSettingsCore& settings) {
    if (RecentCount(settings) > 0) {
        const QFileInfo recent(QString::fromStdString(RecentDesignAt(settings, 0).path));
        if (recent.absoluteDir().exists()) return recent.absolutePath();
    }
    return QDir::homePath();
}

namespace {

// The type column of Qt's own open dialog in the window's language: a file is "CSD file" (the
// base text "%1 file" with its extension), a folder or drive what Qt says in its own catalogue.
// Without it the column holds the shared MIME database's comment in the language of the
// program's default locale, which is C ("unknown" for a design, in English in every language).
class TypeTextProvider : public QFileIconProvider {
  public:
    explicit TypeTextProvider(QString fileText) : fileText_(std::move(fileText)) {}
    QString type(const QFileInfo& info) const override {
        if (info.isFile() && !info.suffix().isEmpty())
            return QString(fileText_).arg(info.suffix().toUpper());
        return QFileIconProvider::type(info);
    }

  private:
    QString fileText_;
};

// Keeps the provider as long as the dialog that uses it.
class TypeTextHolder : public QObject {
  public:
    TypeTextHolder(QString fileText, QObject* dialog)
        : QObject(dialog), provider(std::move(fileText)) {}
    TypeTextProvider provider;
};

}  // namespace

QFileDialog* MakeOpenDesignDialog(QWidget* parent, const AppContext& context) {
    auto* dialog = new QFileDialog(parent, QString(), OpenDialogFolder(context.settings()),
                                   DesignFileFilter(context.tr(QStringLiteral("Design files"))));
    dialog->setObjectName(QStringLiteral("OpenDesignDialog"));
    dialog->setIconProvider(
        &(new TypeTextHolder(context.tr(QString::fromLatin1(kFileTypeText)), dialog))->provider);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Wide enough for the size, type and date columns beside the names.
    dialog->resize(900, 540);
    // Qt's own dialog (where the platform has none): the columns as wide as their texts, the
    // names taking the rest, and the typed name's suggestions in the window's style book (their
    // list is a window of its own, outside the window's style sheet).
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name && name->completer() && parent)
        name->completer()->popup()->setStyleSheet(parent->window()->styleSheet());
    return dialog;
}

}  // namespace loomgate
