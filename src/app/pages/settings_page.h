// The settings page (TabSettings): the user-facing values of the settings object. Every change
// goes straight into the settings object and is applied to the window at once.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class SettingsPage;
}

namespace loomgate {

class AppContext;
class StepValue;

class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsPage(AppContext& context, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // Writes every settings value into its control; no change handler acts meanwhile.
    void fillSettings();

    // Copies the whole page (the current language, the step values, the switches and the
    // style) into the settings object and has the window apply it.
    void SettingsChange();

    // The hidden rows of the page (kept for their values, not offered to the user).
    void hideUnofferedRows();

    // Shows the name of the current language.
    void showActualLanguage();

    // The step value whose value label is `labelName` ("lbStLenghGen", ...), or null.
    StepValue* stepValue(const QString& labelName) const;

    // Imports the thread chart file at `path` into the settings folder and chooses it; a chart
    // that cannot be used is refused with a message and changes nothing.
    void importThreadChartFile(const QString& path);

  signals:
    // The settings object changed: the window applies style and table size.
    void settingsApplied();
    // "Change Language..." was pressed.
    void changeLanguageRequested();

  private:
    void ComboBoxSettingsFrameQuickSetChange(int index);
    // "None" and the charts kept in the settings folder, `chosen` selected (a chosen chart that
    // is no longer there is still listed, so that the setting is not lost unseen).
    void fillThreadCharts(const QString& chosen);
    void btnImportThreadChartClick();

    AppContext& context_;
    std::unique_ptr<Ui::SettingsPage> ui_;
    bool fillSettings_ = false;
};

}  // namespace loomgate
