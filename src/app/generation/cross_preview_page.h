// The generation page (tabCrossPreview): the stitch preview, the cross size, "Rotate Left",
// "Fit Preview" and the create buttons, and the run they start. The run works off the window's
// thread (WindowGeneration); the page stays locked while it goes and shows its reports: the
// overlay's text and bar over the whole run, the picture of the piece being planned, the
// driver's messages. Once a run has written files the page shows its result: the piece map, the
// table of pieces, the threads of the selected piece and its picture, "Open Folder". The result
// belongs to the design, cross size, "Rotate Left" and settings that made it and goes when one
// of them changes.
#pragma once

#include <QString>
#include <QWidget>

#include <QImage>
#include <QLocale>

class QPushButton;

#include <functional>
#include <map>
#include <memory>

#include "app/generation/result_view.h"
#include "app/generation/run_record.h"
#include "app/generation/window_generation.h"
#include "core/convert/machine_colors.h"
#include "core/design/design.h"
#include "core/settings/settings_core.h"
#include "qt/worksheet/worksheet_job.h"

namespace Ui {
class CrossPreviewPage;
}

namespace loomgate {

class AppContext;
class PieceMapView;
class PieceTableModel;
class PieceThreadsModel;
class ResultView;
class StitchPreviewView;
class TframeShadow;

// What the window shows while a run goes and a command would replace the design.
inline constexpr const char* kRefusedWhileGeneratingText =
    "Not possible while stitch files are being generated";
// The overlay's text once a stop was asked for by closing the window.
inline constexpr const char* kStoppingText = "Stopping\u2026";
// What is said when no program opened the folder of the files or the worksheet (its full path
// in %1), and the button of that message that copies the path.
inline constexpr const char* kNotOpenedText = "No program could open \"%1\".";
inline constexpr const char* kWorksheetNotOpenedText =
    "The worksheet was written to \"%1\", but no program could open it.";
inline constexpr const char* kCopyPathText = "Copy Path";
// The overlay's text until the first piece begins, and while piece %1 of %2 is made.
inline constexpr const char* kPreparingText = "Preparing\u2026";
inline constexpr const char* kFileOfText = "File %1 of %2";

class CrossPreviewPage : public QWidget {
    Q_OBJECT

  public:
    explicit CrossPreviewPage(AppContext& context, QWidget* parent = nullptr);
    ~CrossPreviewPage() override;

    // The overlay the run writes its progress into (the window's).
    // "Stop" goes into it: above the overlay, in sight at every window size.
    void setShadowFrame(TframeShadow* shadow);
    // Where the page's messages go; by default a message box over the window that does not
    // stop the event loop.
    void setMessageHandler(std::function<void(const QString&)> handler);
    // Looks at the run from its own thread (for tests): see WindowGeneration.
    void setRunWatch(GenerationRunner::Events watch) { watch_ = std::move(watch); }

    // Idle state: "Stop" and the busy indicator hidden.
    void showIdle();

    // Prepares the page for the loaded design: the cross size from its grid within the limits,
    // the labels, the cleared preview at 32 pixels per cell. Returns false (after the message
    // for a design of more than 64 colours) when the page is not to be shown.
    bool actSaveAsPESExecute();

    // The create buttons: the format, then GenerateStitchMain.
    void btnGenerateStitchPlanClick();
    void btnGenerateStitchPlanJEFClick();
    void btnGenerateStitchPlanVP3Click();
    // "More formats": its menu's entries, one per format without a button of its own.
    void generateStitchFile(TStitchFileFormat format);
    // Locks the page and starts a run of ActualStitchFileFormat; the page is unlocked when it
    // ends, in every case. Nothing happens unless the page was prepared for the loaded design.
    void GenerateStitchMain();
    // "Stop": the run ends after the piece under way.
    void btnCreatePesInterruptClick();

    bool isRunning() const { return run_ != nullptr; }
    // Asks a running run to stop after its piece, with "Stopping…" in the overlay.
    void stopForClose();
    // While a run goes: shows the short refusal and returns true.
    bool refuseWhileRunning();
    // The program ends at once (the display has gone): a run stops after its piece and is
    // waited for, as is a worksheet being written. Nothing on the page changes.
    void endWorkNow();

    double UsedCrossSize() const { return UsedCrossSize_; }
    // The create button of the format of the last run ("Create PES", "Create JEF", "Create VP3",
    // or "More formats" for the formats of its menu).
    QPushButton* createButton() const;
    StitchPreviewView* previewView() const;
    PieceMapView* pieceMap() const;
    ResultView* resultView() const;
    PieceTableModel* piecesModel() const;
    PieceThreadsModel* threadsModel() const;

    // Whether the result of a run is shown, and which piece is selected in it (-1: none).
    bool hasResult() const;
    int selectedPiece() const;
    // Selects piece k of the shown result: its row, its rectangle on the map, its picture in the
    // preview, its threads and its size.
    void selectPiece(int k);
    // The texts the page builds from the result again, in the language now set.
    void retranslateResult();
    // The settings were changed: a result made with other files in mind goes.
    void settingsApplied();

  signals:
    // A run has ended and the page is unlocked again.
    void runEnded();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // "Open Folder" and "Worksheet..." side by side where their texts leave room, else one
    // above the other.
    void fitResultButtons();
    void stepCrossSize(double step);
    void showCrossSize();
    // Before a run: the preview shows the design with the pieces the run will make outlined.
    void showSketch();
    void cbRotateLeft90Change();
    void cbPreviewFitChange();
    void lockPage(bool running);
    void finishRun();
    void showResult(const GenerationResult& result, RunRecord::End end);
    void clearResult();
    void showResultLabel();
    void showFinalSize();
    void btnOpenFolderClick();
    // Writes the worksheet of the shown result on another thread, then opens it.
    void btnWorksheetClick();
    void worksheetWritten(const QString& path, const QString& failure);
    void showMessage(const QString& text);
    // A file or folder no program opened: the message names it, with a button copying `path`.
    void showNotOpened(const QString& text, const QString& path);
    QString translated(const QString& text) const;
    // The form of the numbers of the result in the window's language.
    QLocale numberLocale() const;
    // The overlay's text and bar for piece k of total, `percent` of its colours done.
    void showRunProgress(int k, int total, int percent);

    AppContext& context_;
    std::unique_ptr<Ui::CrossPreviewPage> ui_;
    TframeShadow* FShadowFrame = nullptr;
    std::function<void(const QString&)> messageHandler_;
    GenerationRunner::Events watch_;
    std::unique_ptr<WindowGeneration> run_;

    // The run's settings, as the page shows them.
    TStitchFileFormat ActualStitchFileFormat = sffPES;
    double UsedCrossSize_ = 3.0;
    double MinAllowedGridSize = 1.5;
    double MaxAllowedGridSize = 5.0;
    bool ContainsQuarterStitchesOrSimilar = false;
    // The design the page was prepared for: its size in cells and background colour.
    int designWidth_ = 0;
    int designHeight_ = 0;
    TAlphaColor background_ = 0xFFFFFFFFu;
    // Whether the page was prepared for the design loaded now, and whether the cross size was
    // set from its grid (it then stays what the user chose while the design stays open).
    bool prepared_ = false;
    bool crossSizeSet_ = false;

    // The run under way: its piece and total (for the overlay), the small pictures of its pieces
    // and the last full picture drawn.
    int runPiece_ = 0;
    int runTotal_ = 0;
    int runPercent_ = 0;
    int runSaved_ = 0;  // pieces of the run on disk: what the overlay counts
    std::map<int, QImage> thumbnails_;
    QImage lastPicture_;
    int lastPictureIndex_ = -1;

    // The run shown (or under way): what made it and how it ended; the worksheet of its result
    // being written (waited for when closing).
    RunRecord record_;
    std::unique_ptr<WorksheetJob> worksheetJob_;
    bool resultLaidOut_ = false;  // the splitters were divided for a result
    // Whether closing the window asked the run under way to stop.
    bool stoppingForClose_ = false;
};

}  // namespace loomgate
