#include "app/pages/settings_page.h"

#include <algorithm>
#include <cmath>

#include "app/app_context.h"
#include "ui_settings_page.h"

namespace loomgate {

namespace {

// The machine's speed as its label shows it: within the page's bounds.
QString ShownMachineSpeed(std::int32_t speed) {
    return FormatSettingValue(std::clamp(speed, kMinMachineSpeed, kMaxMachineSpeed), 0);
}

}  // namespace

SettingsPage::SettingsPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::SettingsPage>()) {
    ui_->setupUi(this);
    for (const char* item : kFrameQuickSetItems)
        ui_->ComboBoxSettingsFrameQuickSet->addItem(QString::fromLatin1(item));
    ui_->ComboBoxSettingsFrameQuickSet->setCurrentIndex(0);

    connect(ui_->btnLangSelection, &QPushButton::clicked, this,
            &SettingsPage::changeLanguageRequested);

    for (SwitchButton* sw :
         {ui_->SwitchSmallColorTable, ui_->SwitchLikeCross, ui_->SwitchBackStitches,
          ui_->SwitchBsCombinedAtEnd, ui_->SwitchFrameAround, ui_->SwitchAddFrameDistance,
          ui_->SwitchPecThumbnails, ui_->SwitchTieStitches})
        connect(sw, &QAbstractButton::toggled, this, [this] { SettingsChange(); });
    for (QAbstractButton* rb : {ui_->rbStyleDark, ui_->rbStyleBlue, ui_->rbStyleBright})
        connect(rb, &QAbstractButton::toggled, this, [this](bool on) {
            if (on) SettingsChange();
        });

    ConnectStepButton(ui_->btnCrossStitchSizeXm, &SettingsPage::AdjustCrossStitchXSpinSetting);
    ConnectStepButton(ui_->btnCrossStitchSizeXp, &SettingsPage::AdjustCrossStitchXSpinSetting);
    ConnectStepButton(ui_->btnCrossStitchSizeYm, &SettingsPage::AdjustCrossStitchYSpinSetting);
    ConnectStepButton(ui_->btnCrossStitchSizeYp, &SettingsPage::AdjustCrossStitchYSpinSetting);
    ConnectStepButton(ui_->btnThreadThicknessM, &SettingsPage::AdjustStitchThreadSpinSetting);
    ConnectStepButton(ui_->btnThreadThicknessP, &SettingsPage::AdjustStitchThreadSpinSetting);
    for (QAbstractButton* b :
         {ui_->btnFrameSizeXm, ui_->btnFrameSizeXp, ui_->btnFrameSizeYm, ui_->btnFrameSizeYp})
        ConnectStepButton(b, &SettingsPage::AdjustMachineFrameSpinSetting);
    for (QAbstractButton* b :
         {ui_->btnStLenghGenM, ui_->btnStLenghGenP, ui_->btnStLenghRhoM, ui_->btnStLenghRhoP})
        ConnectStepButton(b, &SettingsPage::AdjustMaxStitchLengthSpinSetting);
    for (QAbstractButton* b : {ui_->btnMachineSpeedM, ui_->btnMachineSpeedP})
        ConnectStepButton(b, &SettingsPage::AdjustMachineSpeedSpinSetting);

    connect(ui_->ComboBoxSettingsFrameQuickSet, &QComboBox::currentIndexChanged, this,
            &SettingsPage::ComboBoxSettingsFrameQuickSetChange);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::ConnectStepButton(QAbstractButton* button,
                                     void (SettingsPage::*adjuster)(QObject*)) {
    button->setAutoRepeat(true);
    connect(button, &QAbstractButton::clicked, this, [this, button, adjuster] {
        (this->*adjuster)(button);
        SettingsChange();
    });
}

void SettingsPage::HideUnofferedRows() {
    ui_->LbiBackStitchEnd->hide();
    ui_->LbiStitchLike->hide();
    ui_->lbiCrossSize->hide();
    ui_->LbiThread->hide();
}

void SettingsPage::FillSettings() {
    fillSettings_ = true;
    changedLabels_.clear();
    const TSettingsCore& s = context_.settings();
    ui_->lbCrossStitchSizeX->setText(FormatSettingValue(s.FWidthofCrosses, 1));
    ui_->lbCrossStitchSizeY->setText(FormatSettingValue(s.FHeightofCrosses, 1));
    ui_->lbThreadThickness->setText(FormatSettingValue(s.FThreadThik, 1));
    ui_->lbStLenghGen->setText(FormatSettingValue(s.FMaxStitchLengthGen, 1));
    ui_->lbStLenghRho->setText(FormatSettingValue(s.FMaxStitchLengthRho, 1));
    ui_->lbFrameSizeX->setText(FormatSettingValue(s.FMachineFrameSizeX, 0));
    ui_->lbFrameSizeY->setText(FormatSettingValue(s.FMachineFrameSizeY, 0));
    ui_->lbMachineSpeed->setText(ShownMachineSpeed(s.FMachineSpeed));

    ui_->SwitchBackStitches->setChecked(s.FWriteBackStitches);
    ui_->SwitchBsCombinedAtEnd->setChecked(s.FBackStitchesAtEnd);
    ui_->SwitchLikeCross->setChecked(s.FStitchLikeCross);
    ui_->SwitchFrameAround->setChecked(s.FAddFrameAround);
    ui_->SwitchAddFrameDistance->setChecked(s.FAddFrameDistance);
    ui_->SwitchSmallColorTable->setChecked(s.FSmallColorTable);
    ui_->SwitchPecThumbnails->setChecked(s.FPecThumbnails);
    ui_->SwitchTieStitches->setChecked(s.FTieStitches);

    // Any other value leaves the radio buttons as they are ("Dark" from the start).
    if (s.FStyleLook == "Dark") ui_->rbStyleDark->setChecked(true);
    if (s.FStyleLook == "Blue") ui_->rbStyleBlue->setChecked(true);
    if (s.FStyleLook == "Bright") ui_->rbStyleBright->setChecked(true);
    fillSettings_ = false;
}

void SettingsPage::SettingsChange() {
    if (fillSettings_) return;
    TSettingsCore& s = context_.settings();
    const TSettingsCore defaults;
    s.FLanguageCode = GetCurrentLanguage(context_.translation()).toStdString();

    // Only a value that was changed is read back from its label (a step or preset of the user's,
    // or a label showing something else than FillSettings showed): any other stays exactly as it
    // is, also where the label cannot show it exactly (a hoop of 130.7 mm shows "131").
    const auto changed = [this](const QLabel* label, const QString& shown) {
        return changedLabels_.contains(label) || label->text() != shown;
    };
    const auto read = [&](const QLabel* label, double& value, int decimals, double fallback) {
        if (changed(label, FormatSettingValue(value, decimals)))
            value = ParseSettingValue(label->text()).value_or(fallback);
    };
    read(ui_->lbCrossStitchSizeX, s.FWidthofCrosses, 1, defaults.FWidthofCrosses);
    read(ui_->lbCrossStitchSizeY, s.FHeightofCrosses, 1, defaults.FHeightofCrosses);
    read(ui_->lbThreadThickness, s.FThreadThik, 1, defaults.FThreadThik);
    read(ui_->lbFrameSizeX, s.FMachineFrameSizeX, 0, defaults.FMachineFrameSizeX);
    read(ui_->lbFrameSizeY, s.FMachineFrameSizeY, 0, defaults.FMachineFrameSizeY);
    read(ui_->lbStLenghGen, s.FMaxStitchLengthGen, 1, defaults.FMaxStitchLengthGen);
    read(ui_->lbStLenghRho, s.FMaxStitchLengthRho, 1, defaults.FMaxStitchLengthRho);
    if (changed(ui_->lbMachineSpeed, ShownMachineSpeed(s.FMachineSpeed))) {
        const double speed =
            ParseSettingValue(ui_->lbMachineSpeed->text()).value_or(defaults.FMachineSpeed);
        s.FMachineSpeed = static_cast<std::int32_t>(
            std::lround(std::clamp(speed, double{kMinMachineSpeed}, double{kMaxMachineSpeed})));
    }

    s.FWriteBackStitches = ui_->SwitchBackStitches->isChecked();
    s.FBackStitchesAtEnd = ui_->SwitchBsCombinedAtEnd->isChecked();
    s.FStitchLikeCross = ui_->SwitchLikeCross->isChecked();
    s.FAddFrameAround = ui_->SwitchFrameAround->isChecked();
    s.FAddFrameDistance = ui_->SwitchAddFrameDistance->isChecked();
    s.FSmallColorTable = ui_->SwitchSmallColorTable->isChecked();
    s.FPecThumbnails = ui_->SwitchPecThumbnails->isChecked();
    s.FTieStitches = ui_->SwitchTieStitches->isChecked();

    if (ui_->rbStyleDark->isChecked()) s.FStyleLook = "Dark";
    if (ui_->rbStyleBright->isChecked()) s.FStyleLook = "Bright";
    if (ui_->rbStyleBlue->isChecked()) s.FStyleLook = "Blue";

    emit settingsApplied();
    ShowActualLanguage();
}

void SettingsPage::ShowActualLanguage() {
    ui_->LabelActualLanguage->setText(GetLanguageName(GetCurrentLanguage(context_.translation())));
}

void SettingsPage::Adjust(QLabel* label, const StepRule& rule, QObject* sender, QObject* minus,
                          QObject* plus) {
    if (sender != minus && sender != plus) return;
    changedLabels_.insert(label);
    label->setText(StepSettingValue(label->text(), rule,
                                    sender == plus ? StepDirection::Plus : StepDirection::Minus));
}

void SettingsPage::AdjustCrossStitchXSpinSetting(QObject* sender) {
    Adjust(ui_->lbCrossStitchSizeX, kCrossSizeStep, sender, ui_->btnCrossStitchSizeXm,
           ui_->btnCrossStitchSizeXp);
}

void SettingsPage::AdjustCrossStitchYSpinSetting(QObject* sender) {
    Adjust(ui_->lbCrossStitchSizeY, kCrossSizeStep, sender, ui_->btnCrossStitchSizeYm,
           ui_->btnCrossStitchSizeYp);
}

void SettingsPage::AdjustStitchThreadSpinSetting(QObject* sender) {
    Adjust(ui_->lbThreadThickness, kThreadThicknessStep, sender, ui_->btnThreadThicknessM,
           ui_->btnThreadThicknessP);
}

void SettingsPage::AdjustMachineFrameSpinSetting(QObject* sender) {
    Adjust(ui_->lbFrameSizeX, kMachineFrameStep, sender, ui_->btnFrameSizeXm, ui_->btnFrameSizeXp);
    Adjust(ui_->lbFrameSizeY, kMachineFrameStep, sender, ui_->btnFrameSizeYm, ui_->btnFrameSizeYp);
}

void SettingsPage::AdjustMaxStitchLengthSpinSetting(QObject* sender) {
    Adjust(ui_->lbStLenghGen, kMaxStitchLengthStep, sender, ui_->btnStLenghGenM,
           ui_->btnStLenghGenP);
    Adjust(ui_->lbStLenghRho, kMaxStitchLengthStep, sender, ui_->btnStLenghRhoM,
           ui_->btnStLenghRhoP);
}

void SettingsPage::AdjustMachineSpeedSpinSetting(QObject* sender) {
    Adjust(ui_->lbMachineSpeed, kMachineSpeedStep, sender, ui_->btnMachineSpeedM,
           ui_->btnMachineSpeedP);
}

void SettingsPage::ComboBoxSettingsFrameQuickSetChange(int index) {
    if (index <= 0) return;
    const auto parts = SplitFramePreset(ui_->ComboBoxSettingsFrameQuickSet->itemText(index));
    if (!parts) return;
    ui_->lbFrameSizeX->setText(parts->first);
    ui_->lbFrameSizeY->setText(parts->second);
    changedLabels_.insert(ui_->lbFrameSizeX);
    changedLabels_.insert(ui_->lbFrameSizeY);
    SettingsChange();
}

}  // namespace loomgate
