#include "app/pages/image_page.h"

#include <QHeaderView>

#include "app/app_context.h"
#include "app/models/color_table_model.h"
#include "app/widgets/design_picture_view.h"
#include "ui_image_page.h"

namespace loomgate {

namespace {
constexpr int kColorColumnWidths[] = {52, 70, 80, 71, 165};
constexpr int kNameColumn = ColorTableModel::NameColumn;
constexpr int kNameColumnWidth = 165;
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
}

ImagePage::~ImagePage() = default;

QPushButton* ImagePage::generationButton() const { return ui_->btnSaveAsPES; }
QTableView* ImagePage::colorTable() const { return ui_->GridColors; }
QPushButton* ImagePage::sendButton() const { return ui_->btnSendFileTether; }

void ImagePage::setTableSize(bool withColorNames) {
    const int width = withColorNames ? 460 : 295;
    ui_->GridColors->setFixedWidth(width);
    ui_->GridColors->setColumnWidth(kNameColumn, withColorNames ? kNameColumnWidth : 0);
    ui_->GridColors->setColumnHidden(kNameColumn, !withColorNames);
}

void ImagePage::setBrightTable(bool bright) {
    if (delegate_->brightStyle() == bright) return;
    delegate_->setBrightStyle(bright);
    ui_->GridColors->viewport()->update();
}

void ImagePage::showDesign() {
    const DesignSession& session = context_.session();
    const OpenedDesign* opened = session.design();
    if (opened == nullptr) return;
    model_->setColors(opened->model, opened->colors);
    ui_->GridColors->show();
    ui_->ImageDesign->setPicture(session.picture());
}

}  // namespace loomgate
