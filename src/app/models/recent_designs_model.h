// The recent designs of the settings (eight parallel arrays, newest first) as a list model:
// one row per entry with its path, thumbnail file and the three texts of its row.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include "qt/design/recent_designs.h"

namespace loomgate {

class RecentDesignsModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role {
        PathRole = Qt::UserRole + 1,  // the design file's full path
        ThumbnailRole,                // the thumbnail's full path ("" when it has none)
        NameTextRole,                 // "rose.csd / Title" (also the display text)
        SizeTextRole,                 // "Size: ..."
        DateTextRole,                 // "Modified: ..."
    };
    static constexpr int kRowHeight = 88;

    RecentDesignsModel(const TSettingsCore& settings, QString thumbnailsDir,
                       TextTranslator translate, QObject* parent = nullptr);

    // Call after the arrays changed.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    const TSettingsCore& settings_;
    QString thumbnailsDir_;
    TextTranslator translate_;
    int rows_ = 0;
};

}  // namespace loomgate
