/*
 * Lets the user size and turn the loaded design, run the writing of stitch files in a chosen
 * format, and inspect what the run wrote. actSaveAsPESExecute prepares the page for the current
 * design (cross size limits, blank preview, piece map picture) and must come before
 * GenerateStitchMain. GenerateStitchMain snapshots the settings, chart, format, rotation and cross
 * size, starts a WindowGeneration and follows its signals to update the overlay progress, the
 * preview picture and the piece thumbnails. finishRun takes the run back, shows the result in the
 * piece table, map and thread table, and unlocks the page. The snapshot fields later feed the
 * worksheet, which is written on another thread and reported back through the event loop; a design
 * change, or a change of cross size, rotation or file settings, clears the result.
 */
#include "app/pages/cross_preview_page.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QRegion>
#include <QTableView>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "app/app_context.h"
#include "app/message_box.h"
#include "app/models/piece_table_model.h"
#include "app/shadow_frame.h"
#include "app/widgets/fitted_rect.h"
#include "app/widgets/piece_map_view.h"
#include "app/widgets/stitch_preview_view.h"
#include "core/run/generation_run.h"
#include "core/run/piece_split.h"
#include "core/util/file_names.h"
#include "core/writers/jef_date.h"
#include "core/writers/stitch_formats.h"
#include "qt/settings/thread_charts.h"
#include "qt/worksheet/worksheet.h"
#include "ui_cross_preview_page.h"

namespace loomgate {

namespace {
// Preview scale: each design cell is 32 pixels on a side, so a 100 x 60 design gives a blank
// picture of 3200 x 1920.
constexpr int kPixelsPerCell = 32;

// Fixed-point with the given number of decimals, independent of the locale; e.g. 2.5 with 2
// decimals gives "2.50".
QString Number(double value, int decimals) {
    return QString::number(value, 'f', decimals);  // always "." as the separator
}

// Width and height to one decimal each, e.g. 152.44 and 98 give "152.4 x 98.0".
QString SizeText(const PlanSize& size) {
    return Number(size.width, 1) + QStringLiteral(" x ") + Number(size.height, 1);
}

}  // namespace

CrossPreviewPage::CrossPreviewPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), ui_(std::make_unique<Ui::CrossPreviewPage>()) {
    ui_->setupUi(this);
    ui_->ScrollBoxImageStitchPreview->setAlignment(Qt::AlignCenter);
    ui_->ImageStitchPreview->setFitted(ui_->cbPreviewFit->isChecked());

    // The four buttons step the cross size by -0.1, -0.01, +0.01 and +0.1; stepCrossSize keeps the
    // result within the prepared design's limits.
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
        // Each action captures its own row's format by value, so every menu entry starts a run in
        // that format.
        connect(action, &QAction::triggered, this,
                [this, format = row.format] { generateStitchFile(format); });
    }
    ui_->btnGenerateMoreFormats->setMenu(moreFormats);
    connect(ui_->btnCreatePesInterrupt, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnCreatePesInterruptClick);
    ui_->btnCreatePesInterrupt->installEventFilter(this);
    connect(ui_->btnOpenFolder, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnOpenFolderClick);
    connect(ui_->btnWorksheet, &QAbstractButton::clicked, this,
            &CrossPreviewPage::btnWorksheetClick);

    // One delegate draws both result tables; the piece rows are made tall enough for a thumbnail
    // plus 8 pixels, while the threads table passes 0.
    auto* delegate = new ResultCellDelegate(this);
    pieces_ = new PieceTableModel(this);
    threads_ = new PieceThreadsModel(this);
    SetUpResultTable(ui_->GridPieces, pieces_, delegate,
                     PieceTableModel::kThumbnailSize.height() + 8);
    SetUpResultTable(ui_->GridPieceThreads, threads_, delegate, 0);
    ui_->GridPieces->horizontalHeader()->setStretchLastSection(false);
    // A change of the piece table's row selects that piece; clicks on the map come through
    // selectPiece too, which also moves the table's row.
    connect(ui_->GridPieces->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CrossPreviewPage::pieceRowChanged);
    connect(ui_->ImagePieceMap, &PieceMapView::pieceClicked, this, &CrossPreviewPage::selectPiece);
    // Stretch shares are 4 to 5 between the picture area and the tables, and 3 to 2 inside the
    // result view; the first result sets actual sizes in the same proportions.
    ui_->SplitterGeneration->setStretchFactor(0, 4);
    ui_->SplitterGeneration->setStretchFactor(1, 5);
    ui_->LayoutPesResultView->setStretchFactor(0, 3);
    ui_->LayoutPesResultView->setStretchFactor(1, 2);
    // The page starts with the result widgets hidden and the result buttons disabled.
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
    if (worksheetJob_.valid()) worksheetJob_.wait();
}

StitchPreviewView* CrossPreviewPage::previewView() const { return ui_->ImageStitchPreview; }

PieceMapView* CrossPreviewPage::pieceMap() const { return ui_->ImagePieceMap; }

// A result exists when the piece table holds at least one piece; a run that wrote nothing leaves
// none.
bool CrossPreviewPage::hasResult() const { return pieces_->pieceCount() > 0; }

void CrossPreviewPage::setMessageHandler(std::function<void(const QString&)> handler) {
    messageHandler_ = std::move(handler);
}

QString CrossPreviewPage::translated(const QString& text) const { return context_.tr(text); }

// E.g. piece k = 2 of a total of 5 at 50 percent gives (200 + 50) / 5 = 50 percent of the whole
// run, shown as piece 3 of 5. A total below 1, or no overlay, shows nothing.
void CrossPreviewPage::showRunProgress(int k, int total, int percent) {
    if (FShadowFrame == nullptr || total < 1) return;
    // One bar over the whole run: the pieces done and the share of this one's colours. Once
    // the window is closing, the text keeps saying so.
    const float whole = (float(k) * 100.0f + float(percent)) / float(total);
    FShadowFrame->SetShadowProgress(
        whole, stoppingForClose_
                   ? QString()
                   : translated(QString::fromLatin1(kFileOfText)).arg(k + 1).arg(total));
}

void CrossPreviewPage::showMessage(const QString& text) {
    // A handler set through setMessageHandler takes every message in place of the message box.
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

// Returns false after telling the user when the design has more colours than stitch files allow,
// false with no design, and true otherwise; while a run is going it returns true and changes
// nothing.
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
    // These limits bound every later stepCrossSize, and the quarter-stitch flag decides whether
    // the half-size line is shown.
    MinAllowedGridSize = limits.min;
    MaxAllowedGridSize = limits.max;
    // Set from the grid once per design; coming back keeps what the user chose.
    if (!crossSizeSet_) UsedCrossSize_ = DefaultCrossSize(opened->design, limits);
    crossSizeSet_ = true;
    showCrossSize();

    designWidth_ = opened->design.width;
    designHeight_ = opened->design.height;
    // Forces full alpha on the background colour so that the blank previews are opaque.
    background_ = opened->model.BackGroundColor | 0xFF000000u;
    // The map's picture of the design is made now, not when a run has ended.
    if (!ui_->ImagePieceMap->hasDesign())
        ui_->ImagePieceMap->setDesign(context_.session().picture(),
                                      QSize(designWidth_, designHeight_));
    // A result made with other file settings no longer matches what a new run would write, so it
    // is dropped; an unchanged result is kept when the page is shown again.
    if (hasResult() && !SameFileSettings(resultSettings_, context_.settings())) clearResult();
    if (!hasResult()) {
        // 32 pixels per cell, not turned: "Rotate Left" turns it when changed.
        ui_->ImageStitchPreview->setBlank(
            QSize(designWidth_ * kPixelsPerCell, designHeight_ * kPixelsPerCell),
            QColor::fromRgba(background_));
        ui_->ScrollBoxImageStitchPreview->ensureVisible(0, 0);
    }
    // GenerateStitchMain does nothing until this is set, and a design change clears it again.
    prepared_ = true;
    showFinalSize();
    return true;
}

void CrossPreviewPage::showCrossSize() {
    ui_->lbQSizeHead->setVisible(ContainsQuarterStitchesOrSimilar);
    ui_->lbQSize->setVisible(ContainsQuarterStitchesOrSimilar);
    // A quarter stitch is half a cross, e.g. a cross size of 2.50 shows 1.25.
    if (ContainsQuarterStitchesOrSimilar) ui_->lbQSize->setText(Number(UsedCrossSize_ / 2, 2));
    ui_->lbUsedCrossSize->setText(Number(UsedCrossSize_, 2));
}

void CrossPreviewPage::stepCrossSize(double step) {
    // E.g. 2.50 + 0.1 with a maximum of 2.55 becomes 2.55; at a limit the value stays where it is,
    // but the result is still cleared.
    UsedCrossSize_ = std::clamp(UsedCrossSize_ + step, MinAllowedGridSize, MaxAllowedGridSize);
    showCrossSize();
    // The files of the result were made at the cross size before.
    clearResult();
    ClearStitchPreview();
    showFinalSize();
}

void CrossPreviewPage::ClearStitchPreview() {
    // Keeps the current picture size and only blanks its content.
    StitchPreviewView* view = ui_->ImageStitchPreview;
    view->setBlank(view->pictureSize(), QColor::fromRgba(background_));
}

// Turning swaps the axes: a 100 x 60 design becomes 1920 x 3200 pixels instead of 3200 x 1920.
void CrossPreviewPage::ImagePreviewSetSize() {
    const bool rotate = ui_->cbRotateLeft90->isChecked();
    const int w = (rotate ? designHeight_ : designWidth_) * kPixelsPerCell;
    const int h = (rotate ? designWidth_ : designHeight_) * kPixelsPerCell;
    ui_->ImageStitchPreview->setBlank(QSize(w, h), QColor::fromRgba(background_));
    ui_->ScrollBoxImageStitchPreview->ensureVisible(0, 0);
}

// Rotation changes every file a run writes, so the result goes first; the fit is applied again to
// the new blank picture, and the size line swaps its axes.
void CrossPreviewPage::cbRotateLeft90Change() {
    clearResult();
    ImagePreviewSetSize();
    cbPreviewFitChange();
    showFinalSize();
}

void CrossPreviewPage::cbPreviewFitChange() {
    ui_->ImageStitchPreview->setFitted(ui_->cbPreviewFit->isChecked());
}

// Each create button only sets the format that GenerateStitchMain reads; createButton maps a
// format back to its button.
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

// true shows the busy indicator and the stop button and disables every create button and their
// layout; false does the reverse.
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
    // Ignored while a run is going, with no design open, or before actSaveAsPESExecute has
    // prepared the page for the current design.
    if (run_ || opened == nullptr || !prepared_) return;

    lockPage(true);
    clearResult();
    runPiece_ = 0;
    runTotal_ = 0;
    thumbnails_.clear();
    lastPicture_ = QImage();
    lastPictureIndex_ = -1;
    // This copy is what settingsApplied and actSaveAsPESExecute compare against, and it is the
    // base of the worksheet's settings.
    resultSettings_ = context_.settings();
    // The stitcher's chart as it is now, for this run and its worksheet.
    try {
        resultChart_ = LoadChosenThreadChart(context_.settingsDir(), context_.settings());
    } catch (const ThreadChartError& e) {
        // A chart that cannot be loaded ends the attempt before any run exists, so the page is
        // unlocked again here.
        resultChart_.reset();
        lockPage(false);
        showMessage(translated(QStringLiteral("The thread chart chosen in the settings cannot be "
                                              "used")) +
                    QStringLiteral(":\r\n") + QString::fromStdString(e.what()));
        return;
    }

    const GenerationRequest request{opened->design,
                                    opened->model,
                                    context_.settings(),
                                    ActualStitchFileFormat,
                                    ui_->cbRotateLeft90->isChecked(),
                                    UsedCrossSize_,
                                    opened->path.string(),
                                    "",
                                    JefDateTimeForWriting(),
                                    false,
                                    context_.settings().FWriteWorksheet,
                                    resultChart_ ? &*resultChart_ : nullptr};
    // Kept apart from the request, so that a worksheet written later and the thread table use what
    // this run used, even after the controls change.
    resultFormat_ = request.format;
    resultRotateLeft_ = request.rotateLeft;
    resultCrossSize_ = request.usedCrossSize;
    resultDate_ = request.jefDate;
    // The watch_ events are copied for each run; worksheet texts are added only when the settings
    // ask for a worksheet.
    GenerationRunner::Events events = watch_;
    if (request.worksheet)
        events.worksheetTexts = TranslateWorksheetTexts(context_.translation().translator());
    // run_ owns the run until finishRun takes it; everywhere else, run_ being set is what marks
    // the page as running.
    run_ = std::make_unique<WindowGeneration>(request, events);
    WindowGeneration* run = run_.get();
    stoppingForClose_ = false;
    // pieceStarted stores the piece and total, so that progressChanged, which carries only a
    // percentage, can be placed within the whole run.
    connect(run, &WindowGeneration::pieceStarted, this, [this](int k, int total) {
        runPiece_ = k;
        runTotal_ = total;
        showRunProgress(k, total, 0);
    });
    connect(run, &WindowGeneration::progressChanged, this,
            [this](int percent) { showRunProgress(runPiece_, runTotal_, percent); });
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
    // finishRun handles the end of the run, whether it completed, was stopped or failed.
    connect(run, &WindowGeneration::finished, this, &CrossPreviewPage::finishRun);

    if (FShadowFrame) {
        FShadowFrame->showShadowProgress(true, true, translated(QString::fromUtf8(kPreparingText)));
        // The window keeps answering during the run: "Stop", the pane and the other pages
        // stay within reach under the overlay.
        FShadowFrame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    // The run starts before the hole is cut, because updateOverlayHole makes one only while run_
    // is set and the stop button is visible.
    run->start();
    updateOverlayHole();
}

// Cuts the stop button, grown by 4 pixels on each side, out of the overlay's mask so that it stays
// clickable; with no run or a hidden button, the mask is removed.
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
    // The filter is installed only on the stop button: any move, resize, show or hide of it
    // recomputes the hole, and the event then goes on as usual.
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
        case sffPES: return ui_->btnGenerateStitchPlan;
        case sffJEF: return ui_->btnGenerateStitchPlanJEF;
        case sffVP3: return ui_->btnGenerateStitchPlanVP3;
        // Formats without a button of their own map to the button of the more-formats menu.
        default: return ui_->btnGenerateMoreFormats;
    }
}

void CrossPreviewPage::btnCreatePesInterruptClick() {
    // Only asks the run to stop; the page is unlocked when finished arrives.
    if (run_) run_->requestStop();
}

void CrossPreviewPage::stopForClose() {
    btnCreatePesInterruptClick();
    if (!run_) return;
    // From here on, showRunProgress passes an empty text instead of the piece count, so the
    // stopping text set below stays.
    stoppingForClose_ = true;
    if (FShadowFrame)
        FShadowFrame->SetShadowProgress(-1, translated(QString::fromUtf8(kStoppingText)));
}

// Returns true, after telling the user, when a run is going and the caller should not go on.
bool CrossPreviewPage::refuseWhileRunning() {
    if (!run_) return false;
    showMessage(translated(QString::fromLatin1(kRefusedWhileGeneratingText)));
    return true;
}

// Unlike stopForClose, this returns only once the run and any worksheet job have ended.
void CrossPreviewPage::endWorkNow() {
    if (run_) {
        run_->requestStop();
        // Waits for the run; the reports it has queued go with it.
        run_.reset();
    }
    if (worksheetJob_.valid()) worksheetJob_.wait();
}

void CrossPreviewPage::finishRun() {
    // run_ is emptied first, so everything below, such as updateOverlayHole, already sees the page
    // as idle, and a new run may be started.
    std::unique_ptr<WindowGeneration> run = std::move(run_);
    QString failure;
    try {
        const GenerationResult result = run->result();
        showResult(result, result.stopped ? RunEnd::Stopped : RunEnd::Completed, result.resultText);
        if (!result.worksheetFailure.empty()) {
            failure = translated(QString::fromLatin1(kWorksheetFailedText)) +
                      QStringLiteral("\r\n") + QString::fromStdString(result.worksheetFailure);
        }
    } catch (const std::exception& e) {
        // After a failure, the saved pieces are still shown, marked Failed so that the label can
        // name the piece that failed.
        failure = QString::fromStdString(GenerationFailureText(
            translated(QString::fromUtf8(e.what())).toStdString(),
            translated(QString::fromLatin1(kGenerationFailedText)).toStdString()));
        // What the run wrote before it failed, and the piece it failed at.
        showResult(run->savedPieces(), RunEnd::Failed, {});
    }
    run.reset();  // the run has ended: this does not wait
    // The thumbnails belong to one run; they were handed to the piece model in showResult.
    thumbnails_.clear();
    lockPage(false);
    updateOverlayHole();
    if (FShadowFrame) {
        FShadowFrame->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        FShadowFrame->showShadowProgress(false, false, QString());
    }
    // The keyboard stays where the run was started: on its create button (the overlay, which
    // held the focus during the run, is gone).
    if (isVisible()) createButton()->setFocus(Qt::OtherFocusReason);
    if (!failure.isEmpty()) showMessage(failure);
    // Emitted after the page is unlocked and any message has been shown.
    emit runEnded();
}

// Records how the run ended and its counts for showResultLabel, then fills the tables and the map;
// after a failure it also works out the name of the piece file that was not written.
void CrossPreviewPage::showResult(const GenerationResult& result, RunEnd end,
                                  const std::string& resultText) {
    end_ = end;
    resultText_ = resultText;
    result_ = result;
    resultWritten_ = result.written;
    resultTotal_ = result.total;
    failedFile_.clear();
    const OpenedDesign* opened = context_.session().design();
    if (end == RunEnd::Failed && result.total > 0 && opened != nullptr &&
        result.pieces.size() < static_cast<std::size_t>(result.total)) {
        // Pieces are saved in order: the first one not saved is the one that failed.
        const int failed = static_cast<int>(result.pieces.size());
        const std::string pattern =
            PieceFileName(StripExtension(opened->path.string()), failed, result.total);
        failedFile_ = QString::fromStdString(
            FileNamePart(GetPieceFileNames(pattern, ActualStitchFileFormat).stitchFile));
    }
    pieces_->setTotalText(translated(QStringLiteral("Total")));
    // thumbnails_ holds the small pictures collected by pieceFinished, keyed by piece index.
    pieces_->setResult(result, thumbnails_);
    showResultLabel();
    // With nothing written, the map and tables stay hidden and the size line falls back to the
    // whole design.
    if (!hasResult()) {
        showFinalSize();
        return;
    }
    std::vector<PieceRect> rects;
    for (const PieceReport& piece : result.pieces)
        if (piece.written) rects.push_back(piece.rect);
    // Only written pieces appear on the map; the second argument is whether the design was split
    // into more than one piece.
    ui_->ImagePieceMap->setPieces(std::move(rects), result.total > 1);
    ui_->ImagePieceMap->show();
    ui_->LayoutPesResultView->show();
    if (!resultLaidOut_) {
        // The first result divides the page: picture and map above, the tables below, the
        // pieces wider than the threads. Later ones keep what the user made of it.
        resultLaidOut_ = true;
        const int height = ui_->SplitterGeneration->height();
        const int width = ui_->SplitterGeneration->width();
        // E.g. a splitter 900 high and 1000 wide gives heights of 400 and 500, and widths of 600
        // and 400 for the result view.
        ui_->SplitterGeneration->setSizes({height * 4 / 9, height * 5 / 9});
        ui_->LayoutPesResultView->setSizes({width * 3 / 5, width * 2 / 5});
    }
    ui_->btnOpenFolder->setEnabled(true);
    // The button stays off while a worksheet is still being written; worksheetWritten turns it
    // back on.
    ui_->btnWorksheet->setEnabled(!worksheetJob_.valid());
    // The last piece written: its picture is the one drawn last.
    selectPiece(pieces_->pieceAt(pieces_->pieceCount() - 1)->rect.index);
}

// A completed run shows its result text, with "file(s) saved" in the first line and every line
// from the third on translated, the second kept as it is, plus the worksheet's file name if one
// was written. A stopped or failed run shows the written and total counts and the failed file;
// anything else shows "-".
void CrossPreviewPage::showResultLabel() {
    QString text = QStringLiteral("-");
    if (end_ == RunEnd::Completed && !resultText_.empty()) {
        // "12 file(s) saved: ", the summary name, and for PES and JEF the document line.
        QStringList lines = QString::fromStdString(resultText_).split(QLatin1Char('\n'));
        const QString saved = QStringLiteral("file(s) saved");
        lines[0].replace(saved, translated(saved));
        for (qsizetype i = 2; i < lines.size(); ++i) lines[i] = translated(lines[i]);
        if (!result_.worksheet.empty())
            lines << QString::fromStdString(FileNamePart(result_.worksheet));
        text = lines.join(QLatin1Char('\n'));
    } else if (end_ != RunEnd::Completed && resultTotal_ > 0) {
        text = translated(QString::fromLatin1(kPiecesWrittenText))
                   .arg(resultWritten_)
                   .arg(resultTotal_);
        if (!failedFile_.isEmpty())
            text += QLatin1Char('\n') +
                    translated(QString::fromLatin1(kPieceFailedText)).arg(failedFile_);
    }
    ui_->lbPesResult->setText(text);
}

// Resets the result state and its widgets but leaves the snapshot settings, the chart and the
// preview picture; callers blank the preview where they need to.
void CrossPreviewPage::clearResult() {
    end_ = RunEnd::Completed;
    resultText_.clear();
    resultWritten_ = 0;
    resultTotal_ = 0;
    failedFile_.clear();
    selected_ = -1;
    pieces_->clear();
    threads_->setPiece(nullptr);
    ui_->ImagePieceMap->clearPieces();
    ui_->ImagePieceMap->hide();
    ui_->LayoutPesResultView->hide();
    ui_->btnOpenFolder->setEnabled(false);
    ui_->btnWorksheet->setEnabled(false);
    result_ = GenerationResult{};
    ui_->lbPesResult->setText(QStringLiteral("-"));
}

void CrossPreviewPage::showFinalSize() {
    // The selected piece's size comes first; with none, a prepared page shows the whole design's
    // extent at the current cross size and rotation; otherwise "-".
    const int row = pieces_->rowOfPiece(selected_);
    if (const PieceReport* piece = pieces_->pieceAt(row)) {
        ui_->lbFinalStitchFileSize->setText(SizeText(piece->numbers.size));
    } else if (prepared_ && designWidth_ > 0) {
        // Before a run: the whole design at the cross size.
        ui_->lbFinalStitchFileSize->setText(SizeText(DesignExtentMm(
            designWidth_, designHeight_, UsedCrossSize_, ui_->cbRotateLeft90->isChecked())));
    } else {
        ui_->lbFinalStitchFileSize->setText(QStringLiteral("-"));
    }
}

void CrossPreviewPage::selectPiece(int k) {
    const int row = pieces_->rowOfPiece(k);
    const PieceReport* piece = pieces_->pieceAt(row);
    // Unknown pieces are ignored.
    if (piece == nullptr) return;
    const bool changed = k != selected_;
    selected_ = k;
    ui_->ImagePieceMap->setSelectedPiece(k);
    // Moving the table's row fires pieceRowChanged, which calls back here with the same k;
    // selected_ already equals k then, so the changed test ends that round trip.
    if (ui_->GridPieces->currentIndex().row() != row) {
        ui_->GridPieces->setCurrentIndex(pieces_->index(row, PieceTableModel::FileColumn));
        ui_->GridPieces->scrollTo(pieces_->index(row, 0));
    }
    if (!changed) return;
    // Formats of the design's own colours match no machine chart: no difference to show.
    const bool machineMatched = GetStitchFormat(resultFormat_).chart != ThreadTable::Design;
    threads_->setPiece(piece, machineMatched);
    // The stitcher's threads only when a chart made the result.
    ui_->GridPieceThreads->setColumnHidden(PieceThreadsModel::OwnColumn, !resultChart_);
    ui_->GridPieceThreads->setColumnHidden(PieceThreadsModel::MatchColumn, !machineMatched);
    showThreadsHead();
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
        // A piece without a preview file shows its background at the preview scale, turned like
        // the result: a 40 x 30-cell piece turned left gives 960 x 1280 pixels.
        const QSize cells =
            turned ? QSize(piece->rect.H, piece->rect.W) : QSize(piece->rect.W, piece->rect.H);
        ui_->ImageStitchPreview->setBlank(cells * kPixelsPerCell, QColor::fromRgba(background_));
    }
}

void CrossPreviewPage::pieceRowChanged() {
    // Maps the table's current row to a piece index; a row with no piece is ignored.
    const PieceReport* piece = pieces_->pieceAt(ui_->GridPieces->currentIndex().row());
    if (piece != nullptr) selectPiece(piece->rect.index);
}

void CrossPreviewPage::retranslateResult() {
    // Rebuilds only the texts the page puts together itself from translated parts: the total row,
    // the poor-match text, the result label and the threads caption.
    pieces_->setTotalText(translated(QStringLiteral("Total")));
    threads_->setPoorMatchText(translated(QStringLiteral("no close thread")));
    showResultLabel();
    showThreadsHead();
}

void CrossPreviewPage::showThreadsHead() {
    const PieceReport* piece = pieces_->pieceAt(pieces_->rowOfPiece(selected_));
    if (piece == nullptr) return;
    // The caption may be cut where the page is narrow: its tool tip holds it whole.
    const QString text = translated(QString::fromLatin1(kThreadsOfText))
                             .arg(QString::fromStdString(FileNamePart(piece->stitchFile)));
    ui_->lbPieceThreadsHead->setText(text);
    ui_->lbPieceThreadsHead->setToolTip(text);
}

void CrossPreviewPage::settingsApplied() {
    // Drops a result made with file settings that have changed since, but never during a run,
    // which keeps the settings it started with.
    if (!run_ && hasResult() && !SameFileSettings(resultSettings_, context_.settings())) {
        clearResult();
        showFinalSize();
    }
}

void CrossPreviewPage::btnOpenFolderClick() {
    // Opens the folder that holds the first piece's stitch file.
    const PieceReport* piece = pieces_->pieceAt(0);
    if (piece == nullptr) return;
    const QString folder = QFileInfo(QString::fromStdString(piece->stitchFile)).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        showMessage(translated(QStringLiteral("No program could open \"%1\".")).arg(folder));
}

void CrossPreviewPage::btnWorksheetClick() {
    const OpenedDesign* opened = context_.session().design();
    // Only one job runs at a time; it works from copies, so the page may change or start another
    // run while the worksheet is drawn.
    if (opened == nullptr || !hasResult() || worksheetJob_.valid()) return;
    // Drawn on another thread from copies of what made the result; the page opens the file
    // once it is written.
    struct Job {
        cscFile design;
        TStitch model;
        TSettingsCore settings;
        GenerationResult result;
        std::string designPath;
        TStitchFileFormat format;
        bool rotateLeft;
        double crossSize;
        JefDateTime date;
        WorksheetTexts texts;
        std::optional<ThreadChart> chart;
    };
    // The settings that made the result, on the paper chosen now.
    TSettingsCore settings = resultSettings_;
    // The result's own settings are kept except the paper size, which is taken as it is now.
    settings.FPaperSize = context_.settings().FPaperSize;
    auto job = std::make_shared<const Job>(
        Job{opened->design, opened->model, settings, result_, opened->path.string(), resultFormat_,
            resultRotateLeft_, resultCrossSize_, resultDate_,
            TranslateWorksheetTexts(context_.translation().translator()), resultChart_});
    ui_->btnWorksheet->setEnabled(false);
    // The future is kept in worksheetJob_, and the destructor and endWorkNow wait on it because
    // the thread captures this.
    worksheetJob_ = std::async(std::launch::async, [this, job] {
        QString path, failure;
        try {
            const GenerationRequest request{job->design,
                                            job->model,
                                            job->settings,
                                            job->format,
                                            job->rotateLeft,
                                            job->crossSize,
                                            job->designPath,
                                            "",
                                            job->date,
                                            false,
                                            true,
                                            job->chart ? &*job->chart : nullptr};
            path = QString::fromStdString(WriteWorksheet(request, job->result, job->texts));
        } catch (const LoomgateError& e) {
            failure = QString::fromStdString(e.what());
        } catch (const std::bad_alloc&) {
            failure = QString::fromLatin1(kWorksheetOutOfMemoryText);
        }
        // The outcome comes back to the page's thread through a queued call.
        QMetaObject::invokeMethod(
            this, [this, path, failure] { worksheetWritten(path, failure); }, Qt::QueuedConnection);
    });
}

void CrossPreviewPage::worksheetWritten(const QString& path, const QString& failure) {
    // get() releases the finished future, so valid() turns false and another worksheet may be
    // started; the button then follows whether a result is still there.
    if (worksheetJob_.valid()) worksheetJob_.get();
    ui_->btnWorksheet->setEnabled(hasResult());
    if (!failure.isEmpty()) {
        showMessage(translated(QString::fromLatin1(kWorksheetFailedText)) + QStringLiteral("\r\n") +
                    failure);
        return;
    }
    // On success, the written worksheet is opened with the desktop's default program for its type.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showMessage(translated(QStringLiteral("No program could open \"%1\".")).arg(path));
}

}  // namespace loomgate
