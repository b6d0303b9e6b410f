/*
 * Serves a design's used colours to a table view and paints them. setColors copies the colour
 * records and the row order, then chooseShownSymbols picks the symbol each colour cell will show,
 * all inside one model reset. data answers every role from those three members, looking the row's
 * colour up in the copied table. ColorCellDelegate reads the roles back through the index: it
 * fills the colour column with CellColorRole and draws ShownSymbolRole on it, and it draws the
 * other columns' DisplayRole text, shortened or wrapped to fit, with the whole text as a tool tip
 * when it is cut. Rows whose colour has no record come back empty and are painted by the base
 * delegate.
 */
#include "app/models/color_table_model.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>

#include "core/design/color_table_text.h"
#include "qt/picture/symbol_font.h"

namespace loomgate {

namespace {
// Pixel size of a one-character symbol in the colour cell; symbols of more characters use two
// thirds of it.
constexpr int kSymbolPixelSize = 22;
}  // namespace

// The five header texts follow the Column enum's order, so header section n names column n.
ColorTableModel::ColorTableModel(QObject* parent)
    : HeaderedTableModel(
          {QStringLiteral("Color"), QStringLiteral("Palette"), QStringLiteral("Number"),
           QStringLiteral("Count"), QStringLiteral("Name")},
          parent) {}

// Copies model.Colors into the model, so the table does not depend on the design's own table
// afterwards; the shown symbols are chosen inside the reset, so views never see rows without them.
void ColorTableModel::setColors(const TStitch& model, const ColorSymbolList& list) {
    beginResetModel();
    colors_ = model.Colors;
    list_ = list;
    chooseShownSymbols();
    endResetModel();
}

// Empties all three members together, so list_ (the row count) and shownSymbols_ keep the same
// length.
void ColorTableModel::clear() {
    beginResetModel();
    colors_.clear();
    list_.clear();
    shownSymbols_.clear();
    endResetModel();
}

void ColorTableModel::chooseShownSymbols() {
    // A colour's own symbol where its font has it; for the others the letter of their place in
    // the list, unless another colour shows that letter as its own symbol (then the next letter
    // after the list's that nobody shows).
    shownSymbols_.assign(list_.size(), QString());
    // Marks the rows whose symbol the font lacks; rows without a record or with symbol code 0 stay
    // unmarked and keep an empty shown symbol.
    std::vector<bool> missing(list_.size(), false);
    QSet<QString> own;
    for (std::size_t row = 0; row < list_.size(); ++row) {
        const TColorInfo* color = colors_.find(list_[row].Color);
        if (color == nullptr || color->symbolCode == 0) continue;
        const QString symbol(QChar(char16_t(color->symbolCode)));
        // Only symbols the font really has go into own, so a fallback letter is checked against
        // what is actually drawn.
        if (SymbolFontHas(QString::fromStdString(color->symbolFont), color->symbolCode)) {
            shownSymbols_[row] = symbol;
            own.insert(symbol);
        } else {
            missing[row] = true;
        }
    }
    // Extra fallback indices start past the last row, so they never reuse any row's own place in
    // the list.
    int spare = static_cast<int>(list_.size());
    for (std::size_t row = 0; row < list_.size(); ++row) {
        if (!missing[row]) continue;
        // E.g. with 3 rows: if FallbackSymbol(1) is a symbol row 0 shows as its own, row 1 takes
        // FallbackSymbol(3) instead and spare moves on to 4 for the next clash.
        QString letter = FallbackSymbol(static_cast<int>(row));
        while (own.contains(letter)) letter = FallbackSymbol(spare++);
        shownSymbols_[row] = letter;
    }
}

int ColorTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int ColorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Null for a row outside list_ or for a colour with no record in colors_; data, and through it the
// delegate, treat both as an empty row.
const TColorInfo* ColorTableModel::colorAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return nullptr;
    return colors_.find(list_[static_cast<std::size_t>(row)].Color);
}

QVariant ColorTableModel::data(const QModelIndex& index, int role) const {
    // Invalid or child indexes, like rows without a record, answer an invalid QVariant for every
    // role.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TColorInfo* color = colorAt(index.row());
    if (color == nullptr) return {};
    // Every text column is left-aligned and vertically centred; the colour column is drawn
    // entirely by the delegate, so it needs no alignment.
    if (role == Qt::TextAlignmentRole && index.column() != ColorColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    switch (index.column()) {
        case ColorColumn:
            switch (role) {
                case CellColorRole:
                    // The cell colour comes from the list entry's colour value, not from the
                    // record found for it.
                    return QColor::fromRgba(list_[static_cast<std::size_t>(index.row())].Color);
                case SymbolRole:
                    // A symbol code of 0 means no symbol and gives an empty string; the delegate
                    // compares the shown symbol with this to decide whether to use the symbol
                    // font.
                    return color->symbolCode == 0 ? QString()
                                                  : QString(QChar(char16_t(color->symbolCode)));
                case SymbolFontRole: return QString::fromStdString(color->symbolFont);
                // shownSymbols_ holds one entry per row of list_, so the row that colorAt accepted
                // is also in range here.
                case ShownSymbolRole: return shownSymbols_[static_cast<std::size_t>(index.row())];
                case SymbolColorRole: return QColor::fromRgba(color->symbolColor);
                // The colour cell's tool tip is the colour name; text cells get theirs from the
                // delegate's helpEvent instead.
                case Qt::ToolTipRole: return QString::fromStdString(color->colorName);
                default: return {};
            }
        case PaletteColumn:
            if (role == Qt::DisplayRole) return QString::fromStdString(PaletteText(*color));
            return {};
        case NumberColumn:
            if (role == Qt::DisplayRole) return QString::fromStdString(color->colorID);
            return {};
        case CountColumn:
            if (role == Qt::DisplayRole) return QString::number(color->colorCount);
            return {};
        case NameColumn:
            if (role == Qt::DisplayRole) return QString::fromStdString(color->colorName);
            return {};
        default: return {};
    }
}

QVariant ColorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal alignment is added here; header texts and every other role fall through
    // to the base class.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 &&
        section < ColumnCount)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return HeaderedTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ColorTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Items can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QColor ColorCellDelegate::textColor(const QStyleOptionViewItem& option) const {
    // In the bright style the text is opaque black whatever the selection state; otherwise it
    // follows the palette, with the highlighted-text colour on selected rows.
    if (bright_) return QColor::fromRgba(0xFF000000u);
    return option.state.testFlag(QStyle::State_Selected) ? option.palette.highlightedText().color()
                                                         : option.palette.text().color();
}

void ColorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Validity is tested on the role the cell is painted from, so a row without a colour record,
    // where every role is invalid, goes to the base delegate and shows as an ordinary empty cell.
    const int role = index.column() == ColorTableModel::ColorColumn
                         ? int{ColorTableModel::CellColorRole}
                         : int{Qt::DisplayRole};
    if (!index.data(role).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (index.column() == ColorTableModel::ColorColumn) paintColorCell(painter, option, index);
    else paintTextCell(painter, option, index);
}

QString ColorCellDelegate::shownSymbol(const QModelIndex& index) const {
    return index.data(ColorTableModel::ShownSymbolRole).toString();
}

bool ColorCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A text cut to fit its column shows the whole text as its tool tip.
    if (event->type() == QEvent::ToolTip && index.column() != ColorTableModel::ColorColumn) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && isCut(option, index)) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
        // A text that fits closes any tool tip still open and returns true, so the base delegate
        // shows none of its own for that cell.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Other events, and every event in the colour column, get the base behaviour, which shows the
    // colour name from Qt::ToolTipRole.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Builds the style option the way the view does, asks the style for the text sub-rectangle and
// moves both sides 2 pixels inward; paintTextCell draws into this same rectangle and isCut
// measures against it, so the two always agree.
QRect ColorCellDelegate::textRect(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemText, &panel, widget).adjusted(2, 0, -2, 0);
}

bool ColorCellDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || index.column() == ColorTableModel::ColorColumn) return false;
    const QRect rect = textRect(option, index);
    const QFontMetrics metrics(option.font);
    // The one-line columns count as cut when the text is wider than the rectangle, e.g. a
    // 130-pixel text in a 120-pixel rectangle.
    if (index.column() != ColorTableModel::CountColumn)
        return metrics.horizontalAdvance(text) > rect.width();
    // The count wraps anywhere: cut when its lines are taller than the cell.
    return metrics.boundingRect(rect, Qt::TextWrapAnywhere, text).height() > rect.height();
}

void ColorCellDelegate::paintColorCell(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const QColor cell = index.data(ColorTableModel::CellColorRole).value<QColor>();
    painter->save();
    // The colour fills the whole cell rectangle with no style background or selection highlight,
    // and the symbol is drawn on top of it.
    painter->fillRect(option.rect, cell);
    const QString symbol = shownSymbol(index);
    if (!symbol.isEmpty()) {
        // Its own symbol in the symbol font; the fallback letters in the table's font, bold.
        const bool own = symbol == index.data(ColorTableModel::SymbolRole).toString();
        QFont font =
            own ? SymbolFont(index.data(ColorTableModel::SymbolFontRole).toString()) : option.font;
        if (!own) font.setBold(true);
        // E.g. one character is drawn at 22 pixels, two or more at 22 * 2 / 3 = 14 in integer
        // arithmetic.
        font.setPixelSize(symbol.size() > 1 ? kSymbolPixelSize * 2 / 3 : kSymbolPixelSize);
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(symbol);
        const double h = metrics.height();
        const QPointF centre = QRectF(option.rect).center();
        // The box is the symbol's measured size centred on the cell and raised by one pixel;
        // TextDontClip lets a wide glyph spill past it.
        const QRectF box(centre.x() - w / 2, centre.y() - h / 2 - 1, w, h);
        const QColor wanted = index.data(ColorTableModel::SymbolColorRole).value<QColor>();
        painter->setFont(font);
        // The pen is not the wanted symbol colour as it stands but what ReadableSymbolColor makes
        // of it against this cell's colour.
        painter->setPen(QColor::fromRgba(ReadableSymbolColor(wanted.rgba(), cell.rgba())));
        painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, symbol);
    }
    // restore drops the font and pen set above, so the next cell starts from the painter state it
    // had before.
    painter->restore();
}

// Lets the style draw the cell's background, selection and focus with its text cleared, then draws
// the text itself so that its colour follows textColor, which gives black in the bright style.
void ColorCellDelegate::paintTextCell(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const QString text = panel.text;
    panel.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    const QRect textRect = this->textRect(option, index);
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    // The count column wraps anywhere and is never shortened; the other columns stay on one line
    // and are cut at the right with an ellipsis to the rectangle's width.
    if (index.column() == ColorTableModel::CountColumn) flags |= Qt::TextWrapAnywhere;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColor(option));
    painter->drawText(textRect, flags,
                      index.column() == ColorTableModel::CountColumn
                          ? text
                          : option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

}  // namespace loomgate
