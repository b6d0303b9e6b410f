#include "app/pages/open_file_page.h"

#include "app/app_context.h"
#include "ui_open_file_page.h"

namespace loomgate {

OpenFilePage::OpenFilePage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::OpenFilePage>()) {
    ui_->setupUi(this);
    setFocusProxy(ui_->btnOpenDesign);
    ui_->ListBoxRecentFiles->setUniformItemSizes(true);
}

OpenFilePage::~OpenFilePage() = default;

QPushButton* OpenFilePage::openButton() const { return ui_->btnOpenDesign; }
QListWidget* OpenFilePage::recentList() const { return ui_->ListBoxRecentFiles; }

}  // namespace loomgate
