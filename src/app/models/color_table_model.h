// The colour table of the design page: one row per used colour of the loaded design, in
// display order, with the colour and its symbol, palette, number, count and name.
#pragma once

#include <QStyledItemDelegate>

#include <vector>

#include "app/models/headered_table_model.h"

#include "core/design/design.h"

namespace loomgate {

class ColorTableModel : public HeaderedTableModel {
    Q_OBJECT

  public:
    enum Column { ColorColumn, PaletteColumn, NumberColumn, CountColumn, NameColumn, ColumnCount };
    enum Role {
        CellColorRole = Qt::UserRole + 1,  // QColor of the colour column
        SymbolRole,                        // the symbol character (empty: none)
        SymbolFontRole,                    // its font family
        SymbolColorRole,                   // QColor it is drawn in
        ShownSymbolRole,  // what the cell shows: the symbol, or its letter when the font lacks it
    };

    explicit ColorTableModel(QObject* parent = nullptr);

    // Shows the colours of `list` (the rows, in order) with their records in `model`.
    void setColors(const TStitch& model, const ColorSymbolList& list);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The texts, left-aligned.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    const TColorInfo* colorAt(int row) const;
    void chooseShownSymbols();

    ColorTable<TColorInfo> colors_;
    ColorSymbolList list_;
    std::vector<QString> shownSymbols_;  // per row: ShownSymbolRole
};

// Paints the colour table's cells: the colour column as the colour filled to the cell's edges
// with the symbol centred on it (font size 22), the other columns as left-aligned, vertically
// centred text (the count wraps), in black when the table is shown in the bright style. A row
// without its colour is painted as an ordinary empty cell.
class ColorCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setBrightStyle(bool bright) { bright_ = bright; }
    bool brightStyle() const { return bright_; }

    // The colour the texts of a cell are drawn in.
    QColor textColor(const QStyleOptionViewItem& option) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The tool tip of a text cut to fit its cell: the whole text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The symbol drawn in a colour cell (the model's ShownSymbolRole): the colour's own symbol
    // when its font has it, else a letter no other colour shows (never an empty box); empty for
    // a colour without symbol.
    QString shownSymbol(const QModelIndex& index) const;
    // Whether the text of a cell is cut to fit it (shortened with "…", or a count taller than the
    // cell).
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  private:
    QRect textRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintColorCell(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
    void paintTextCell(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;

    bool bright_ = false;
};

}  // namespace loomgate
