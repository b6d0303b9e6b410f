#include "app/generation/result_view.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include "app/generation/piece_table_model.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"
#include "ui_result_view.h"

namespace loomgate {

ResultView::ResultView(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ResultView>()) {
    ui_->setupUi(this);
    auto* delegate = new ResultCellDelegate(this);
    pieces_ = new PieceTableModel(this);
    threads_ = new PieceThreadsModel(this);
    SetUpResultTable(ui_->GridPieces, pieces_, delegate,
                     PieceTableModel::kThumbnailSize.height() + 8);
    SetUpResultTable(ui_->GridPieceThreads, threads_, delegate, 0);
    ui_->GridPieces->horizontalHeader()->setStretchLastSection(false);
    // The columns read first come first, in view where the page is narrow: a piece's stitches
    // before its size (the selected piece's size is shown beside the preview too), the thread to
    // load before the machine's colour.
    ui_->GridPieces->horizontalHeader()->moveSection(PieceTableModel::SizeColumn,
                                                     PieceTableModel::StitchesColumn);
    ui_->GridPieceThreads->horizontalHeader()->moveSection(PieceThreadsModel::ThreadColumn,
                                                           PieceThreadsModel::MachineColumn);
    connect(ui_->GridPieces->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ResultView::rowChanged);
    ui_->LayoutPesResultView->setStretchFactor(0, 3);
    ui_->LayoutPesResultView->setStretchFactor(1, 2);
    connect(ui_->LayoutPesResultView, &QSplitter::splitterMoved, this,
            [this] { dividedByUser_ = true; });
}

ResultView::~ResultView() = default;

void ResultView::setTranslate(std::function<QString(const QString&)> translate) {
    translate_ = std::move(translate);
}

QString ResultView::translated(const QString& text) const {
    return translate_ ? translate_(text) : text;
}

void ResultView::showRecord(const RunRecord& record, std::map<int, QImage> thumbnails) {
    selected_ = -1;
    // Formats of the design's own colours match no machine chart: no difference to show.
    machineMatched_ = GetStitchFormat(record.format).chart != ThreadTable::Design;
    ownThreads_ = record.chart.has_value();
    pieces_->setTotalText(translated(QStringLiteral("Total")));
    pieces_->setResult(record.result, std::move(thumbnails));
}

void ResultView::clear() {
    selected_ = -1;
    pieces_->clear();
    threads_->setPiece(nullptr);
}

bool ResultView::hasResult() const { return pieces_->pieceCount() > 0; }

const PieceReport* ResultView::pieceAt(int row) const { return pieces_->pieceAt(row); }

const PieceReport* ResultView::lastPiece() const {
    return pieces_->pieceAt(pieces_->pieceCount() - 1);
}

const PieceReport* ResultView::selectPiece(int k) {
    const int row = pieces_->rowOfPiece(k);
    const PieceReport* piece = pieces_->pieceAt(row);
    if (piece == nullptr) return nullptr;
    const bool changed = k != selected_;
    selected_ = k;
    if (ui_->GridPieces->currentIndex().row() != row) {
        ui_->GridPieces->setCurrentIndex(pieces_->index(row, PieceTableModel::FileColumn));
        ui_->GridPieces->scrollTo(pieces_->index(row, 0));
    }
    if (!changed) return piece;
    threads_->setPiece(piece, machineMatched_);
    // The stitcher's threads only when a chart made the result.
    ui_->GridPieceThreads->setColumnHidden(PieceThreadsModel::OwnColumn, !ownThreads_);
    ui_->GridPieceThreads->setColumnHidden(PieceThreadsModel::MatchColumn, !machineMatched_);
    showThreadsHead();
    return piece;
}

namespace {

// The width `table` needs to show its columns up to `last` (in the order shown) whole, with its
// frame, its vertical scroll bar and the margin `margin` beside it.
int LeadingWidth(const QTableView* table, int last, int margin) {
    const QHeaderView* header = table->horizontalHeader();
    int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width() + margin;
    for (int visual = 0; visual <= header->visualIndex(last); ++visual) {
        const int column = header->logicalIndex(visual);
        if (table->isColumnHidden(column)) continue;
        // What the header's fitting to the contents makes of the column.
        const QAbstractItemView* view = table;
        width += std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    }
    return width;
}

}  // namespace

void ResultView::divide(int width) {
    // Each table gets the width of the columns read first; what is left goes three to two.
    const QList<int> leading{LeadingWidth(ui_->GridPieces, PieceTableModel::StitchesColumn,
                                          ui_->layoutPieces->contentsMargins().right()),
                             LeadingWidth(ui_->GridPieceThreads, PieceThreadsModel::ThreadColumn,
                                          ui_->layoutPieceThreads->contentsMargins().left())};
    const int spare = width - ui_->LayoutPesResultView->handleWidth() - leading[0] - leading[1];
    if (spare < 0) {
        // Too narrow for both: in the same proportion, each scrolls.
        const int pieces = width * leading[0] / (leading[0] + leading[1]);
        ui_->LayoutPesResultView->setSizes({pieces, width - pieces});
        return;
    }
    ui_->LayoutPesResultView->setSizes({leading[0] + spare * 3 / 5, leading[1] + spare * 2 / 5});
}

void ResultView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!dividedByUser_ && hasResult()) divide(width());
}

void ResultView::rowChanged() {
    const PieceReport* piece = pieces_->pieceAt(ui_->GridPieces->currentIndex().row());
    if (piece != nullptr) {
        emit pieceChosen(piece->rect.index);
        return;
    }
    // The total row is not chosen: the row of the piece shown is selected again once the click
    // or key that moved away from it is done.
    QTimer::singleShot(0, this, [this] {
        const int row = pieces_->rowOfPiece(selected_);
        if (row < 0 || ui_->GridPieces->currentIndex().row() == row) return;
        ui_->GridPieces->selectionModel()->setCurrentIndex(
            pieces_->index(row, PieceTableModel::FileColumn),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

void ResultView::retranslate(const QLocale& locale) {
    pieces_->setLocale(locale);
    threads_->setLocale(locale);
    pieces_->setTotalText(translated(QStringLiteral("Total")));
    threads_->setPoorMatchText(translated(QStringLiteral("no close thread")));
    showThreadsHead();
}

void ResultView::showThreadsHead() {
    const PieceReport* piece = pieces_->pieceAt(pieces_->rowOfPiece(selected_));
    if (piece == nullptr) return;
    // The caption may be cut where the page is narrow: its tool tip holds it whole.
    const QString text = translated(QString::fromLatin1(kThreadsOfText))
                             .arg(QString::fromStdString(FileNamePart(piece->stitchFile)));
    ui_->lbPieceThreadsHead->setText(text);
    ui_->lbPieceThreadsHead->setToolTip(text);
}

}  // namespace loomgate
