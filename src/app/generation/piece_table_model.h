// The tables of a run's result on the generation page: the pieces written (one row each, with a
// small picture of the piece, its file, size, stitches, colour changes, trims and estimated
// sewing time, and a total row) and the threads of one piece in sewing order (the colour the
// machine shows and the thread to load instead, with a swatch of each, and its stitches). Both
// show the run's own numbers as the core measured them; nothing is counted here.
#pragma once

#include <QImage>
#include <QLocale>

class QTableView;
#include <QStyledItemDelegate>

#include <functional>
#include <map>
#include <vector>

#include "app/models/headered_table_model.h"
#include "core/run/generation_run.h"

namespace loomgate {

// Roles both tables answer besides the display text.
enum ResultTableRole {
    PieceIndexRole = Qt::UserRole + 1,  // the piece's number k (-1 on the total row)
    ValueRole,                          // the cell's number unformatted (int or double)
    SwatchRole,                         // QColor drawn as a swatch before the text
};

class PieceTableModel : public HeaderedTableModel {
    Q_OBJECT

  public:
    enum Column {
        PreviewColumn,
        FileColumn,
        SizeColumn,
        StitchesColumn,
        ColorChangesColumn,
        TrimsColumn,
        TimeColumn,
        ColumnCount
    };
    // The pictures' size in the preview column.
    static constexpr QSize kThumbnailSize{56, 42};

    explicit PieceTableModel(QObject* parent = nullptr);

    // Shows the written pieces of `result` (in piece order) and the total row; `thumbnails`
    // holds the small picture of a piece by its number (a piece without one shows none).
    void setResult(const GenerationResult& result, std::map<int, QImage> thumbnails);
    void clear();
    // The total row's caption, already translated.
    void setTotalText(const QString& text);
    // The form of the numbers with decimals (the language's; "C" until set).
    void setLocale(const QLocale& locale);

    // The piece shown in `row`, or null for the total row and rows out of range.
    const PieceReport* pieceAt(int row) const;
    // The row of piece k, or -1.
    int rowOfPiece(int k) const;
    int pieceCount() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QVariant numbersData(const SewingNumbers& numbers, int column, int role) const;

    GenerationResult result_;
    std::vector<int> rows_;  // indices into result_.pieces of the written pieces
    std::map<int, QImage> thumbnails_;
    QString totalText_ = QStringLiteral("Total");
    QLocale locale_ = QLocale::c();
};

class PieceThreadsModel : public HeaderedTableModel {
    Q_OBJECT

  public:
    // MatchColumn: how close the machine's thread is to the design colour (ΔE00); OwnColumn:
    // the stitcher's own thread when a chart was chosen for the run.
    enum Column {
        BlockColumn,
        MachineColumn,
        ThreadColumn,
        MatchColumn,
        OwnColumn,
        StitchesColumn,
        ColumnCount
    };

    explicit PieceThreadsModel(QObject* parent = nullptr);

    // The colour blocks of `piece` in sewing order; null: none. `machineMatches`: whether the
    // machine's threads were matched (PES, JEF), so that their difference means something.
    void setPiece(const PieceReport* piece, bool machineMatches = true);
    // The text after a difference above kPoorMatchDeltaE, already translated.
    void setPoorMatchText(const QString& text);
    // The form of the numbers with decimals (the language's; "C" until set).
    void setLocale(const QLocale& locale);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    std::vector<BlockNumbers> blocks_;
    bool machineMatches_ = true;
    QString poorMatchText_ = QStringLiteral("no close thread");
    QLocale locale_ = QLocale::c();
};

// The texts of a thread (the machine's colour is MachineThreadText): the thread to load ("brand,
// number, name", the brand as the colour translation document writes it), the stitcher's own
// thread ("brand number name").
QString LoadThreadText(const TStitchColorInfo& color);
QString OwnThreadText(const OwnThread& thread);
// A difference as shown: "3.2", and above kPoorMatchDeltaE "14.1 – " and `poorText` after it.
QString DeltaEText(double deltaE, const QString& poorText, const QLocale& locale = QLocale::c());
// A size in millimetres as shown: "129.0 x 180.0" (the decimal sign the locale's).
QString SizeText(const PlanSize& size, const QLocale& locale);

// Paints the cells of both tables: a piece's picture centred in its cell with a thin frame, a
// swatch (SwatchRole) with a frame before the cell's text, the rest as usual. A text cut to fit
// its column shows whole as the cell's tool tip.
class ResultCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Whether the cell's text is wider than the room it has.
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// Sets a result table up with its model and delegate: rows of one height (`rowHeight`, at least
// a line of text), no row header, columns as wide as their contents measured on the first rows
// (the rows of a result are alike: a run of 108 pieces is shown without measuring each).
void SetUpResultTable(QTableView* table, QAbstractItemModel* model, QStyledItemDelegate* delegate,
                      int rowHeight);

}  // namespace loomgate
