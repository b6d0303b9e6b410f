#include "app/pages/cross_preview_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QRegion>
#include <QPushButton>

#include <algorithm>
#include <exception>

#include "app/app_context.h"
#include "app/message_box.h"
#include "app/shadow_frame.h"
#include "app/widgets/stitch_preview_view.h"
#include "core/run/generation_run.h"
#include "core/writers/jef_date.h"
#include "ui_cross_preview_page.h"

namespace loomgate {

namespace {
constexpr int kPixelsPerCell = 32;

QString Number(double value, int decimals) {
    return QString::number(value, 'f', decimals);  // always "." as the separator
}
}  // namespace

CrossPreviewPage::CrossPreviewPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::CrossPreviewPage>()) {
    ui_->setupUi(this);
    ui_->ScrollBoxImageStitchPreview->setAlignment(Qt::AlignCenter);
    ui_->ImageStitchPreview->setFitted(ui_->cbPreviewFit->isChecked());

    connect(ui_->btnUsedCrossSizeMM, &QAbstractButton::clicked, this,
            [this] { stepCrossSize(-0.1); });
    connect(ui_->btnUsedCrossSizeM, &QAbstractButton::clicked, this,
            [this] { stepCrossSize(-0.01); });
    connect(ui_->btnUsedCrossSizeP, &QAbstractButton::clicked, this,
            [this] { stepCrossSize(0.01); });
    connect(ui_->btnUsedCrossSizePP, &QAbstractButton::clicked, this,
            [this] { stepCrossSize(0.1); });
    connect(ui_->cbRotateLeft90, &QCheckBox::toggled, this,
            &CrossPreviewPage::cbRotateLeft90Change);
    connect(ui_->cbPreviewFit, &QCheckBox::toggled, this, &CrossPreviewPage::cbPreviewFitChange);
    connect(ui_->btnGenerateStitchPlan, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnGenerateStitchPlanClick);
    connect(ui_->btnGenerateStitchPlanJEF, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnGenerateStitchPlanJEFClick);
    connect(ui_->btnGenerateStitchPlanVP3, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnGenerateStitchPlanVP3Click);
    connect(ui_->btnCreatePesInterrupt, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnCreatePesInterruptClick);
    ui_->btnCreatePesInterrupt->installEventFilter(this);
    // The cross size and the picture were prepared for the design loaded then; another one
    // needs the page prepared again ("Stitch File Generation...").
    connect(&context_.session(), &DesignSession::designChanged, this,
            [this] { prepared_ = false; });
}

CrossPreviewPage::~CrossPreviewPage() = default;

StitchPreviewView* CrossPreviewPage::previewView() const { return ui_->ImageStitchPreview; }

void CrossPreviewPage::setMessageHandler(std::function<void(const QString&)> handler) {
    messageHandler_ = std::move(handler);
}

QString CrossPreviewPage::translated(const QString& text) const { return context_.tr(text); }

QString CrossPreviewPage::pieceText(int k) const {
    return translated(QStringLiteral("File")) + QLatin1Char(' ') + QString::number(k);
}

void CrossPreviewPage::showMessage(const QString& text) {
    if (messageHandler_) {
        messageHandler_(text);
        return;
    }
    loomgate::ShowMessage(window(), text, QStringLiteral("GenerationMessage"));
}

void CrossPreviewPage::showIdle() {
    ui_->btnCreatePesInterrupt->hide();
    ui_->AniIndicator1->hide();
}

bool CrossPreviewPage::actSaveAsPESExecute() {
    if (run_) return true;  // the running page stays as it is
    const OpenedDesign* opened = context_.session().design();
    if (opened == nullptr) return false;
    if (opened->model.fUsedColors > kMaxStitchFileColors) {
        showMessage(translated(QString::fromLatin1(kTooManyColors)));
        return false;
    }
    const CrossSizeLimits limits = GetCrossSizeLimits(opened->design);
    ContainsQuarterStitchesOrSimilar = limits.quarterStitchesOrSimilar;
    MinAllowedGridSize = limits.min;
    MaxAllowedGridSize = limits.max;
    UsedCrossSize_ = DefaultCrossSize(opened->design, limits);
    showCrossSize();
    ui_->lbFinalStitchFileSize->setText(QStringLiteral("-"));

    designWidth_ = opened->design.width;
    designHeight_ = opened->design.height;
    background_ = opened->model.BackGroundColor | 0xFF000000u;
    // 32 pixels per cell, not turned: "Rotate Left" turns it when changed.
    ui_->ImageStitchPreview->setBlank(
        QSize(designWidth_ * kPixelsPerCell, designHeight_ * kPixelsPerCell),
        QColor::fromRgba(background_));
    ui_->ScrollBoxImageStitchPreview->ensureVisible(0, 0);
    prepared_ = true;
    return true;
}

void CrossPreviewPage::showCrossSize() {
    ui_->lbQSizeHead->setVisible(ContainsQuarterStitchesOrSimilar);
    ui_->lbQSize->setVisible(ContainsQuarterStitchesOrSimilar);
    if (ContainsQuarterStitchesOrSimilar) ui_->lbQSize->setText(Number(UsedCrossSize_ / 2, 2));
    ui_->lbUsedCrossSize->setText(Number(UsedCrossSize_, 2));
}

void CrossPreviewPage::stepCrossSize(double step) {
    UsedCrossSize_ = std::clamp(UsedCrossSize_ + step, MinAllowedGridSize, MaxAllowedGridSize);
    showCrossSize();
    ui_->lbFinalStitchFileSize->setText(QStringLiteral("-"));
    ClearStitchPreview();
}

void CrossPreviewPage::ClearStitchPreview() {
    StitchPreviewView* view = ui_->ImageStitchPreview;
    view->setBlank(view->pictureSize(), QColor::fromRgba(background_));
}

void CrossPreviewPage::ImagePreviewSetSize() {
    const bool rotate = ui_->cbRotateLeft90->isChecked();
    const int w = (rotate ? designHeight_ : designWidth_) * kPixelsPerCell;
    const int h = (rotate ? designWidth_ : designHeight_) * kPixelsPerCell;
    ui_->ImageStitchPreview->setBlank(QSize(w, h), QColor::fromRgba(background_));
    ui_->ScrollBoxImageStitchPreview->ensureVisible(0, 0);
}

void CrossPreviewPage::cbRotateLeft90Change() {
    ImagePreviewSetSize();
    cbPreviewFitChange();
    ui_->lbFinalStitchFileSize->setText(QStringLiteral("-"));
}

void CrossPreviewPage::cbPreviewFitChange() {
    ui_->ImageStitchPreview->setFitted(ui_->cbPreviewFit->isChecked());
}

void CrossPreviewPage::btnGenerateStitchPlanClick() {
    ActualStitchFileFormat = sffPES;
    GenerateStitchMain();
}

void CrossPreviewPage::btnGenerateStitchPlanJEFClick() {
    ActualStitchFileFormat = sffJEF;
    GenerateStitchMain();
}

void CrossPreviewPage::btnGenerateStitchPlanVP3Click() {
    ActualStitchFileFormat = sffVP3;
    GenerateStitchMain();
}

void CrossPreviewPage::lockPage(bool running) {
    ui_->AniIndicator1->setEnabled(running);
    ui_->AniIndicator1->setVisible(running);
    for (QPushButton* button :
         {ui_->btnGenerateStitchPlan, ui_->btnGenerateStitchPlanJEF, ui_->btnGenerateStitchPlanVP3})
        button->setEnabled(!running);
    ui_->btnCreatePesInterrupt->setVisible(running);
    ui_->btnCreatePesInterrupt->setEnabled(running);
    ui_->LayoutGeneratePesBtns->setEnabled(!running);
}

void CrossPreviewPage::GenerateStitchMain() {
    const OpenedDesign* opened = context_.session().design();
    if (run_ || opened == nullptr || !prepared_) return;

    lockPage(true);
    ui_->lbPesResult->setText(QStringLiteral("-"));

    const GenerationRequest request{opened->design,
                                    opened->model,
                                    context_.settings(),
                                    ActualStitchFileFormat,
                                    ui_->cbRotateLeft90->isChecked(),
                                    UsedCrossSize_,
                                    opened->path.string(),
                                    "",
                                    JefDateTimeForWriting(),
                                    false};
    run_ = std::make_unique<WindowGeneration>(request, watch_);
    WindowGeneration* run = run_.get();
    stoppingForClose_ = false;
    connect(run, &WindowGeneration::pieceStarted, this, [this](int k, int) {
        // Once closing asked the run to stop, "Stopping…" stays until it has ended.
        if (FShadowFrame && !stoppingForClose_) FShadowFrame->SetShadowProgress(-1, pieceText(k));
    });
    connect(run, &WindowGeneration::progressChanged, this, [this](int percent) {
        if (FShadowFrame) FShadowFrame->SetShadowProgress(float(percent), QString());
    });
    connect(run, &WindowGeneration::previewDrawn, this,
            [this](const QImage& picture) { ui_->ImageStitchPreview->setPicture(picture); });
    connect(run, &WindowGeneration::pieceFinished, this,
            [this](int, const QImage& picture) { ui_->ImageStitchPreview->setPicture(picture); });
    connect(run, &WindowGeneration::noteReported, this,
            [this](const QString& note) { showMessage(translated(note)); });
    connect(run, &WindowGeneration::finished, this, &CrossPreviewPage::finishRun);

    if (FShadowFrame) {
        FShadowFrame->ShowShadowProgress(true, true, pieceText(0));
        // The window keeps answering during the run: "Stop", the pane and the other pages
        // stay within reach under the overlay.
        FShadowFrame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    run->start();
    updateOverlayHole();
}

void CrossPreviewPage::updateOverlayHole() {
    if (FShadowFrame == nullptr) return;
    QPushButton* stop = ui_->btnCreatePesInterrupt;
    if (!run_ || !stop->isVisible()) {
        FShadowFrame->clearMask();
        return;
    }
    const QRect hole(stop->mapTo(FShadowFrame->parentWidget(), QPoint(0, 0)), stop->size());
    FShadowFrame->setMask(QRegion(FShadowFrame->rect()) - QRegion(hole.adjusted(-4, -4, 4, 4)));
}

bool CrossPreviewPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->btnCreatePesInterrupt) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide: updateOverlayHole(); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton* CrossPreviewPage::createButton() const {
    switch (ActualStitchFileFormat) {
        case sffJEF: return ui_->btnGenerateStitchPlanJEF;
        case sffVP3: return ui_->btnGenerateStitchPlanVP3;
        default: return ui_->btnGenerateStitchPlan;
    }
}

void CrossPreviewPage::btnCreatePesInterruptClick() {
    if (run_) run_->requestStop();
}

void CrossPreviewPage::stopForClose() {
    btnCreatePesInterruptClick();
    stoppingForClose_ = run_ != nullptr;
    if (run_ && FShadowFrame)
        FShadowFrame->SetShadowProgress(-1, translated(QString::fromUtf8(kStoppingText)));
}

bool CrossPreviewPage::refuseWhileRunning() {
    if (!run_) return false;
    showMessage(translated(QString::fromLatin1(kRefusedWhileGeneratingText)));
    return true;
}

void CrossPreviewPage::finishRun() {
    std::unique_ptr<WindowGeneration> run = std::move(run_);
    QString failure;
    try {
        showResult(run->result());
    } catch (const std::exception& e) {
        failure = QString::fromStdString(GenerationFailureText(
            translated(QString::fromUtf8(e.what())).toStdString(),
            translated(QString::fromLatin1(kGenerationFailedText)).toStdString()));
    }
    run.reset();  // the run has ended: this does not wait
    lockPage(false);
    updateOverlayHole();
    if (FShadowFrame) {
        FShadowFrame->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        FShadowFrame->ShowShadowProgress(false, false, QString());
    }
    // The keyboard stays where the run was started: on its create button (the overlay, which
    // held the focus during the run, is gone).
    if (isVisible()) createButton()->setFocus(Qt::OtherFocusReason);
    if (!failure.isEmpty()) showMessage(failure);
    emit runEnded();
}

void CrossPreviewPage::showResult(const GenerationResult& result) {
    // The driver's size of the last piece planned.
    for (auto piece = result.pieces.rbegin(); piece != result.pieces.rend(); ++piece) {
        if (!piece->size) continue;
        ui_->lbFinalStitchFileSize->setText(Number(piece->size->width, 1) + QStringLiteral(" x ") +
                                            Number(piece->size->height, 1));
        break;
    }
    if (result.stopped || result.resultText.empty()) return;
    // "12 file(s) saved: ", the summary name, and for PES and JEF the document line.
    QStringList lines = QString::fromStdString(result.resultText).split(QLatin1Char('\n'));
    const QString saved = QStringLiteral("file(s) saved");
    lines[0].replace(saved, translated(saved));
    for (qsizetype i = 2; i < lines.size(); ++i) lines[i] = translated(lines[i]);
    ui_->lbPesResult->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace loomgate
