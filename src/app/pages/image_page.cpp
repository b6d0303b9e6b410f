#include "app/pages/image_page.h"

#include <QHeaderView>

#include "app/app_context.h"
#include "ui_image_page.h"

namespace loomgate {

namespace {
constexpr int kColorColumnWidths[] = {52, 70, 80, 71, 165};
constexpr int kNameColumn = 4;
constexpr int kNameColumnWidth = 165;
}  // namespace

ImagePage::ImagePage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::ImagePage>()) {
    ui_->setupUi(this);
    setFocusProxy(ui_->btnSaveAsPES);
    QTableWidget* grid = ui_->GridColors;
    grid->setHorizontalHeaderLabels({QStringLiteral("Color"), QStringLiteral("Palette"),
                                     QStringLiteral("Number"), QStringLiteral("Count"),
                                     QStringLiteral("Name")});
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnWidth(column, kColorColumnWidths[column]);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
}

ImagePage::~ImagePage() = default;

QPushButton* ImagePage::generationButton() const { return ui_->btnSaveAsPES; }
QTableWidget* ImagePage::colorTable() const { return ui_->GridColors; }

void ImagePage::SetTableSize(bool withColorNames) {
    const int width = withColorNames ? 460 : 295;
    ui_->GridColors->setFixedWidth(width);
    ui_->GridColors->setColumnWidth(kNameColumn, withColorNames ? kNameColumnWidth : 0);
    ui_->GridColors->setColumnHidden(kNameColumn, !withColorNames);
}

}  // namespace loomgate
