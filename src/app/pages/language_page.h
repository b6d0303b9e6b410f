// The language page (tabLanguage): the languages on offer with their flags, "OK" and "Cancel".
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LanguagePage;
}

namespace loomgate {

class AppContext;

class LanguagePage : public QWidget {
    Q_OBJECT

  public:
    explicit LanguagePage(AppContext& context, QWidget* parent = nullptr);
    ~LanguagePage() override;

    // One row per code with its name and flag, `code` (or the preferred fallback) made the
    // current language and selected.
    void fillLanguages(const QStringList& codes, const QString& code);

    // The "LangCode" of the selected row; empty when no row is selected.
    QString selectedLangCode() const;

  signals:
    // "OK" (or Return on a row) with a selected row.
    void languageConfirmed(const QString& langCode);
    void cancelled();

  private:
    void sbLanguageOkClick();

    AppContext& context_;
    std::unique_ptr<Ui::LanguagePage> ui_;
};

}  // namespace loomgate
