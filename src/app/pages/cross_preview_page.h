// The generation page (tabCrossPreview): the stitch preview, the cross size, "Rotate Left",
// "Fit Preview" and the create buttons, and the run they start. The run works off the window's
// thread (WindowGeneration); the page stays locked while it goes and shows its reports: the
// overlay's text and bar, the picture of the piece being planned, the driver's messages and the
// result.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

#include <functional>
#include <memory>

#include "app/window_generation.h"
#include "core/convert/machine_colors.h"
#include "core/design/design.h"

namespace Ui {
class CrossPreviewPage;
}

namespace loomgate {

class AppContext;
class StitchPreviewView;
class TframeShadow;

// What the window shows while a run goes and a command would replace the design.
inline constexpr const char* kRefusedWhileGeneratingText =
    "Not possible while stitch files are being generated";
// The overlay's text once a stop was asked for by closing the window.
inline constexpr const char* kStoppingText = "Stopping\u2026";

class CrossPreviewPage : public QWidget {
    Q_OBJECT

  public:
    explicit CrossPreviewPage(AppContext& context, QWidget* parent = nullptr);
    ~CrossPreviewPage() override;

    // The overlay the run writes its progress into (the window's).
    void setShadowFrame(TframeShadow* shadow) { FShadowFrame = shadow; }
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

    double UsedCrossSize() const { return UsedCrossSize_; }
    // The create button of the format of the last run ("Create PES", "Create JEF", "Create VP3").
    QPushButton* createButton() const;
    StitchPreviewView* previewView() const;

  signals:
    // A run has ended and the page is unlocked again.
    void runEnded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // During a run the overlay dims the window but leaves "Stop" undimmed, so that it looks
    // as usable as it is.
    void updateOverlayHole();
    void stepCrossSize(double step);
    void showCrossSize();
    void ClearStitchPreview();
    void ImagePreviewSetSize();
    void cbRotateLeft90Change();
    void cbPreviewFitChange();
    void lockPage(bool running);
    void finishRun();
    void showResult(const GenerationResult& result);
    void showMessage(const QString& text);
    QString translated(const QString& text) const;
    // The overlay's text for piece k: "File " and k.
    QString pieceText(int k) const;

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
    // Whether the page was prepared for the design loaded now.
    bool prepared_ = false;
    // Whether closing the window asked the run under way to stop.
    bool stoppingForClose_ = false;
};

}  // namespace loomgate
