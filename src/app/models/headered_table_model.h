// A table model whose column headers are texts the window translates in place (TranslateUI
// sets each header's text through setHeaderData).
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace loomgate {

// Keeps one text per column in headers_; the number of headers is fixed when the model is
// constructed.
class HeaderedTableModel : public QAbstractTableModel {
  public:
    HeaderedTableModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(std::move(headers)) {}

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        // Only horizontal DisplayRole is answered; vertical headers and other roles give an
        // invalid QVariant.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= headers_.size())
            return {};
        return headers_[section];
    }
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override {
        // Accepts DisplayRole or EditRole for an existing horizontal section; anything else
        // returns false and changes nothing.
        if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        headers_[section] = value.toString();
        // Tells attached header views to repaint just this one section.
        emit headerDataChanged(orientation, section, section);
        return true;
    }

  private:
    QStringList headers_;
};

}  // namespace loomgate
