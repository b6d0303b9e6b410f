/*
 * Shows the open design's picture and its colours in a table. The constructor gives the table a
 * ColorTableModel and a ColorCellDelegate, both children of the page, and listens to the session's
 * designChanged, which runs showDesign, and to the model's headerDataChanged, which runs
 * fitColumns. setTableSize stores whether the name column is shown, and fitColumns reads that to
 * pick the table's base width. setBrightTable changes only how the delegate paints, so it repaints
 * without touching the model.
 */
#include "app/pages/image_page.h"

#include <QHeaderView>

#include <algorithm>

#include "app/app_context.h"
#include "app/models/color_table_model.h"
#include "app/widgets/design_picture_view.h"
#include "ui_image_page.h"

namespace loomgate {

namespace {
// Designed widths, indexed by column number; both loops below read one entry per model column, so
// there must be at least as many entries as columnCount().
constexpr int kColorColumnWidths[] = {52, 70, 80, 71, 165};
constexpr int kNameColumn = ColorTableModel::NameColumn;
}  // namespace

ImagePage::ImagePage(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      ui_(std::make_unique<Ui::ImagePage>()),
      model_(new ColorTableModel(this)),
      delegate_(new ColorCellDelegate(this)) {
    ui_->setupUi(this);
    QTableView* grid = ui_->GridColors;
    grid->setModel(model_);
    grid->setItemDelegate(delegate_);
    for (int column = 0; column < model_->columnCount(); ++column)
        grid->setColumnWidth(column, kColorColumnWidths[column]);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(32);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
    grid->setWordWrap(true);
    connect(&context_.session(), &DesignSession::designChanged, this, &ImagePage::showDesign);
    // Whenever the model's captions change, the column widths and the table's fixed width are
    // worked out again.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &ImagePage::fitColumns);
    // Sets the visibility for the case where no designChanged has arrived yet.
    showNoDesign();
}

void ImagePage::showNoDesign() {
    // Until a design is open the page says how to open one, and there is nothing to generate.
    const bool open = context_.session().design() != nullptr;
    ui_->lbNoDesign->setVisible(!open);
    ui_->ImageDesign->setVisible(open);
    ui_->btnSaveAsPES->setEnabled(open);
}

ImagePage::~ImagePage() = default;

QPushButton* ImagePage::generationButton() const { return ui_->btnSaveAsPES; }
QTableView* ImagePage::colorTable() const { return ui_->GridColors; }
QPushButton* ImagePage::sendButton() const { return ui_->btnSendFileTether; }

void ImagePage::setTableSize(bool withColorNames) {
    withColorNames_ = withColorNames;
    ui_->GridColors->setColumnHidden(kNameColumn, !withColorNames);
    fitColumns();
}

void ImagePage::fitColumns() {
    // Each column at least as wide as its caption in the language shown ("Farbe", "Couleur"),
    // the table wider by what they need beyond the designed widths.
    QTableView* grid = ui_->GridColors;
    QFont font = grid->horizontalHeader()->font();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    constexpr int kCaptionPadding = 2 * 6 + 1;  // the style books' padding and border
    int extra = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        // A hidden column adds neither a width nor any extra to the table.
        if (grid->isColumnHidden(column)) continue;
        const int designed = kColorColumnWidths[column];
        const int caption =
            metrics.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) +
            kCaptionPadding;
        // Example: designed 70, caption text 80 px plus 13 padding gives 93, so the column becomes
        // 93 and the extra grows by 23; a caption of 50 + 13 keeps 70 and adds nothing.
        const int width = std::max(designed, caption);
        extra += width - designed;
        grid->setColumnWidth(column, width);
    }
    // The base width depends on whether the name column is shown, and it grows by the sum of all
    // column growth.
    grid->setFixedWidth((withColorNames_ ? 460 : 295) + extra);
}

void ImagePage::setBrightTable(bool bright) {
    // An unchanged style returns early and skips the repaint.
    if (delegate_->brightStyle() == bright) return;
    delegate_->setBrightStyle(bright);
    // Only the delegate's painting changed, not the data, so a viewport repaint is all that is
    // needed.
    ui_->GridColors->viewport()->update();
}

void ImagePage::showDesign() {
    const DesignSession& session = context_.session();
    const OpenedDesign* opened = session.design();
    // Runs before the null check, so closing the design still switches the page to the hint and
    // disables generation.
    showNoDesign();
    if (opened == nullptr) return;
    model_->setColors(opened->model, opened->colors);
    ui_->GridColors->show();
    ui_->ImageDesign->setPicture(session.picture());
}

}  // namespace loomgate
