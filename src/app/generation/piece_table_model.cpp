/*
 * Builds the two table models of a run's result, the delegate that paints their cells, and the
 * text helpers both use. `PieceTableModel` copies the result and keeps in `rows_` the positions of
 * the written pieces, one row each, followed by a total row. It answers display text, unformatted
 * values in `ValueRole`, the piece number in `PieceIndexRole` and thumbnails in `DecorationRole`.
 * `PieceThreadsModel` holds a copy of one piece's colour blocks and gives a swatch colour in
 * `SwatchRole`. The delegate reads those roles to draw thumbnails and swatches and shows a tool
 * tip only for cut text. `SetUpResultTable` ties a view to one model and the delegate.
 */
#include "app/generation/piece_table_model.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyle>

#include <algorithm>

#include "core/convert/color_difference.h"
#include "core/convert/color_translation_doc.h"
#include "core/util/file_names.h"

namespace loomgate {

namespace {

constexpr int kSwatchSize = 16;
constexpr int kCellPadding = 4;

// Empty parts are left out, so no separator is doubled. For example, "A", "" and "B" joined with
// ", " give "A, B". Every pointer must be non-null.
QString Joined(std::initializer_list<const std::string*> parts, const QString& separator) {
    QStringList texts;
    for (const std::string* part : parts)
        if (!part->empty()) texts << QString::fromStdString(*part);
    return texts.join(separator);
}

// Right-aligned and vertically centred, for the number columns.
QVariant NumberAlignment() {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
}

}  // namespace

QString LoadThreadText(const TStitchColorInfo& color) {
    const std::string brand = ThreadBrandText(color);
    return Joined({&brand, &color.Orig_OrderNumber, &color.Orig_ColorName}, QStringLiteral(", "));
}

QString OwnThreadText(const OwnThread& thread) {
    return Joined({&thread.brand, &thread.number, &thread.name}, QStringLiteral(" "));
}

// One decimal on each side, with the locale's decimal sign: 129 becomes "129.0" in C and "129,0"
// in German.
QString SizeText(const PlanSize& size, const QLocale& locale) {
    return locale.toString(size.width, 'f', 1) + QStringLiteral(" x ") +
           locale.toString(size.height, 'f', 1);
}

QString DeltaEText(double deltaE, const QString& poorText, const QLocale& locale) {
    QString text = locale.toString(deltaE, 'f', 1);
    // Only a difference strictly above the limit gets the mark; one exactly at it shows the number
    // alone.
    if (deltaE > kPoorMatchDeltaE) text += QStringLiteral(" \u2013 ") + poorText;
    return text;
}

// --- pieces --------------------------------------------------------------------------------

PieceTableModel::PieceTableModel(QObject* parent)
    : HeaderedTableModel(
          {QStringLiteral("Preview"), QStringLiteral("File"), QStringLiteral("Size [mm]"),
           QStringLiteral("Stitches"), QStringLiteral("Color Changes"), QStringLiteral("Trims"),
           QStringLiteral("Sewing Time")},
          parent) {}

void PieceTableModel::setResult(const GenerationResult& result, std::map<int, QImage> thumbnails) {
    beginResetModel();
    // The result is held by value. `pieceAt` returns pointers into it, and those pointers are
    // invalid after the next `setResult` or `clear`.
    result_ = result;
    rows_.clear();
    // Unwritten pieces get no row; written ones keep their order in the result.
    for (std::size_t i = 0; i < result_.pieces.size(); ++i)
        if (result_.pieces[i].written) rows_.push_back(static_cast<int>(i));
    thumbnails_ = std::move(thumbnails);
    endResetModel();
}

void PieceTableModel::clear() {
    beginResetModel();
    result_ = GenerationResult{};
    rows_.clear();
    thumbnails_.clear();
    endResetModel();
}

void PieceTableModel::setLocale(const QLocale& locale) {
    locale_ = locale;
    // Only the size column formats with the locale; durations come from `FormatDuration`, which
    // takes none. So only that column is signalled.
    if (!rows_.empty())
        emit dataChanged(index(0, SizeColumn), index(rowCount() - 1, SizeColumn),
                         {Qt::DisplayRole});
}

void PieceTableModel::setTotalText(const QString& text) {
    totalText_ = text;
    if (!rows_.empty()) {
        // The total row is the last, at row `pieceCount()`.
        const QModelIndex total = index(rowCount() - 1, FileColumn);
        emit dataChanged(total, total, {Qt::DisplayRole});
    }
}

const PieceReport* PieceTableModel::pieceAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    // Maps the row to its piece through `rows_`: row r shows `result_.pieces[rows_[r]]`.
    return &result_.pieces[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)])];
}

int PieceTableModel::rowOfPiece(int k) const {
    // A linear search; -1 also for a piece that was not written.
    for (int row = 0; row < pieceCount(); ++row)
        if (pieceAt(row)->rect.index == k) return row;
    return -1;
}

int PieceTableModel::rowCount(const QModelIndex& parent) const {
    // The pieces and, when there are any, the total row.
    return parent.isValid() || rows_.empty() ? 0 : pieceCount() + 1;
}

int PieceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PieceTableModel::numbersData(const SewingNumbers& numbers, int column, int role) const {
    const PlanCounts& counts = numbers.counts;
    if (role == Qt::TextAlignmentRole) return NumberAlignment();
    if (role != Qt::DisplayRole && role != ValueRole) return {};
    switch (column) {
        case StitchesColumn:
            return role == ValueRole ? QVariant(counts.stitches)
                                     : QVariant(QString::number(counts.stitches));
        case ColorChangesColumn:
            return role == ValueRole ? QVariant(counts.colorChanges)
                                     : QVariant(QString::number(counts.colorChanges));
        case TrimsColumn:
            return role == ValueRole ? QVariant(counts.trims)
                                     : QVariant(QString::number(counts.trims));
        case TimeColumn:
            return role == ValueRole
                       ? QVariant(numbers.estimatedSeconds)
                       : QVariant(QString::fromStdString(FormatDuration(numbers.estimatedSeconds)));
        default: return {};
    }
}

QVariant PieceTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PieceReport* piece = pieceAt(index.row());
    const int column = index.column();
    // After `checkIndex`, a null piece can only be the total row.
    if (piece == nullptr) {  // the total row
        if (role == PieceIndexRole) return -1;
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (column == FileColumn && role == Qt::DisplayRole) return totalText_;
        // The total row's preview and size cells stay empty; the number columns come from the
        // run's totals.
        return numbersData(result_.totals, column, role);
    }
    if (role == PieceIndexRole) return piece->rect.index;
    switch (column) {
        case PreviewColumn: {
            if (role != Qt::DecorationRole) return {};
            const auto found = thumbnails_.find(piece->rect.index);
            // A piece without a thumbnail gives an invalid variant, and the delegate then paints
            // the cell as usual.
            return found == thumbnails_.end() ? QVariant() : QVariant(found->second);
        }
        case FileColumn:
            if (role == Qt::DisplayRole || role == ValueRole)
                return QString::fromStdString(FileNamePart(piece->stitchFile));
            if (role == Qt::ToolTipRole) return QString::fromStdString(piece->stitchFile);
            return {};
        case SizeColumn:
            if (role == Qt::DisplayRole) return SizeText(piece->numbers.size, locale_);
            if (role == ValueRole)
                return QVariant::fromValue(
                    QSizeF(piece->numbers.size.width, piece->numbers.size.height));
            if (role == Qt::TextAlignmentRole) return NumberAlignment();
            return {};
        default: return numbersData(piece->numbers.numbers, column, role);
    }
}

Qt::ItemFlags PieceTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The total row is shown, not chosen.
    if (pieceAt(index.row()) == nullptr) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// --- threads -------------------------------------------------------------------------------

PieceThreadsModel::PieceThreadsModel(QObject* parent)
    : HeaderedTableModel({QStringLiteral("#"), QStringLiteral("Color on Machine"),
                          QStringLiteral("Thread to Load"), QStringLiteral("\u0394E00"),
                          QStringLiteral("Your Thread"), QStringLiteral("Stitches")},
                         parent) {}

void PieceThreadsModel::setPiece(const PieceReport* piece, bool machineMatches) {
    beginResetModel();
    // The blocks are copied, so the model does not depend on `piece` outliving it.
    blocks_ = piece ? piece->numbers.blocks : std::vector<BlockNumbers>{};
    machineMatches_ = machineMatches;
    endResetModel();
}

void PieceThreadsModel::setLocale(const QLocale& locale) {
    locale_ = locale;
    // The whole table is signalled because the match and own-thread columns use both the locale
    // and the poor-match text.
    if (!blocks_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void PieceThreadsModel::setPoorMatchText(const QString& text) {
    poorMatchText_ = text;
    if (!blocks_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int PieceThreadsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(blocks_.size());
}

int PieceThreadsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PieceThreadsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BlockNumbers& block = blocks_[static_cast<std::size_t>(index.row())];
    const TStitchColorInfo& color = block.color;
    switch (index.column()) {
        case BlockColumn:
            // The block is shown 1-based, while `ValueRole` gives it 0-based.
            if (role == Qt::DisplayRole) return QString::number(block.block + 1);
            if (role == ValueRole) return block.block;
            if (role == Qt::TextAlignmentRole) return NumberAlignment();
            return {};
        case MachineColumn:
            if (role == Qt::DisplayRole || role == ValueRole)
                return QString::fromStdString(MachineThreadText(color));
            // Masking keeps the low 24 bits, red, green and blue; `fromRgb` gives an opaque
            // colour.
            if (role == SwatchRole) return QColor::fromRgb(color.Stitch_AColor & 0xFFFFFFu);
            return {};
        case MatchColumn:
            // When the machine's threads were not matched, the whole column is blank in every
            // role.
            if (!machineMatches_) return {};
            if (role == Qt::DisplayRole)
                return DeltaEText(color.machineDeltaE, poorMatchText_, locale_);
            if (role == ValueRole) return color.machineDeltaE;
            // Left-aligned: the number stays in sight when a mark widens the column.
            return {};
        case ThreadColumn:
            if (role == Qt::DisplayRole || role == ValueRole) return LoadThreadText(color);
            if (role == SwatchRole) return QColor::fromRgb(color.Orig_AColor & 0xFFFFFFu);
            return {};
        case OwnColumn: {
            // A block without an own thread gets an empty cell with no swatch.
            if (!color.ownThread) return {};
            const OwnThread& own = *color.ownThread;
            if (role == Qt::DisplayRole)
                return OwnThreadText(own) + QStringLiteral(" (\u0394E00 ") +
                       DeltaEText(own.deltaE, poorMatchText_, locale_) + QStringLiteral(")");
            if (role == ValueRole) return own.deltaE;
            if (role == SwatchRole) return QColor::fromRgb(own.color & 0xFFFFFFu);
            return {};
        }
        case StitchesColumn:
            if (role == Qt::DisplayRole) return QString::number(block.numbers.counts.stitches);
            if (role == ValueRole) return block.numbers.counts.stitches;
            if (role == Qt::TextAlignmentRole) return NumberAlignment();
            return {};
        default: return {};
    }
}

// --- cells ---------------------------------------------------------------------------------

void ResultCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QVariant decoration = index.data(Qt::DecorationRole);
    const QVariant swatch = index.data(SwatchRole);
    // A null image counts as no picture, so a cell with neither picture nor swatch is painted as
    // usual.
    const bool picture = decoration.canConvert<QImage>() && !decoration.value<QImage>().isNull();
    if (!picture && !swatch.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection as the style draws them.
    QStyleOptionViewItem cell = option;
    // Fills the option with the cell's text, font and alignment from the model.
    initStyleOption(&cell, index);
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    // The background and selection are drawn once, across the whole cell, before the picture or
    // swatch.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);
    painter->save();
    if (picture) {
        // The piece's picture in the middle of the cell, with a thin frame.
        const QImage image = decoration.value<QImage>();
        QRect target(QPoint(0, 0), image.size());
        // The image is drawn at its own size, centred in the cell, not scaled to it.
        target.moveCenter(option.rect.center());
        painter->drawImage(target, image);
        painter->setPen(option.palette.color(QPalette::Mid));
        // Shrinking the rect by one pixel keeps the 1-pixel frame on the image's outer pixels.
        painter->drawRect(target.adjusted(0, 0, -1, -1));
    } else {
        // The swatch, framed so that it shows on light and dark rows alike, then the text.
        QRect box(0, 0, kSwatchSize, kSwatchSize);
        // With a padding of 4 and a swatch of 16, the box spans from 4 to 19 pixels after the
        // cell's left edge, centred vertically.
        box.moveCenter(
            QPoint(option.rect.left() + kCellPadding + kSwatchSize / 2, option.rect.center().y()));
        painter->setBrush(swatch.value<QColor>());
        painter->setPen(QPen(QColor(128, 128, 128), 1));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        QRect text = option.rect;
        // The text starts 24 pixels after the cell's left edge: the end of the swatch, plus one,
        // plus the padding.
        text.setLeft(box.right() + 1 + kCellPadding);
        cell.rect = text;
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    }
    painter->restore();
}

QSize ResultCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QImage>()) {
        // A thumbnail cell is at least 56x42 plus 4 on every side, that is 64x50. A preview cell
        // with no thumbnail holds an invalid variant and is not enlarged.
        size = size.expandedTo(PieceTableModel::kThumbnailSize + QSize(2, 2) * kCellPadding);
    }
    // A swatch widens the cell by 24 pixels: the swatch and padding on both sides of it.
    if (index.data(SwatchRole).isValid()) size.rwidth() += kSwatchSize + 2 * kCellPadding;
    return size;
}

bool ResultCellDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant decoration = index.data(Qt::DecorationRole);
    // Picture cells never count as cut.
    if (decoration.canConvert<QImage>()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return false;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Example: a 120-pixel cell with a swatch has 120 − 8 − 24 = 88 pixels of room, so a text 95
    // pixels wide is cut.
    int room = option.rect.width() - 2 * kCellPadding;
    if (index.data(SwatchRole).isValid()) room -= kSwatchSize + 2 * kCellPadding;
    return QFontMetrics(cell.font).horizontalAdvance(text) > room;
}

bool ResultCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Returning true in both branches means the view shows no tip of its own. A cell whose text
    // fits has any open tip hidden and gets none.
    if (isCut(option, index)) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void SetUpResultTable(QTableView* table, QAbstractItemModel* model, QStyledItemDelegate* delegate,
                      int rowHeight) {
    table->setModel(model);
    table->setItemDelegate(delegate);
    QHeaderView* rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is at least one line of the table's font plus 10 pixels.
    rows->setDefaultSectionSize(std::max(rowHeight, table->fontMetrics().height() + 10));
    QHeaderView* columns = table->horizontalHeader();
    // The last column takes whatever width is left over.
    columns->setStretchLastSection(true);
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column widths are measured on 32 rows rather than all of them.
    columns->setResizeContentsPrecision(32);
}

}  // namespace loomgate
