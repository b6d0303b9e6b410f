// The settings page (TabSettings): the user-facing values of the settings object. Every change
// goes straight into the settings object and is applied to the window at once.
#pragma once

#include <QSet>
#include <QWidget>

#include <memory>

#include "app/settings_steps.h"

class QAbstractButton;
class QLabel;

namespace Ui {
class SettingsPage;
}

namespace loomgate {

class AppContext;

class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsPage(AppContext& context, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // Writes every settings value into its control; no change handler acts meanwhile.
    void FillSettings();

    // Copies the whole page into the settings object and has the window apply it.
    void SettingsChange();

    // The hidden rows of the page (kept for their values, not offered to the user).
    void HideUnofferedRows();

    // Shows the name of the current language.
    void ShowActualLanguage();

    // The adjusters: one step of a value label, told apart by the pressed button.
    void AdjustCrossStitchXSpinSetting(QObject* sender);
    void AdjustCrossStitchYSpinSetting(QObject* sender);
    void AdjustStitchThreadSpinSetting(QObject* sender);
    void AdjustMachineFrameSpinSetting(QObject* sender);
    void AdjustMaxStitchLengthSpinSetting(QObject* sender);
    void AdjustMachineSpeedSpinSetting(QObject* sender);

  signals:
    // The settings object changed: the window applies style, table size and texts.
    void settingsApplied();
    // "Change Language..." was pressed.
    void changeLanguageRequested();

  private:
    void ConnectStepButton(QAbstractButton* button, void (SettingsPage::*adjuster)(QObject*));
    void ComboBoxSettingsFrameQuickSetChange(int index);
    void Adjust(QLabel* label, const StepRule& rule, QObject* sender, QObject* minus,
                QObject* plus);

    AppContext& context_;
    std::unique_ptr<Ui::SettingsPage> ui_;
    bool fillSettings_ = false;
    // The value labels the user changed since they were filled.
    QSet<const QLabel*> changedLabels_;
};

}  // namespace loomgate
