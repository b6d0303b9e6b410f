/*
 * Binds the settings page's controls to the TSettingsCore in the context. A table of pointers to
 * members pairs each double-valued step control with its rule and its field, so that construction,
 * fillSettings, SettingsChange and stepValue all walk the same list. fillSettings writes the
 * settings into the controls with fillSettings_ set, and the change handlers' SettingsChange
 * returns early while it is set. Every user change calls SettingsChange, which copies the whole
 * page back and emits settingsApplied. The thread-chart list is rebuilt from the settings folder,
 * and importing a chart adds it and selects it.
 */
#include "app/pages/settings_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QDir>
#include <QFileDialog>

#include "app/app_context.h"
#include "app/message_box.h"
#include "app/settings_steps.h"
#include "app/translate_ui.h"
#include "app/widgets/step_value.h"
#include "qt/settings/thread_charts.h"
#include "ui_settings_page.h"

namespace loomgate {

namespace {
// Each step value of the page with its rule and its field in the settings.
struct StepBinding {
    // These are pointers to members. They are applied with .* to *ui_ and to the settings object,
    // so a single table serves any page.
    StepValue* Ui::SettingsPage::*control;
    const StepRule* rule;
    double TSettingsCore::*field;
};
// There are seven bindings, and rules are shared between them: both cross sizes, both
// stitch-length limits and both frame sides. A step value added here is set up, loaded, saved and
// found by name with no further code, but StepMachineSpeed is kept out because its field is an
// int32.
constexpr StepBinding kStepBindings[] = {
    {&Ui::SettingsPage::StepCrossStitchSizeX, &kCrossSizeStep, &TSettingsCore::FWidthofCrosses},
    {&Ui::SettingsPage::StepCrossStitchSizeY, &kCrossSizeStep, &TSettingsCore::FHeightofCrosses},
    {&Ui::SettingsPage::StepThreadThickness, &kThreadThicknessStep, &TSettingsCore::FThreadThik},
    {&Ui::SettingsPage::StepStLenghGen, &kMaxStitchLengthStep, &TSettingsCore::FMaxStitchLengthGen},
    {&Ui::SettingsPage::StepStLenghRho, &kMaxStitchLengthStep, &TSettingsCore::FMaxStitchLengthRho},
    {&Ui::SettingsPage::StepFrameSizeX, &kMachineFrameStep, &TSettingsCore::FMachineFrameSizeX},
    {&Ui::SettingsPage::StepFrameSizeY, &kMachineFrameStep, &TSettingsCore::FMachineFrameSizeY},
};
}  // namespace

SettingsPage::SettingsPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::SettingsPage>()) {
    // setupUi must run before any ui_ member is used.
    ui_->setupUi(this);
    // The language's own name, in every language.
    ui_->LabelActualLanguage->setProperty(kDataTextProperty, true);
    // A switch is named by its row's title (for screen readers), in the language shown.
    for (auto [title, control] :
         {std::pair<QLabel*, QWidget*>{ui_->lbSmallColorTableTitle, ui_->SwitchSmallColorTable},
          {ui_->lbStitchLikeTitle, ui_->SwitchLikeCross},
          {ui_->lbStitchKindsTitle, ui_->SwitchBackStitches},
          {ui_->lbBackStitchEndTitle, ui_->SwitchBsCombinedAtEnd},
          {ui_->lbFrameAroundTitle, ui_->SwitchFrameAround},
          {ui_->lbFrameDistanceTitle, ui_->SwitchAddFrameDistance},
          {ui_->lbPecThumbnailsTitle, ui_->SwitchPecThumbnails},
          {ui_->lbTieStitchesTitle, ui_->SwitchTieStitches},
          {ui_->lbWriteWorksheetTitle, ui_->SwitchWriteWorksheet},
          {ui_->lbEmbFrameSizeTitle, ui_->ComboBoxSettingsFrameQuickSet},
          {ui_->lbWorksheetPagesTitle, ui_->ComboBoxWorksheetPages},
          {ui_->lbThreadMatchingTitle, ui_->ComboBoxThreadMatching},
          {ui_->lbThreadChartTitle, ui_->ComboBoxThreadChart}})
        title->setBuddy(control);
    // Item 0 is a placeholder, so preset i sits at item i + 1: item 2 is kFramePresets[1],
    // 130x180.
    ui_->ComboBoxSettingsFrameQuickSet->addItem(QStringLiteral("Quick Set"));
    for (const FramePreset& preset : kFramePresets)
        ui_->ComboBoxSettingsFrameQuickSet->addItem(FramePresetText(preset));
    // This runs before the connection to currentIndexChanged is made further down, so filling the
    // list applies nothing.
    ui_->ComboBoxSettingsFrameQuickSet->setCurrentIndex(0);
    // The list as wide as its longest entry, in every language.
    ui_->ComboBoxSettingsFrameQuickSet->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // The button's click is forwarded as the page's own signal.
    connect(ui_->btnLangSelection, &QPushButton::clicked, this,
            &SettingsPage::changeLanguageRequested);

    // A switch's toggle in either direction copies the whole page into the settings.
    for (SwitchButton* sw :
         {ui_->SwitchSmallColorTable, ui_->SwitchLikeCross, ui_->SwitchBackStitches,
          ui_->SwitchBsCombinedAtEnd, ui_->SwitchFrameAround, ui_->SwitchAddFrameDistance,
          ui_->SwitchPecThumbnails, ui_->SwitchTieStitches, ui_->SwitchWriteWorksheet})
        connect(sw, &QAbstractButton::toggled, this, [this] { SettingsChange(); });
    for (QAbstractButton* rb : {ui_->rbStyleDark, ui_->rbStyleBlue, ui_->rbStyleBright,
                                ui_->rbPaperA4, ui_->rbPaperLetter})
        connect(rb, &QAbstractButton::toggled, this, [this](bool on) {
            if (on) SettingsChange();
        });
    // Each step control gets its rule's step, bounds and decimals, and every step press copies the
    // page.
    for (const StepBinding& binding : kStepBindings) {
        StepValue* step = (*ui_).*binding.control;
        step->setRule(*binding.rule);
        connect(step, &StepValue::valueStepped, this, [this] { SettingsChange(); });
    }
    // The machine's speed is a whole number of stitches per minute.
    ui_->StepMachineSpeed->setRule(kMachineSpeedStep);
    ui_->StepMachineSpeed->setShowsWithinBounds(true);
    connect(ui_->StepMachineSpeed, &StepValue::valueStepped, this, [this] { SettingsChange(); });

    connect(ui_->ComboBoxSettingsFrameQuickSet, &QComboBox::currentIndexChanged, this,
            &SettingsPage::ComboBoxSettingsFrameQuickSetChange);
    // "None" carries empty data, and an empty FThreadChart is stored when it is chosen.
    ui_->ComboBoxThreadChart->addItem(QStringLiteral("None"), QString());
    for (QComboBox* box :
         {ui_->ComboBoxWorksheetPages, ui_->ComboBoxThreadMatching, ui_->ComboBoxThreadChart}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { SettingsChange(); });
    }
    connect(ui_->btnImportThreadChart, &QPushButton::clicked, this,
            &SettingsPage::btnImportThreadChartClick);
}

SettingsPage::~SettingsPage() = default;

// The seven bound step values are searched in table order, then the speed step; a name that
// matches none of them gives nullptr.
StepValue* SettingsPage::stepValue(const QString& labelName) const {
    for (const StepBinding& binding : kStepBindings) {
        StepValue* step = (*ui_).*binding.control;
        if (step->valueName() == labelName) return step;
    }
    if (ui_->StepMachineSpeed->valueName() == labelName) return ui_->StepMachineSpeed;
    return nullptr;
}

// The hidden controls keep whatever fillSettings put in them, and SettingsChange still writes
// those values back.
void SettingsPage::hideUnofferedRows() {
    ui_->LbiBackStitchEnd->hide();
    ui_->LbiStitchLike->hide();
    ui_->lbiCrossSize->hide();
    ui_->LbiThread->hide();
}

void SettingsPage::fillSettings() {
    // While the flag is set, the signals raised by setValue, setChecked and setCurrentIndex reach
    // SettingsChange, which then returns at once.
    fillSettings_ = true;
    const TSettingsCore& s = context_.settings();
    for (const StepBinding& binding : kStepBindings)
        ((*ui_).*binding.control)->setValue(s.*binding.field);
    ui_->StepMachineSpeed->setValue(s.FMachineSpeed);

    ui_->SwitchBackStitches->setChecked(s.FWriteBackStitches);
    ui_->SwitchBsCombinedAtEnd->setChecked(s.FBackStitchesAtEnd);
    ui_->SwitchLikeCross->setChecked(s.FStitchLikeCross);
    ui_->SwitchFrameAround->setChecked(s.FAddFrameAround);
    ui_->SwitchAddFrameDistance->setChecked(s.FAddFrameDistance);
    ui_->SwitchSmallColorTable->setChecked(s.FSmallColorTable);
    ui_->SwitchPecThumbnails->setChecked(s.FPecThumbnails);
    ui_->SwitchTieStitches->setChecked(s.FTieStitches);
    ui_->SwitchWriteWorksheet->setChecked(s.FWriteWorksheet);
    (s.FPaperSize == PaperSize::Letter ? ui_->rbPaperLetter : ui_->rbPaperA4)->setChecked(true);
    // The list's items are in the order of the values.
    ui_->ComboBoxWorksheetPages->setCurrentIndex(static_cast<int>(s.FWorksheetPages));
    // Perceptual is item 1 and any other value is item 0, the same mapping SettingsChange reads
    // back.
    ui_->ComboBoxThreadMatching->setCurrentIndex(
        s.FThreadMatching == ThreadMatching::Perceptual ? 1 : 0);
    // fillThreadCharts restores the flag it found, so the flag is still set after this call.
    fillThreadCharts(QString::fromStdString(s.FThreadChart));

    // Any other value leaves the radio buttons as they are ("Dark" from the start).
    if (s.FStyleLook == "Dark") ui_->rbStyleDark->setChecked(true);
    if (s.FStyleLook == "Blue") ui_->rbStyleBlue->setChecked(true);
    if (s.FStyleLook == "Bright") ui_->rbStyleBright->setChecked(true);
    // From here on, control changes write to the settings again.
    fillSettings_ = false;
}

void SettingsPage::SettingsChange() {
    // Changes raised while fillSettings runs are ignored.
    if (fillSettings_) return;
    TSettingsCore& s = context_.settings();
    // The current language is written as well, so every apply stores it.
    s.FLanguageCode = GetCurrentLanguage(context_.translation()).toStdString();

    // A value nobody stepped keeps its exact value from the file.
    for (const StepBinding& binding : kStepBindings)
        s.*binding.field = ((*ui_).*binding.control)->value();
    // One beyond the steps (from the file) stays as it is until stepped.
    s.FMachineSpeed = static_cast<std::int32_t>(std::lround(ui_->StepMachineSpeed->value()));

    s.FWriteBackStitches = ui_->SwitchBackStitches->isChecked();
    s.FBackStitchesAtEnd = ui_->SwitchBsCombinedAtEnd->isChecked();
    s.FStitchLikeCross = ui_->SwitchLikeCross->isChecked();
    s.FAddFrameAround = ui_->SwitchFrameAround->isChecked();
    s.FAddFrameDistance = ui_->SwitchAddFrameDistance->isChecked();
    s.FSmallColorTable = ui_->SwitchSmallColorTable->isChecked();
    s.FPecThumbnails = ui_->SwitchPecThumbnails->isChecked();
    s.FTieStitches = ui_->SwitchTieStitches->isChecked();
    s.FWriteWorksheet = ui_->SwitchWriteWorksheet->isChecked();
    // Any state other than Letter checked is stored as A4.
    s.FPaperSize = ui_->rbPaperLetter->isChecked() ? PaperSize::Letter : PaperSize::A4;
    // The index is clamped into the enum's range, so an empty list's index of -1 is stored as
    // value 0.
    s.FWorksheetPages =
        static_cast<WorksheetPages>(std::clamp(ui_->ComboBoxWorksheetPages->currentIndex(), 0,
                                               static_cast<int>(WorksheetPages::TemplatesOnly)));
    s.FThreadMatching = ui_->ComboBoxThreadMatching->currentIndex() == 1
                            ? ThreadMatching::Perceptual
                            : ThreadMatching::Document;
    // The chart's file name is taken from the item's data, not its text, so a translated "None"
    // still stores an empty name.
    s.FThreadChart = ui_->ComboBoxThreadChart->currentData().toString().toStdString();

    // If no style button is checked, FStyleLook keeps its previous value.
    if (ui_->rbStyleDark->isChecked()) s.FStyleLook = "Dark";
    if (ui_->rbStyleBright->isChecked()) s.FStyleLook = "Bright";
    if (ui_->rbStyleBlue->isChecked()) s.FStyleLook = "Blue";

    // The signal is sent only after every field has been written, so the window applies a complete
    // settings object.
    emit settingsApplied();
    showActualLanguage();
}

void SettingsPage::showActualLanguage() {
    ui_->LabelActualLanguage->setText(
        GetOwnLanguageName(GetCurrentLanguage(context_.translation())));
}

void SettingsPage::ComboBoxSettingsFrameQuickSetChange(int index) {
    // Index 0 ("Quick Set") and any index beyond the presets change nothing.
    if (index <= 0 || index > static_cast<int>(std::size(kFramePresets))) return;
    // For example, index 1 selects the preset 160x260, and both frame steps receive those values
    // before a single SettingsChange stores them.
    const FramePreset& preset = kFramePresets[index - 1];
    ui_->StepFrameSizeX->setValue(preset.width);
    ui_->StepFrameSizeY->setValue(preset.height);
    SettingsChange();
}

}  // namespace loomgate

namespace loomgate {

void SettingsPage::fillThreadCharts(const QString& chosen) {
    // The flag is saved and set, so that removing and adding items and setCurrentIndex do not call
    // SettingsChange. Restoring the saved value keeps it set when this runs inside fillSettings.
    const bool filling = fillSettings_;
    fillSettings_ = true;
    QComboBox* box = ui_->ComboBoxThreadChart;
    // The first item, "None", stays (translated with the page); the item's data is the file name.
    while (box->count() > 1) box->removeItem(box->count() - 1);
    QStringList names = ListThreadCharts(context_.settingsDir());
    // A chosen chart that is missing from the folder is appended, so it remains selectable and
    // visible.
    if (!chosen.isEmpty() && !names.contains(chosen)) names << chosen;
    for (const QString& name : names) box->addItem(name, name);
    // findData gives -1 for a chart it cannot find, and max turns that into item 0, "None".
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
    fillSettings_ = filling;
}

void SettingsPage::btnImportThreadChartClick() {
    // The filter lists both letter cases for file systems that match case-sensitively.
    auto* dialog = new QFileDialog(this, context_.tr(QStringLiteral("Import a thread chart")),
                                   QDir::homePath(),
                                   context_.tr(QStringLiteral("Thread charts")) +
                                       QStringLiteral(" (*.gpl *.csv *.GPL *.CSV)"));
    dialog->setObjectName(QStringLiteral("ImportThreadChartDialog"));
    // The dialog is opened without blocking and deletes itself when closed. A chosen file arrives
    // through fileSelected.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, &SettingsPage::importThreadChartFile);
    dialog->open();
}

void SettingsPage::importThreadChartFile(const QString& path) {
    try {
        // The chart is imported first. Only if that succeeds is the list refilled with the
        // imported file selected and stored through SettingsChange.
        const ImportedThreadChart imported = ImportThreadChart(context_.settingsDir(), path);
        fillThreadCharts(imported.fileName);
        SettingsChange();
    } catch (const ThreadChartError& e) {
        // The translated heading is followed by the error's untranslated text, and any exception
        // other than ThreadChartError is not caught here.
        ShowMessage(this,
                    context_.tr(QStringLiteral("The thread chart cannot be imported")) +
                        QStringLiteral(":\n") + QString::fromStdString(e.what()),
                    QStringLiteral("ThreadChartRefused"), {}, QMessageBox::Warning);
    }
}

}  // namespace loomgate
