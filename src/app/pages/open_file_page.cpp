/*
 * Shows the recently opened designs as a list view over a RecentDesignsModel, with a
 * RecentDesignRow widget placed on each index and a delegate that paints only the hover and
 * selection background beneath it. Every model reset builds the row widgets anew, and
 * retranslateRows refreshes their texts in place. A double click or a row's "Open" emits
 * recentDesignChosen with the path read from the settings. A row's "Remove" asks first, removes
 * the entry through the context and refreshes the list. When the session's design changes, that
 * design is moved to the top of the recent list, and errors appear in a critical message box.
 */
#include "app/pages/open_file_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "app/app_context.h"
#include "app/message_box.h"
#include "app/models/recent_designs_model.h"
#include "app/translate_ui.h"
#include "app/widgets/recent_design_row.h"
#include "ui_open_file_page.h"

namespace loomgate {

namespace {

// Each row is a widget of its own (RecentDesignRow); the list only paints the row's hover and
// selection background under it.
class RecentRowBackground : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option is copied and stripped of text, icon and the HasDisplay feature, so the style
        // draws the panel, hover and selection but nothing that would show through the row widget.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* widget = option.widget;
        // An option without a widget falls back to the application's style.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    }
};

}  // namespace

OpenFilePage::OpenFilePage(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      ui_(std::make_unique<Ui::OpenFilePage>()),
      model_(new RecentDesignsModel(context.settings(), context.thumbnailsDir(),
                                    context.translation().translator(), this)) {
    ui_->setupUi(this);
    QListView* list = ui_->ListBoxRecentFiles;
    list->setModel(model_);
    list->setItemDelegate(new RecentRowBackground(list));
    // Every row has the same height, so the view can size all rows from one of them.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Index widgets belong to model indexes, so each reset, including the one reload causes in
    // RefreshRecentList, needs a fresh set of rows.
    connect(model_, &QAbstractItemModel::modelReset, this, &OpenFilePage::rebuildRows);
    connect(list, &QAbstractItemView::doubleClicked, this, [this] {
        // The double click opens the current row only when that row is also selected.
        const QModelIndex current = ui_->ListBoxRecentFiles->currentIndex();
        if (current.isValid() && ui_->ListBoxRecentFiles->selectionModel()->isSelected(current))
            openRecent(current.row());
    });
    // Each design change refreshes the recent list, with the loaded design placed first.
    connect(&context_.session(), &DesignSession::designChanged, this,
            &OpenFilePage::putLoadedDesignFirst);
}

OpenFilePage::~OpenFilePage() = default;

QPushButton* OpenFilePage::openButton() const { return ui_->btnOpenDesign; }
QListView* OpenFilePage::recentList() const { return ui_->ListBoxRecentFiles; }

RecentDesignRow* OpenFilePage::row(int index) const {
    // Returns nullptr for an index outside the model or for an index whose widget is not a
    // RecentDesignRow.
    if (index < 0 || index >= model_->rowCount()) return nullptr;
    return qobject_cast<RecentDesignRow*>(
        ui_->ListBoxRecentFiles->indexWidget(model_->index(index)));
}

void OpenFilePage::RefreshRecentList() {
    // The guard's destructor reloads the model on the way out, whether dropMissingRecentDesigns
    // returns or throws, so the rows are rebuilt in both cases as the header promises.
    struct Rebuild {
        RecentDesignsModel* model;
        ~Rebuild() { model->reload(); }
    } rebuild{model_};
    context_.dropMissingRecentDesigns();
}

void OpenFilePage::putLoadedDesignFirst() {
    const DesignSession& session = context_.session();
    // With no design loaded there is nothing to put first.
    if (session.design() == nullptr) return;
    context_.putRecentDesignFirst(
        RecentDesignFor(session.path(), session.thumbnail(), session.design()->design));
    try {
        RefreshRecentList();
    } catch (const std::exception& e) {
        // The exception's text serves as the translation key for the message shown.
        showError(context_.tr(QString::fromStdString(e.what())));
    }
}

void OpenFilePage::rebuildRows() {
    QListView* list = ui_->ListBoxRecentFiles;
    // Repainting stays off while one widget per row is created, so the list repaints once at the
    // end.
    list->setUpdatesEnabled(false);
    for (int i = 0; i < model_->rowCount(); ++i) {
        const QModelIndex index = model_->index(i);
        // Each row widget carries its index, which its open and remove signals pass to openRecent
        // and RemoveRecent.
        auto* row = new RecentDesignRow(i);
        TranslateUI(context_.translation(), row);
        row->setThumbnail(index.data(RecentDesignsModel::ThumbnailRole).toString());
        row->setTexts(index.data(RecentDesignsModel::NameTextRole).toString(),
                      index.data(RecentDesignsModel::SizeTextRole).toString(),
                      index.data(RecentDesignsModel::DateTextRole).toString());
        connect(row, &RecentDesignRow::openClicked, this, &OpenFilePage::openRecent);
        connect(row, &RecentDesignRow::removeClicked, this, &OpenFilePage::RemoveRecent);
        // The view takes ownership of the row widget placed on the index.
        list->setIndexWidget(index, row);
    }
    list->setUpdatesEnabled(true);
}

void OpenFilePage::retranslateRows() {
    for (int i = 0; i < model_->rowCount(); ++i) {
        RecentDesignRow* designRow = row(i);
        // Rows without a widget are skipped, because retranslating must not create rows.
        if (designRow == nullptr) continue;
        const QModelIndex index = model_->index(i);
        designRow->setTexts(index.data(RecentDesignsModel::NameTextRole).toString(),
                            index.data(RecentDesignsModel::SizeTextRole).toString(),
                            index.data(RecentDesignsModel::DateTextRole).toString());
    }
}

void OpenFilePage::openRecent(int index) {
    // The index is checked against the recent entries in the settings, so row numbers map directly
    // onto settings entries.
    if (index < 0 || index >= RecentCount(context_.settings())) return;
    emit recentDesignChosen(
        QString::fromStdString(RecentDesignAt(context_.settings(), index).path));
}

void OpenFilePage::RemoveRecent(int index) {
    if (index < 0 || index >= RecentCount(context_.settings())) return;
    const QString name =
        QFileInfo(QString::fromStdString(RecentDesignAt(context_.settings(), index).path))
            .fileName();
    // The template is translated before "%s" is replaced, so the key stays the same; for a file
    // "rose.pes" the question reads: Do you want to remove "rose.pes" from the list?
    QString question = context_.tr(QStringLiteral("Do you want to remove \"%s\" from the list?"));
    question.replace(QStringLiteral("%s"), name);
    if (!AskYesNo(this, question)) return;
    // Only FileSaveError is caught here; any other exception from removing or refreshing goes to
    // the caller.
    try {
        context_.removeRecentDesign(index);
        RefreshRecentList();
    } catch (const FileSaveError& e) {
        // A thumbnail that cannot be deleted keeps its entry.
        model_->reload();
        // The model was reloaded first so that the list matches the entries that remain.
        showError(context_.tr(QString::fromStdString(e.what())));
    }
}

void OpenFilePage::showError(const QString& message) {
    // The box is critical and carries the object name "ErrorMessage".
    ShowMessage(this, message, QStringLiteral("ErrorMessage"), {}, QMessageBox::Critical);
}

}  // namespace loomgate
