/*
 * Fills the about page's widgets from the product constants and opens the home page address when
 * its label is clicked. The constructor sets the logo; showProductInfo sets the texts and must run
 * before the link has anything to click.
 */
#include "app/pages/about_page.h"

#include "app/app_context.h"
#include "app/drawn_icons.h"
#include "app/help_links.h"
#include "app/product.h"
#include "ui_about_page.h"

namespace loomgate {

AboutPage::AboutPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::AboutPage>()) {
    ui_->setupUi(this);
    // 112 pixels, scaled by the device pixel ratio so that it stays sharp on high-density screens.
    ui_->ImageLogoAbout->setPixmap(ProductLogo(112, devicePixelRatioF()));
    connect(ui_->lbHomepageUrl, &LinkLabel::clicked, this, &AboutPage::lbHomepageUrlClick);
}

AboutPage::~AboutPage() = default;

void AboutPage::showProductInfo() {
    ui_->lbProductName->setText(QString::fromLatin1(kProductName));
    ui_->lbVersion->setText(VersionLabelText());
    // The link keeps its own colour in every style: pure blue, underlined, on the light card.
    ui_->lbHomepageUrl->setText(HomePageUrl());
    ui_->lbHomepageUrl->setStyleSheet(
        QStringLiteral("color: #0000ff; text-decoration: underline;"));
    ui_->lbHomepageUrl->setCursor(Qt::PointingHandCursor);
}

// Opens whatever text the label holds, so the address shown and the address opened cannot differ.
void AboutPage::lbHomepageUrlClick() { URLLauncher(ui_->lbHomepageUrl->text()); }

}  // namespace loomgate
