#include "app/models/color_table_model.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include "core/design/color_table_text.h"
#include "qt/picture/symbol_font.h"

namespace loomgate {

namespace {
constexpr int kSymbolPixelSize = 22;
}  // namespace

ColorTableModel::ColorTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      headers_{QStringLiteral("Color"), QStringLiteral("Palette"), QStringLiteral("Number"),
               QStringLiteral("Count"), QStringLiteral("Name")} {}

void ColorTableModel::setColors(const TStitch& model, const ColorSymbolList& list) {
    beginResetModel();
    colors_ = model.Colors;
    list_ = list;
    endResetModel();
}

void ColorTableModel::clear() {
    beginResetModel();
    colors_.clear();
    list_.clear();
    endResetModel();
}

int ColorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int ColorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const TColorInfo* ColorTableModel::colorAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return nullptr;
    return colors_.find(list_[static_cast<std::size_t>(row)].Color);
}

QVariant ColorTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TColorInfo* color = colorAt(index.row());
    if (color == nullptr) return {};
    if (role == Qt::TextAlignmentRole && index.column() != ColorColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    switch (index.column()) {
        case ColorColumn:
            switch (role) {
                case CellColorRole:
                    return QColor::fromRgba(list_[static_cast<std::size_t>(index.row())].Color);
                case SymbolRole:
                    return color->symbolCode == 0 ? QString()
                                                  : QString(QChar(char16_t(color->symbolCode)));
                case SymbolFontRole: return QString::fromStdString(color->symbolFont);
                case SymbolColorRole: return QColor::fromRgba(color->symbolColor);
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
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

bool ColorTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ColorTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QColor ColorCellDelegate::textColor(const QStyleOptionViewItem& option) const {
    if (bright_) return QColor::fromRgba(0xFF000000u);
    return option.state.testFlag(QStyle::State_Selected) ? option.palette.highlightedText().color()
                                                         : option.palette.text().color();
}

void ColorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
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

void ColorCellDelegate::paintColorCell(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const QColor cell = index.data(ColorTableModel::CellColorRole).value<QColor>();
    painter->save();
    painter->fillRect(option.rect, cell);
    const QString symbol = index.data(ColorTableModel::SymbolRole).toString();
    if (!symbol.isEmpty()) {
        QFont font = SymbolFont(index.data(ColorTableModel::SymbolFontRole).toString());
        font.setPixelSize(kSymbolPixelSize);
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(symbol);
        const double h = metrics.height();
        const QPointF centre = QRectF(option.rect).center();
        const QRectF box(centre.x() - w / 2, centre.y() - h / 2 - 1, w, h);
        const QColor wanted = index.data(ColorTableModel::SymbolColorRole).value<QColor>();
        painter->setFont(font);
        painter->setPen(QColor::fromRgba(ReadableSymbolColor(wanted.rgba(), cell.rgba())));
        painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, symbol);
    }
    painter->restore();
}

void ColorCellDelegate::paintTextCell(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const QString text = panel.text;
    panel.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &panel, widget).adjusted(2, 0, -2, 0);
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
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
