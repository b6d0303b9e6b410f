// The main window: the navigation pane, the page area and the footer. The pages do their own
// work; the window switches between them and applies what concerns the whole window (style,
// language, the progress overlay).
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "qt/services/device_link.h"
#include "qt/services/network_status.h"
#include "qt/services/update_checker.h"

class QAction;
class QStackedWidget;

namespace Ui {
class MainWindow;
}

namespace loomgate {

class AboutPage;
class AppContext;
class CrossPreviewPage;
class DeviceTether;
class ImagePage;
class LanguagePage;
class NetworkIndicator;
class OpenFilePage;
class SettingsPage;
class TframeShadow;
class UpdateAnnouncer;

struct MainWindowOptions {
    QString settingsDir;   // empty: $LOOMGATE_SETTINGS_DIR, else the per-user folder
    QString languagesDir;  // empty: "Languages" beside the program, else the installed one
    // The services: the update address ($LOOMGATE_UPDATE_URL) and its timings, the device
    // link's discovery addresses ($LOOMGATE_LINK_DISCOVERY) and timings, and the network check
    // (empty: the system's).
    UpdateCheckOptions updateCheck;
    DeviceLinkOptions deviceLink;
    NetworkCheck networkCheck;
};

class TFMain : public QWidget {
    Q_OBJECT

  public:
    explicit TFMain(const MainWindowOptions& options = {}, QWidget* parent = nullptr);
    ~TFMain() override;

    AppContext& context() { return *context_; }
    DeviceTether& deviceTether() { return *tether_; }
    TframeShadow* shadowFrame() const { return FShadowFrame; }
    QStackedWidget* pages() const;

    // Whether creating the window failed (a settings folder or file could not be made); the
    // window then closes at once.
    bool startupFailed() const { return !startupMessage_.isEmpty(); }
    const QString& startupMessage() const { return startupMessage_; }

    // The style book in use: "StyleBookSlateGray", "StyleBookBlue" or "StyleBookLight".
    const QString& currentStyleBook() const { return styleBook_; }

    // Applies the colour style of the settings to the window.
    void SetInterfaceStyle();
    // Applies the colour-table width of the settings to the design page.
    void SetTableSize();

    // Shows a page and collapses the navigation pane.
    void showPage(QWidget* page);

    // Opens the design at `path` (an .xml document is unpacked beside itself first) and shows
    // it on the design page. All or nothing: on failure one message box says why and the loaded
    // design, caption, picture, colour table and footer stay as they were. Returns whether the
    // design was opened.
    bool OpenDesign(const QString& path);
    // Opens the design at `path` once the window has been shown (the design named on the
    // command line). An empty path does nothing.
    void openWhenShown(const QString& path);

    // The display has gone and the program ends now, without the event loop: the run under way
    // stops after its piece and is waited for, and the settings are saved.
    void endForLostDisplay();

    // Whether the navigation pane shows its captions.
    bool paneExpanded() const { return paneExpanded_; }
    void setPaneExpanded(bool expanded);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A design or .xml file dragged from the file manager is opened when dropped.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void buildActions();
    void updatePaneIcons();
    void focusFirstControl(QWidget* page);
    void markCurrentPaneButton();
    void applyLanguageAtStart();
    void sbHelpClick();
    void actOpenDesignExecute();
    // "Stitch File Generation...": prepares the generation page and shows it.
    void actSaveAsPESExecute();
    void generationEnded();
    void sbLanguageOkClick(const QString& langCode);
    void applySettings();
    // The loaded design changed: the caption and the footer follow.
    void showLoadedDesign();
    void updateFooter();
    void showError(const QString& message);
    // The settings file could not be used nor copied, and the user changed a setting.
    void askToReplaceSettingsFile(const QString& file);

    std::unique_ptr<AppContext> context_;
    MainWindowOptions options_;
    NetworkIndicator* networkIndicator_ = nullptr;
    DeviceTether* tether_ = nullptr;
    UpdateAnnouncer* updateAnnouncer_ = nullptr;
    QString startupMessage_;
    QString styleBook_;
    bool shownOnce_ = false;
    bool closeAfterRun_ = false;  // the window was closed during a run
    QString openWhenShown_;
    bool paneExpanded_ = false;

    // The navigation pane MultiView1 with its buttons, the page area TabControl1 and the footer
    // LayoutFooter (main_window.ui).
    std::unique_ptr<Ui::MainWindow> ui_;
    TframeShadow* FShadowFrame = nullptr;

    QAction* ActionHome = nullptr;
    QAction* ActionRecent = nullptr;
    QAction* ActionSettings = nullptr;
    QAction* ActionAbout = nullptr;
    QAction* ActionExit = nullptr;
    QAction* ActionHelp = nullptr;
    QAction* actOpenDesign = nullptr;

    ImagePage* tabImage = nullptr;
    OpenFilePage* tabOpenFile = nullptr;
    SettingsPage* TabSettings = nullptr;
    LanguagePage* tabLanguage = nullptr;
    AboutPage* tabAbout = nullptr;
    CrossPreviewPage* tabCrossPreview = nullptr;
};

}  // namespace loomgate
