/*
 * Lets the user pick a language from a list filled by FillLanguageListView with the application's
 * translation. The OK button and activating an item both lead to sbLanguageOkClick, which emits
 * languageConfirmed with the selected item's code, read from kLangCodeRole. Cancel is passed on as
 * cancelled.
 */
#include "app/pages/language_page.h"

#include "app/app_context.h"
#include "app/translate_ui.h"
#include "ui_language_page.h"

namespace loomgate {

LanguagePage::LanguagePage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::LanguagePage>()) {
    ui_->setupUi(this);
    ui_->ListViewLanguage->setIconSize(QSize(32, 24));
    ui_->ListViewLanguage->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ui_->sbLanguageOk, &QPushButton::clicked, this, &LanguagePage::sbLanguageOkClick);
    connect(ui_->ListViewLanguage, &QListWidget::itemActivated, this,
            &LanguagePage::sbLanguageOkClick);
    connect(ui_->sbLanguageCancel, &QPushButton::clicked, this, &LanguagePage::cancelled);
}

LanguagePage::~LanguagePage() = default;

void LanguagePage::fillLanguages(const QStringList& codes, const QString& code) {
    FillLanguageListView(context_.translation(), ui_->ListViewLanguage, codes, code);
}

QString LanguagePage::selectedLangCode() const {
    const QList<QListWidgetItem*> selected = ui_->ListViewLanguage->selectedItems();
    // Without a selection the result is an empty string.
    if (selected.isEmpty()) return {};
    return selected.first()->data(kLangCodeRole).toString();
}

void LanguagePage::sbLanguageOkClick() {
    // Nothing is emitted without a selection, so languageConfirmed never carries that empty code
    // from here.
    if (ui_->ListViewLanguage->selectedItems().isEmpty()) return;
    emit languageConfirmed(selectedLangCode());
}

}  // namespace loomgate
