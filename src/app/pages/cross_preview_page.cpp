#include "app/pages/cross_preview_page.h"

#include "app/app_context.h"
#include "ui_cross_preview_page.h"

namespace loomgate {

CrossPreviewPage::CrossPreviewPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::CrossPreviewPage>()) {
    ui_->setupUi(this);
    ui_->ScrollBoxImageStitchPreview->setAlignment(Qt::AlignCenter);
}

CrossPreviewPage::~CrossPreviewPage() = default;

void CrossPreviewPage::ShowIdle() {
    ui_->btnCreatePesInterrupt->hide();
    ui_->AniIndicator1->hide();
}

}  // namespace loomgate
