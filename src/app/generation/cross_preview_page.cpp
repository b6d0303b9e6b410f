#include "app/generation/cross_preview_page.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <memory>

#include "app/app_context.h"
#include "app/message_box.h"
#include "app/generation/piece_table_model.h"
#include "app/shadow_frame.h"
#include "app/widgets/fitted_rect.h"
#include "app/generation/file_opener.h"
#include "app/generation/piece_map_view.h"
#include "app/generation/split_sketch.h"
#include "app/generation/stitch_preview_view.h"
#include "core/run/generation_run.h"
#include "core/run/piece_split.h"
#include "core/writers/jef_date.h"
#include "core/writers/stitch_formats.h"
#include "qt/settings/thread_charts.h"
#include "qt/translation/number_locale.h"
#include "qt/worksheet/worksheet.h"
#include "ui_cross_preview_page.h"

namespace loomgate {

namespace {
constexpr int kPixelsPerCell = 32;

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
    // The formats without a button of their own, in the order of the table of formats.
    auto* moreFormats = new QMenu(ui_->btnGenerateMoreFormats);
    moreFormats->setObjectName(QStringLiteral("MenuMoreFormats"));
    for (const StitchFormat& row : StitchFormats()) {
        if (row.primary) continue;
        const QString name = QString::fromLatin1(row.name);
        QAction* action = moreFormats->addAction(QStringLiteral("Create ") + name);
        action->setObjectName(QStringLiteral("actGenerateStitchPlan") + name);
        connect(action, &QAction::triggered, this,
                [this, format = row.format] { generateStitchFile(format); });
    }
    ui_->btnGenerateMoreFormats->setMenu(moreFormats);
    connect(ui_->btnCreatePesInterrupt, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnCreatePesInterruptClick);
    connect(ui_->btnOpenFolder, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnOpenFolderClick);
    connect(ui_->btnWorksheet, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnWorksheetClick);

    ui_->ResultView->setTranslate([this](const QString& text) { return translated(text); });
    connect(ui_->ResultView, &ResultView::pieceChosen, this, &CrossPreviewPage::selectPiece);
    connect(ui_->ImagePieceMap, &PieceMapView::pieceClicked, this, &CrossPreviewPage::selectPiece);
    ui_->SplitterGeneration->setStretchFactor(0, 4);
    ui_->SplitterGeneration->setStretchFactor(1, 5);
    clearResult();

    // The cross size, the picture and the result were made for the design loaded then; another
    // one needs the page prepared again ("Stitch File Generation..."), its cross size from its
    // grid.
    connect(&context_.session(), &DesignSession::designChanged, this, [this] {
        prepared_ = false;
        crossSizeSet_ = false;
        clearResult();
        ui_->ImagePieceMap->clear();
    });
}

CrossPreviewPage::~CrossPreviewPage() {
    // A worksheet being written reports to this page: it ends first.
    worksheetJob_.reset();
}

StitchPreviewView* CrossPreviewPage::previewView() const { return ui_->ImageStitchPreview; }

PieceMapView* CrossPreviewPage::pieceMap() const { return ui_->ImagePieceMap; }

ResultView* CrossPreviewPage::resultView() const { return ui_->ResultView; }

PieceTableModel* CrossPreviewPage::piecesModel() const { return ui_->ResultView->piecesModel(); }

PieceThreadsModel* CrossPreviewPage::threadsModel() const {
    return ui_->ResultView->threadsModel();
}

bool CrossPreviewPage::hasResult() const { return ui_->ResultView->hasResult(); }

int CrossPreviewPage::selectedPiece() const { return ui_->ResultView->selectedPiece(); }

void CrossPreviewPage::setMessageHandler(std::function<void(const QString&)> handler) {
    messageHandler_ = std::move(handler);
}

QString CrossPreviewPage::translated(const QString& text) const { return context_.tr(text); }

QLocale CrossPreviewPage::numberLocale() const {
    return NumberLocale(context_.translation().GetLanguageCode());
}

void CrossPreviewPage::showRunProgress(int k, int total, int percent) {
    if (FShadowFrame == nullptr || total < 1) return;
    // One bar over the whole run: the pieces planned and the share of this one's colours; the
    // text counts the pieces on disk, all that a stop keeps. Once the window is closing, the
    // text keeps saying so.
    const float whole = (float(k) * 100.0f + float(percent)) / float(total);
    FShadowFrame->SetShadowProgress(
        whole, stoppingForClose_
                   ? QString()
                   : translated(QString::fromLatin1(kFileOfText)).arg(runSaved_).arg(total));
}

void CrossPreviewPage::showMessage(const QString& text) {
    if (messageHandler_) {
        messageHandler_(text);
        return;
    }
    loomgate::ShowMessage(window(), text, QStringLiteral("GenerationMessage"));
}

void CrossPreviewPage::setShadowFrame(TframeShadow* shadow) {
    FShadowFrame = shadow;
    if (FShadowFrame) FShadowFrame->setActionButton(ui_->btnCreatePesInterrupt);
}

void CrossPreviewPage::showNotOpened(const QString& text, const QString& path) {
    if (messageHandler_) {
        messageHandler_(text);
        return;
    }
    ShowNotOpened(window(), text, path, translated(QString::fromLatin1(kCopyPathText)));
}

void CrossPreviewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The texts may have changed language while the page was hidden.
    fitResultButtons();
}

void CrossPreviewPage::fitResultButtons() {
    QBoxLayout* row = ui_->layoutResultButtons;
    const int needed = ui_->btnOpenFolder->sizeHint().width() + row->spacing() +
                       ui_->btnWorksheet->sizeHint().width();
    row->setDirection(needed <= ui_->GenerationSide->maximumWidth() ? QBoxLayout::LeftToRight
                                                                    : QBoxLayout::TopToBottom);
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
    // Set from the grid once per design; coming back keeps what the user chose.
    if (!crossSizeSet_) UsedCrossSize_ = DefaultCrossSize(opened->design, limits);
    crossSizeSet_ = true;
    showCrossSize();

    designWidth_ = opened->design.width;
    designHeight_ = opened->design.height;
    background_ = opened->model.BackGroundColor | 0xFF000000u;
    // The map's picture of the design is made now, not when a run has ended; the preview's
    // sketch is drawn from it too.
    if (!ui_->ImagePieceMap->hasDesign())
        ui_->ImagePieceMap->setDesign(context_.session().picture(),
                                      QSize(designWidth_, designHeight_));
    prepared_ = true;
    if (hasResult() && !SameFileSettings(record_.settings, context_.settings())) clearResult();
    if (!hasResult()) showSketch();
    showFinalSize();
    return true;
}

void CrossPreviewPage::showCrossSize() {
    ui_->lbQSizeHead->setVisible(ContainsQuarterStitchesOrSimilar);
    ui_->lbQSize->setVisible(ContainsQuarterStitchesOrSimilar);
    const QLocale locale = numberLocale();
    if (ContainsQuarterStitchesOrSimilar)
        ui_->lbQSize->setText(locale.toString(UsedCrossSize_ / 2, 'f', 2));
    ui_->lbUsedCrossSize->setText(locale.toString(UsedCrossSize_, 'f', 2));
}

void CrossPreviewPage::stepCrossSize(double step) {
    UsedCrossSize_ = std::clamp(UsedCrossSize_ + step, MinAllowedGridSize, MaxAllowedGridSize);
    showCrossSize();
    // The files of the result were made at the cross size before.
    clearResult();
    showSketch();
    showFinalSize();
}

void CrossPreviewPage::showSketch() {
    if (!prepared_ || designWidth_ < 1 || designHeight_ < 1) return;
    const bool turned = ui_->cbRotateLeft90->isChecked();
    // The pieces as the run will split them; a hoop too small for one cell is said when a run
    // is started, the sketch shows the design alone meanwhile.
    std::vector<PieceRect> pieces;
    try {
        pieces =
            SplitForRun(designWidth_, designHeight_, context_.settings(), UsedCrossSize_, turned)
                .pieces;
    } catch (const GenerationError&) {
        pieces.clear();
    }
    // Drawn from the map's picture of the design, kept small: cheap at every design size.
    const QSize cells(designWidth_, designHeight_);
    const QImage sketch = SplitSketch(ui_->ImagePieceMap->picture(), cells, pieces, turned,
                                      QColor::fromRgba(background_));
    // It stands in for the run's picture: 32 pixels per cell, turned with the design.
    ui_->ImageStitchPreview->setSketch(sketch,
                                       (turned ? cells.transposed() : cells) * kPixelsPerCell);
    ui_->ScrollBoxImageStitchPreview->ensureVisible(0, 0);
}

void CrossPreviewPage::cbRotateLeft90Change() {
    clearResult();
    showSketch();
    cbPreviewFitChange();
    showFinalSize();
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

void CrossPreviewPage::generateStitchFile(TStitchFileFormat format) {
    ActualStitchFileFormat = format;
    GenerateStitchMain();
}

void CrossPreviewPage::lockPage(bool running) {
    ui_->AniIndicator1->setEnabled(running);
    ui_->AniIndicator1->setVisible(running);
    for (QPushButton* button : {ui_->btnGenerateStitchPlan, ui_->btnGenerateStitchPlanJEF,
                                ui_->btnGenerateStitchPlanVP3, ui_->btnGenerateMoreFormats})
        button->setEnabled(!running);
    ui_->btnCreatePesInterrupt->setVisible(running);
    ui_->btnCreatePesInterrupt->setEnabled(running);
    ui_->LayoutGeneratePesBtns->setEnabled(!running);
}

void CrossPreviewPage::GenerateStitchMain() {
    const OpenedDesign* opened = context_.session().design();
    if (run_ || opened == nullptr || !prepared_) return;

    lockPage(true);
    clearResult();
    runPiece_ = 0;
    runTotal_ = 0;
    runPercent_ = 0;
    runSaved_ = 0;
    thumbnails_.clear();
    lastPicture_ = QImage();
    lastPictureIndex_ = -1;
    record_ = RunRecord{};
    record_.settings = context_.settings();
    // The stitcher's chart as it is now, for this run and its worksheet.
    try {
        record_.chart = LoadChosenThreadChart(context_.settingsDir(), context_.settings());
    } catch (const ThreadChartError& e) {
        record_.chart.reset();
        lockPage(false);
        showMessage(translated(QStringLiteral("The thread chart chosen in the settings cannot be "
                                              "used")) +
                    QStringLiteral(":\r\n") + QString::fromStdString(e.what()));
        return;
    }

    record_.format = ActualStitchFileFormat;
    record_.rotateLeft = ui_->cbRotateLeft90->isChecked();
    record_.crossSize = UsedCrossSize_;
    record_.designPath = opened->path.string();
    record_.date = JefDateTimeForWriting();
    record_.worksheet = context_.settings().FWriteWorksheet;
    const GenerationRequest request =
        record_.request(opened->design, opened->model, context_.settings());
    GenerationRunner::Events events = watch_;
    if (request.worksheet)
        events.worksheetTexts = TranslateWorksheetTexts(context_.translation().translator());
    run_ = std::make_unique<WindowGeneration>(request, events);
    WindowGeneration* run = run_.get();
    stoppingForClose_ = false;
    connect(run, &WindowGeneration::pieceStarted, this, [this](int k, int total) {
        runPiece_ = k;
        runTotal_ = total;
        runPercent_ = 0;
        showRunProgress(k, total, 0);
    });
    connect(run, &WindowGeneration::progressChanged, this, [this](int percent) {
        runPercent_ = percent;
        showRunProgress(runPiece_, runTotal_, percent);
    });
    connect(run, &WindowGeneration::piecesWritten, this, [this](int saved, int total) {
        runSaved_ = saved;
        showRunProgress(runPiece_, total, runPercent_);
    });
    connect(run, &WindowGeneration::previewDrawn, this,
            [this](const QImage& picture) { ui_->ImageStitchPreview->setPicture(picture); });
    connect(run, &WindowGeneration::pieceFinished, this, [this](int k, const QImage& picture) {
        ui_->ImageStitchPreview->setPicture(picture);
        // The table's small picture is kept; the full one only of the last piece.
        thumbnails_[k] = ShrunkPicture(picture, PieceTableModel::kThumbnailSize);
        lastPicture_ = picture;
        lastPictureIndex_ = k;
    });
    connect(run, &WindowGeneration::noteReported, this,
            [this](const QString& note) { showMessage(translated(note)); });
    connect(run, &WindowGeneration::finished, this, &CrossPreviewPage::finishRun);

    if (FShadowFrame) {
        FShadowFrame->showShadowProgress(true, true, translated(QString::fromUtf8(kPreparingText)));
        // The window keeps answering during the run: the pane and the other pages stay within
        // reach under the overlay, "Stop" above it.
        FShadowFrame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    run->start();
}

QPushButton* CrossPreviewPage::createButton() const {
    switch (ActualStitchFileFormat) {
        case sffPES: return ui_->btnGenerateStitchPlan;
        case sffJEF: return ui_->btnGenerateStitchPlanJEF;
        case sffVP3: return ui_->btnGenerateStitchPlanVP3;
        default: return ui_->btnGenerateMoreFormats;
    }
}

void CrossPreviewPage::btnCreatePesInterruptClick() {
    if (run_) run_->requestStop();
}

void CrossPreviewPage::stopForClose() {
    btnCreatePesInterruptClick();
    if (!run_) return;
    stoppingForClose_ = true;
    if (FShadowFrame)
        FShadowFrame->SetShadowProgress(-1, translated(QString::fromUtf8(kStoppingText)));
}

bool CrossPreviewPage::refuseWhileRunning() {
    if (!run_) return false;
    showMessage(translated(QString::fromLatin1(kRefusedWhileGeneratingText)));
    return true;
}

void CrossPreviewPage::endWorkNow() {
    if (run_) {
        run_->requestStop();
        // Waits for the run; the reports it has queued go with it.
        run_.reset();
    }
    if (worksheetJob_) worksheetJob_->wait();
}

void CrossPreviewPage::finishRun() {
    std::unique_ptr<WindowGeneration> run = std::move(run_);
    QString failure;
    try {
        const GenerationResult result = run->result();
        showResult(result, result.stopped ? RunRecord::End::Stopped : RunRecord::End::Completed);
        if (!result.worksheetFailure.empty()) {
            failure = translated(QString::fromLatin1(kWorksheetFailedText)) +
                      QStringLiteral("\r\n") + QString::fromStdString(result.worksheetFailure);
        }
    } catch (const std::exception& e) {
        failure = QString::fromStdString(GenerationFailureText(
            translated(QString::fromUtf8(e.what())).toStdString(),
            translated(QString::fromLatin1(kGenerationFailedText)).toStdString()));
        // What the run wrote before it failed, and the piece it failed at.
        showResult(run->savedPieces(), RunRecord::End::Failed);
    }
    run.reset();  // the run has ended: this does not wait
    thumbnails_.clear();
    lockPage(false);
    if (FShadowFrame) {
        FShadowFrame->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        FShadowFrame->showShadowProgress(false, false, QString());
    }
    // The keyboard stays where the run was started: on its create button (the overlay, which
    // held the focus during the run, is gone).
    if (isVisible()) createButton()->setFocus(Qt::OtherFocusReason);
    if (!failure.isEmpty()) showMessage(failure);
    emit runEnded();
}

void CrossPreviewPage::showResult(const GenerationResult& result, RunRecord::End end) {
    record_.end = end;
    record_.result = result;
    record_.failedFile = end == RunRecord::End::Failed ? FailedPieceFileName(record_) : QString();
    ResultView* view = ui_->ResultView;
    view->retranslate(numberLocale());
    view->showRecord(record_, thumbnails_);
    showResultLabel();
    if (!hasResult()) {
        showFinalSize();
        return;
    }
    std::vector<PieceRect> rects;
    for (const PieceReport& piece : result.pieces)
        if (piece.written) rects.push_back(piece.rect);
    ui_->ImagePieceMap->setPieces(std::move(rects), result.total > 1);
    ui_->ImagePieceMap->show();
    view->show();
    ui_->btnOpenFolder->setEnabled(true);
    ui_->btnWorksheet->setEnabled(worksheetJob_ == nullptr);
    // The last piece written: its picture is the one drawn last.
    selectPiece(view->lastPiece()->rect.index);
    if (!resultLaidOut_) {
        // The first result divides the page: picture and map above, the tables below, each
        // table as wide as the columns read first need (its threads are those of the selected
        // piece). Later ones keep what the user made of it.
        resultLaidOut_ = true;
        const int height = ui_->SplitterGeneration->height();
        ui_->SplitterGeneration->setSizes({height * 4 / 9, height * 5 / 9});
        view->divide(ui_->SplitterGeneration->width());
    }
}

void CrossPreviewPage::showResultLabel() {
    ui_->lbPesResult->setText(
        RunSummaryText(record_, [this](const QString& text) { return translated(text); }));
}

void CrossPreviewPage::clearResult() {
    record_.end = RunRecord::End::Completed;
    record_.result = GenerationResult{};
    record_.failedFile.clear();
    ui_->ResultView->clear();
    ui_->ImagePieceMap->clearPieces();
    ui_->ImagePieceMap->hide();
    ui_->ResultView->hide();
    ui_->btnOpenFolder->setEnabled(false);
    ui_->btnWorksheet->setEnabled(false);
    ui_->lbPesResult->setText(QStringLiteral("-"));
}

void CrossPreviewPage::showFinalSize() {
    const int selected = ui_->ResultView->selectedPiece();
    const PieceReport* piece =
        selected < 0 ? nullptr : ui_->ResultView->pieceAt(piecesModel()->rowOfPiece(selected));
    if (piece != nullptr) {
        ui_->lbFinalStitchFileSize->setText(SizeText(piece->numbers.size, numberLocale()));
    } else if (prepared_ && designWidth_ > 0) {
        // Before a run: the whole design at the cross size.
        ui_->lbFinalStitchFileSize->setText(
            SizeText(DesignExtentMm(designWidth_, designHeight_, UsedCrossSize_,
                                    ui_->cbRotateLeft90->isChecked()),
                     numberLocale()));
    } else {
        ui_->lbFinalStitchFileSize->setText(QStringLiteral("-"));
    }
}

void CrossPreviewPage::selectPiece(int k) {
    const bool changed = k != ui_->ResultView->selectedPiece();
    const PieceReport* piece = ui_->ResultView->selectPiece(k);
    if (piece == nullptr) return;
    ui_->ImagePieceMap->setSelectedPiece(k);
    if (!changed) return;
    showFinalSize();
    // The piece's picture: the last one is still in memory, the others are read from their
    // preview files (half size); a piece without one shows its background.
    if (k == lastPictureIndex_ && !lastPicture_.isNull()) {
        ui_->ImageStitchPreview->setPicture(lastPicture_);
        return;
    }
    const QImage saved =
        piece->preview.empty() ? QImage() : QImage(QString::fromStdString(piece->preview));
    if (!saved.isNull()) {
        ui_->ImageStitchPreview->setPicture(saved);
    } else {
        const bool turned = ui_->cbRotateLeft90->isChecked();
        const QSize cells =
            turned ? QSize(piece->rect.H, piece->rect.W) : QSize(piece->rect.W, piece->rect.H);
        ui_->ImageStitchPreview->setBlank(cells * kPixelsPerCell, QColor::fromRgba(background_));
    }
}

void CrossPreviewPage::retranslateResult() {
    showCrossSize();
    fitResultButtons();
    ui_->ResultView->retranslate(numberLocale());
    showResultLabel();
    showFinalSize();
}

void CrossPreviewPage::settingsApplied() {
    if (run_) return;
    if (hasResult()) {
        if (SameFileSettings(record_.settings, context_.settings())) return;
        clearResult();
    }
    // The hoop or the cutting frame may split the design otherwise now.
    showSketch();
    showFinalSize();
}

void CrossPreviewPage::btnOpenFolderClick() {
    const PieceReport* piece = ui_->ResultView->pieceAt(0);
    if (piece == nullptr) return;
    const QString folder = QDir::toNativeSeparators(
        QFileInfo(QString::fromStdString(piece->stitchFile)).absolutePath());
    OpenWithDesktop(folder, this, [this, folder](bool opened) {
        if (!opened)
            showNotOpened(translated(QString::fromLatin1(kNotOpenedText)).arg(folder), folder);
    });
}

void CrossPreviewPage::btnWorksheetClick() {
    const OpenedDesign* opened = context_.session().design();
    if (opened == nullptr || !hasResult() || worksheetJob_) return;
    // Written on another thread from copies of what made the result, with the settings of the
    // run on the paper and with the pages chosen now; the page opens the file once it is written.
    TSettingsCore settings = record_.settings;
    settings.FPaperSize = context_.settings().FPaperSize;
    settings.FWorksheetPages = context_.settings().FWorksheetPages;
    worksheetJob_ = std::make_unique<WorksheetJob>(
        record_.request(opened->design, opened->model, settings), record_.result,
        TranslateWorksheetTexts(context_.translation().translator()));
    // The button is disabled while the worksheet is written: the keyboard waits on the page
    // meanwhile (not on whatever control comes next) and goes back to the button.
    if (ui_->btnWorksheet->hasFocus()) setFocus(Qt::OtherFocusReason);
    ui_->btnWorksheet->setEnabled(false);
    worksheetJob_->start(this, [this](const QString& path, const QString& failure) {
        worksheetWritten(path, failure);
    });
}

void CrossPreviewPage::worksheetWritten(const QString& path, const QString& failure) {
    worksheetJob_.reset();
    ui_->btnWorksheet->setEnabled(hasResult());
    if (hasFocus() && ui_->btnWorksheet->isEnabled())
        ui_->btnWorksheet->setFocus(Qt::OtherFocusReason);
    if (!failure.isEmpty()) {
        showMessage(translated(QString::fromLatin1(kWorksheetFailedText)) + QStringLiteral("\r\n") +
                    failure);
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    OpenWithDesktop(path, this, [this, shown](bool opened) {
        if (!opened)
            showNotOpened(translated(QString::fromLatin1(kWorksheetNotOpenedText)).arg(shown),
                          shown);
    });
}

}  // namespace loomgate
