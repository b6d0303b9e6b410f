/*
 * Presents the recent-design entries held in the settings as list rows. The row count is read once
 * in the constructor and again in reload, inside a model reset. data looks the entry up in the
 * settings on every call, so the model only refers to the settings object, which must outlive it,
 * and reload must follow any change to the entries.
 */
#include "app/models/recent_designs_model.h"

#include <QSize>

namespace loomgate {

RecentDesignsModel::RecentDesignsModel(const TSettingsCore& settings, QString thumbnailsDir,
                                       TextTranslator translate, QObject* parent)
    : QAbstractListModel(parent),
      settings_(settings),
      thumbnailsDir_(std::move(thumbnailsDir)),
      translate_(std::move(translate)),
      rows_(RecentCount(settings)) {}

void RecentDesignsModel::reload() {
    beginResetModel();
    rows_ = RecentCount(settings_);
    endResetModel();
}

int RecentDesignsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant RecentDesignsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Every role rebuilds its value from the entry; the display text shares the name text, and the
    // tool tip shares the path.
    const RecentDesign entry = RecentDesignAt(settings_, index.row());
    switch (role) {
        case Qt::DisplayRole:
        case NameTextRole: return RecentNameText(entry);
        case Qt::ToolTipRole:
        case PathRole: return QString::fromStdString(entry.path);
        case ThumbnailRole: return ThumbnailPath(thumbnailsDir_, entry.thumbnail);
        case SizeTextRole: return RecentSizeText(entry, translate_);
        case DateTextRole: return RecentDateText(entry, translate_);
        // Fixed row height of 88 pixels, with the width of 0 left to the view.
        case Qt::SizeHintRole: return QSize(0, kRowHeight);
        default: return {};
    }
}

Qt::ItemFlags RecentDesignsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace loomgate
