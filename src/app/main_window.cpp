/*
 * Builds the main window from the designer form, six pages and the actions behind the navigation
 * pane, then loads the settings, applies the language and fits the window to the screen. Pages
 * report to the window by signals, and the window switches the stacked page area, marks the pane
 * button of the current page and restyles when settings change. The file dialog, the recent list,
 * drag and drop and openWhenShown all open designs through OpenDesign, which refuses while a
 * generation runs. Closing during a run is held back by closeAfterRun_ until generationEnded, and
 * the settings are saved in FormDestroy.
 */
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <utility>

#include "app/app_context.h"
#include "app/design_opening.h"
#include "app/device_tether.h"
#include "app/drawn_icons.h"
#include "app/help_links.h"
#include "app/message_box.h"
#include "app/models/recent_designs_model.h"
#include "app/network_indicator.h"
#include "app/pages/about_page.h"
#include "app/generation/cross_preview_page.h"
#include "app/pages/image_page.h"
#include "app/pages/language_page.h"
#include "app/pages/open_file_page.h"
#include "app/pages/settings_page.h"
#include "app/product.h"
#include "app/shadow_frame.h"
#include "app/style_books.h"
#include "app/translate_ui.h"
#include "app/update_announcer.h"
#include "app/widgets/status_dot.h"
#include "ui_main_window.h"
#include "qt/design/recent_designs.h"
#include "qt/picture/symbol_font.h"

namespace loomgate {

namespace {
// Widths in pixels of the navigation pane MultiView1: icons only when collapsed, icons with
// captions when expanded.
constexpr int kPaneCollapsedWidth = 48;
constexpr int kPaneExpandedWidth = 200;
// kDesignedSize is the starting size before FormCreate fits it to the screen. kMinimumSize is the
// floor both there and for the window.
constexpr QSize kMinimumSize{800, 520};
constexpr QSize kDesignedSize{1252, 684};

// Sets the Qt object name and returns the same pointer, so an object can be created and named in
// one expression.
template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
}  // namespace

// The context is built first from the folders in the options, because FormCreate uses it
// throughout. A settings load that fails leaves startupMessage_ set.
TFMain::TFMain(const MainWindowOptions& options, QWidget* parent)
    : QWidget(parent),
      context_(std::make_unique<AppContext>(options.settingsDir, options.languagesDir)),
      options_(options),
      ui_(std::make_unique<Ui::MainWindow>()) {
    setObjectName(QStringLiteral("FMain"));
    FormCreate();
}

// FormDestroy saves the settings, or skips the save when they are not usable.
TFMain::~TFMain() { FormDestroy(); }

QStackedWidget* TFMain::pages() const { return ui_->TabControl1; }

void TFMain::buildActions() {
    // Each action is parented to the window and added to it, so its shortcut works anywhere in the
    // window even where no button shows it. An empty sequence leaves the action without a
    // shortcut.
    const auto make = [this](const char* name, const char* text, QKeySequence shortcut = {}) {
        auto* action = Named(new QAction(QString::fromLatin1(text), this), name);
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        addAction(action);
        return action;
    };
    ActionHome = make("ActionHome", "Home");
    ActionRecent = make("ActionRecent", "Open Design");
    ActionSettings = make("ActionSettings", "Settings");
    ActionAbout = make("ActionAbout", "About");
    ActionExit = make("ActionExit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    ActionHelp = make("ActionHelp", "Help", QKeySequence(Qt::Key_F1));
    actOpenDesign =
        make("actOpenDesign", "Open Design from Folder...", QKeySequence(Qt::CTRL | Qt::Key_O));

    // The pane actions only switch pages, through showPage, which also collapses the pane and
    // moves the focus.
    connect(ActionHome, &QAction::triggered, this, [this] { showPage(tabImage); });
    connect(ActionRecent, &QAction::triggered, this, [this] { showPage(tabOpenFile); });
    connect(ActionSettings, &QAction::triggered, this, [this] { showPage(TabSettings); });
    connect(ActionAbout, &QAction::triggered, this, [this] { showPage(tabAbout); });
    // Exit goes through close(), so closeEvent can still hold the window open while a generation
    // runs.
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);
    connect(ActionHelp, &QAction::triggered, this, &TFMain::sbHelpClick);
    connect(actOpenDesign, &QAction::triggered, this, &TFMain::actOpenDesignExecute);
}

void TFMain::FormCreate() {
    // The progress overlay comes first; it stays hidden until a long operation shows it.
    FShadowFrame = new TframeShadow(this);

    // The actions must exist before setupUi's buttons are handed them in the loop below.
    buildActions();
    ui_->setupUi(this);
    // Each pane button takes its action's text, icon and trigger through setDefaultAction.
    // sbDetails has no action; it toggles the pane instead.
    for (auto [button, action] : {std::pair{ui_->sbMonitor, ActionHome},
                                  {ui_->sbOpenFile, ActionRecent},
                                  {ui_->sbSettings, ActionSettings},
                                  {ui_->sbAbout, ActionAbout},
                                  {ui_->sbExit, ActionExit}})
        button->setDefaultAction(action);
    connect(ui_->sbDetails, &QToolButton::toggled, this, &TFMain::setPaneExpanded);
    // The logo is 18 pixels, scaled by the device pixel ratio so it stays sharp on high-density
    // screens.
    ui_->ImageLogoFooter->setPixmap(ProductLogo(18, devicePixelRatioF()));
    AppContext& ctx = *context_;
    QStackedWidget* pageArea = ui_->TabControl1;
    tabImage = new ImagePage(ctx, pageArea);
    tabOpenFile = new OpenFilePage(ctx, pageArea);
    TabSettings = new SettingsPage(ctx, pageArea);
    tabLanguage = new LanguagePage(ctx, pageArea);
    tabAbout = new AboutPage(ctx, pageArea);
    tabCrossPreview = new CrossPreviewPage(ctx, pageArea);
    // All six pages live in one stacked widget and only one is visible at a time. Four of them
    // have pane buttons, as markCurrentPaneButton shows.
    for (QWidget* page : std::initializer_list<QWidget*>{tabImage, tabOpenFile, TabSettings,
                                                         tabLanguage, tabAbout, tabCrossPreview})
        pageArea->addWidget(page);

    // Every page header's help button runs the help action.
    for (QToolButton* help : ui_->TabControl1->findChildren<QToolButton*>()) {
        // Buttons are recognised by their name prefix alone, so any tool button in the page area
        // named "sbHelp..." gets the help action.
        if (!help->objectName().startsWith(QLatin1String("sbHelp"))) continue;
        help->setDefaultAction(ActionHelp);
        help->setIconSize(QSize(22, 22));
        help->setFocusPolicy(Qt::StrongFocus);
    }
    // The page's open button reuses actOpenDesign, so it runs the same dialog and the same check
    // for a running generation as Ctrl+O.
    connect(tabOpenFile->openButton(), &QPushButton::clicked, actOpenDesign, &QAction::trigger);
    connect(tabOpenFile, &OpenFilePage::recentDesignChosen, this, &TFMain::OpenDesign);
    connect(TabSettings, &SettingsPage::settingsApplied, this, &TFMain::applySettings);
    connect(TabSettings, &SettingsPage::changeLanguageRequested, this,
            [this] { showPage(tabLanguage); });
    connect(tabLanguage, &LanguagePage::languageConfirmed, this, &TFMain::sbLanguageOkClick);
    // Cancelling the language choice returns to Settings, the page that asked for it.
    connect(tabLanguage, &LanguagePage::cancelled, this, [this] { showPage(TabSettings); });
    connect(ui_->TabControl1, &QStackedWidget::currentChanged, this,
            &TFMain::markCurrentPaneButton);
    // Every replacement of the design, whichever way it was opened, updates the caption and the
    // footer through this one signal.
    connect(&ctx.session(), &DesignSession::designChanged, this, &TFMain::showLoadedDesign);

    // The device link (manager "TM_Windows", profile "TP_Windows") and the network dot.
    tether_ = new DeviceTether(ctx, this, options_.deviceLink);
    // A network check in the options takes the place of the system's. An empty one means the
    // system's check is used.
    ctx.networkCheck = options_.networkCheck ? options_.networkCheck : SystemNetworkCheck();
    // The indicator gets the link's state through this callback. tether_ is created just above, so
    // it exists before the callback can run.
    networkIndicator_ = new NetworkIndicator(
        ctx, ui_->CircleNetwork, [this] { return tether_->CheckTetherConnected(); }, this);

    // Rows and buttons nobody uses are hidden; no run and no device link at start. The send
    // button keeps its action, though no operation shows it.
    TabSettings->hideUnofferedRows();
    QPushButton* btnSendFileTether = tabImage->sendButton();
    connect(btnSendFileTether, &QPushButton::clicked, tether_->actSendFileTether(),
            &QAction::trigger);
    btnSendFileTether->hide();
    // The generation page gets the overlay that was created at the top of FormCreate.
    tabCrossPreview->showIdle();
    tabCrossPreview->setShadowFrame(FShadowFrame);
    // The design page's generation button goes through actSaveAsPESExecute, which shows the
    // generation page only when the page agrees to start.
    connect(tabImage->generationButton(), &QPushButton::clicked, this,
            &TFMain::actSaveAsPESExecute);
    connect(tabCrossPreview, &CrossPreviewPage::runEnded, this, &TFMain::generationEnded);
    RegisterSymbolFont();
    // Drops are checked in dragEnterEvent and handled in dropEvent.
    setAcceptDrops(true);

    // The pane starts collapsed. setPaneExpanded also brings sbDetails into the same state.
    setPaneExpanded(false);

    ui_->LabelFooter->clear();
    ui_->lbProductNameShort->setText(QString::fromLatin1(kProductNameShort));
    setWindowTitle(QString::fromLatin1(kProductName));
    // The window icon is drawn at 64 pixels with ratio 2, that is 128 device pixels.
    setWindowIcon(QIcon(ProductLogo(64, 2.0)));
    tabAbout->showProductInfo();
    ui_->LabelStatusInfo->clear();

    // A non-empty message means start-up failed: startupFailed() then reports true, and the rest
    // of FormCreate is skipped, including the settings wiring, the language and the sizing.
    startupMessage_ = ctx.loadSettings();
    if (startupFailed()) return;
    // Changes are saved shortly after they are made; a save that fails is said once.
    connect(&ctx.settingsKeeper(), &SettingsKeeper::saveFailed, this, [this](const QString& why) {
        ShowMessage(
            this,
            context_->tr(QString::fromLatin1(kSettingsNotSavedText)) + QLatin1Char('\n') + why,
            QStringLiteral("SettingsNotSavedMessage"));
    });
    connect(&ctx.settingsKeeper(), &SettingsKeeper::replaceRequested, this,
            &TFMain::askToReplaceSettingsFile);
    // A session that ends (logging out) asks the program to save its data first.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this] { context_->settingsKeeper().saveNow(); });

    // The settings page's controls are filled from the loaded settings before the language is
    // applied.
    TabSettings->fillSettings();
    // The entries whose design files are gone are dropped now; the rows are built once the
    // language is set, with their texts in it.
    try {
        // A failure here is reported in a box, and start-up goes on.
        DropMissingRecentDesigns(ctx.settings(), ctx.thumbnailsDir());
    } catch (const std::exception& e) {
        showError(ctx.tr(QString::fromStdString(e.what())));
    }
    // This is read before applyLanguageAtStart, which stores a language and would otherwise make
    // every start look like a later one.
    const bool firstStart = ctx.settings().FLanguageCode.empty();
    applyLanguageAtStart();
    tabOpenFile->recentModel()->reload();
    // Last of the creation: the update check, 8 seconds from now.
    updateAnnouncer_ = new UpdateAnnouncer(ctx, this, options_.updateCheck);
    // A first start opens on the language page, and later starts open on the recent designs page.
    // The casts give the conditional one common type.
    ui_->TabControl1->setCurrentWidget(firstStart ? static_cast<QWidget*>(tabLanguage)
                                                  : static_cast<QWidget*>(tabOpenFile));
    // This is called directly because currentChanged is not emitted when the start page was
    // already the current one.
    markCurrentPaneButton();
    // The language of a first start and the entries dropped above.
    ctx.settingsChanged(SettingsChange::Other);

    setMinimumSize(kMinimumSize);
    // The designed size is cut to 92% of the available area and then raised back to the minimum.
    // For an available area of 1280x720, 1252x684 becomes 1178x662 (from 1177.6 x 662.4), and the
    // window is centred by subtracting (589, 331) from the area's centre.
    QSize size = kDesignedSize;
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        size = size.boundedTo(available.size() * 0.92).expandedTo(kMinimumSize);
        resize(size);
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        // When no screen is known, the designed size is used as it is and the position is left to
        // the window system.
        resize(size);
    }
}

void TFMain::applyLanguageAtStart() {
    AppContext& ctx = *context_;
    TTranslationManager& translation = ctx.translation();
    QString language = QString::fromStdString(ctx.settings().FLanguageCode);
    // An empty saved code, as on a first start, falls back to the system language.
    if (language.isEmpty()) language = GetSystemLanguageCode();
    try {
        ctx.LangCodes = GetAvailableLanguages(translation);
    } catch (const TranslationError& e) {
        // The languages before the broken file stay on offer.
        qWarning().noquote() << e.what();
        ctx.LangCodes.clear();
        for (const TLanguageInfo& info : translation.languages()) ctx.LangCodes << info.Code;
    }
    ctx.setLanguage(language);
    // The chosen language is written back to the settings, so the next start reads it and is no
    // longer a first start.
    ctx.settings().FLanguageCode = language.toStdString();
    tabLanguage->fillLanguages(ctx.LangCodes, language);
    TabSettings->showActualLanguage();
    // This runs after setLanguage, so the window's own texts come out in the chosen language.
    TranslateUI(translation, this);
}

void TFMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs only on the first show; hiding and showing the window again does not repeat
    // it.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TFMain::FormShow() {
    // Style and table size are applied at show time from the settings loaded in FormCreate.
    SetInterfaceStyle();
    SetTableSize();
    tabImage->colorTable()->hide();
    networkIndicator_->FormShow();
    focusFirstControl(ui_->TabControl1->currentWidget());
    // A settings file that could not be used, or values of it that could not, is said once.
    if (!context_->settingsNotice().isEmpty())
        ShowMessage(this, context_->tr(context_->settingsNotice()),
                    QStringLiteral("SettingsNoticeMessage"));
    // A path queued before the first show is opened on a later turn of the event loop, once the
    // window is on screen. std::exchange empties the member, so the path is opened once.
    if (!openWhenShown_.isEmpty())
        QTimer::singleShot(
            0, this, [this, path = std::exchange(openWhenShown_, QString())] { OpenDesign(path); });
}

void TFMain::openWhenShown(const QString& path) {
    if (path.isEmpty()) return;
    // Even after the first show, the open is deferred by a zero timer, so OpenDesign never runs
    // inside the caller's own call.
    if (shownOnce_) QTimer::singleShot(0, this, [this, path] { OpenDesign(path); });
    else openWhenShown_ = path;
}

void TFMain::closeEvent(QCloseEvent* event) {
    // A running generation stops after its current piece; the window closes once it has.
    if (tabCrossPreview->isRunning()) {
        closeAfterRun_ = true;
        tabCrossPreview->stopForClose();
        // Ignoring the event keeps the window open. generationEnded calls close again once the end
        // of the run is reported.
        event->ignore();
        return;
    }
    // With no run under way, the device link is shut down before the close is accepted.
    tether_->shutdown();
    event->accept();
}

void TFMain::generationEnded() {
    // Nothing happens unless a close was held back. The flag is cleared first, so the second
    // close, with no run left, goes through.
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    // Not from inside the page's report: the window may be deleted when it closes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFMain::actSaveAsPESExecute() {
    // The generation page is shown only when its own action returns true.
    if (tabCrossPreview->actSaveAsPESExecute()) showPage(tabCrossPreview);
}

void TFMain::askToReplaceSettingsFile(const QString& file) {
    QString question = context_->tr(QString::fromLatin1(kReplaceSettingsFileText));
    // The translated text carries "%s", which is replaced here by the file path written with the
    // platform's separators.
    question.replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
    // The answer arrives later. replaceAnswered gets true only when Yes was clicked.
    AskYesNoLater(this, question, QStringLiteral("ReplaceSettingsQuestion"),
                  [this](bool yes) { context_->settingsKeeper().replaceAnswered(yes); });
}

void TFMain::endForLostDisplay() {
    // The run is ended at once, and the settings are then saved directly, without waiting for
    // events.
    tabCrossPreview->endWorkNow();
    FormDestroy();
}

void TFMain::FormDestroy() {
    // The save is skipped when the settings are unusable, as after a failed start. A save that
    // fails is only logged.
    if (!context_->settingsUsable()) return;
    if (!context_->saveSettings())
        qCritical().noquote() << context_->settingsKeeper().lastFailure();
}

void TFMain::SetInterfaceStyle() {
    const StyleBook& book = StyleBookFor(context_->settings().FStyleLook);
    const QString name = QString::fromLatin1(book.name);
    // This returns early when the style book is unchanged, so applying settings does not rebuild
    // the style sheet each time.
    if (name == styleBook_) return;
    styleBook_ = name;
    setStyleSheet(StyleSheetText(book));
    setProperty("styleBook", styleBook_);
    // Only the light book makes the colour table bright.
    tabImage->setBrightTable(name == QLatin1String(kStyleBookLight));
    // The icons are redrawn in the new book's icon colour.
    updatePaneIcons();
}

void TFMain::updatePaneIcons() {
    const QColor color = StyleBookFor(context_->settings().FStyleLook).iconColor;
    ui_->sbDetails->setIcon(DrawnIcon(IconKind::Menu, color));
    ActionHome->setIcon(DrawnIcon(IconKind::Home, color));
    ActionRecent->setIcon(DrawnIcon(IconKind::OpenFile, color));
    ActionSettings->setIcon(DrawnIcon(IconKind::Settings, color));
    ActionAbout->setIcon(DrawnIcon(IconKind::About, color));
    ActionExit->setIcon(DrawnIcon(IconKind::Exit, color));
    ActionHelp->setIcon(DrawnIcon(IconKind::Help, color));
}

void TFMain::SetTableSize() { tabImage->setTableSize(context_->settings().FSmallColorTable); }

void TFMain::showPage(QWidget* page) {
    ui_->TabControl1->setCurrentWidget(page);
    // Unchecking sbDetails emits toggled, which collapses the pane through setPaneExpanded.
    if (ui_->sbDetails->isChecked()) ui_->sbDetails->setChecked(false);
    focusFirstControl(page);
}

void TFMain::focusFirstControl(QWidget* page) {
    // The first control of the page that Tab reaches, the header's help button left out.
    for (QWidget* w = page->nextInFocusChain(); w && page->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page) &&
            !w->objectName().startsWith(QLatin1String("sbHelp")) &&
            !qobject_cast<QScrollArea*>(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TFMain::setPaneExpanded(bool expanded) {
    paneExpanded_ = expanded;
    ui_->MultiView1->setFixedWidth(expanded ? kPaneExpandedWidth : kPaneCollapsedWidth);
    const Qt::ToolButtonStyle style =
        expanded ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton* b :
         {ui_->sbMonitor, ui_->sbOpenFile, ui_->sbSettings, ui_->sbAbout, ui_->sbExit})
        b->setToolButtonStyle(style);
    // This matches the toggle button when the call comes from code. When the call comes from the
    // button's own toggled signal, the states already match, so it does not recurse.
    if (ui_->sbDetails->isChecked() != expanded) ui_->sbDetails->setChecked(expanded);
}

void TFMain::markCurrentPaneButton() {
    QWidget* current = ui_->TabControl1->currentWidget();
    const std::pair<QToolButton*, QWidget*> pairs[] = {{ui_->sbMonitor, tabImage},
                                                       {ui_->sbOpenFile, tabOpenFile},
                                                       {ui_->sbSettings, TabSettings},
                                                       {ui_->sbAbout, tabAbout}};
    for (const auto& [button, page] : pairs) {
        const bool isCurrent = page == current;
        // Only buttons whose state changes are restyled. A changed dynamic property does not
        // re-apply style sheet rules until unpolish and polish run. On the language and generation
        // pages, all four buttons are unmarked.
        if (button->property("current").toBool() == isCurrent) continue;
        button->setProperty("current", isCurrent);
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void TFMain::sbHelpClick() {
    const TTranslationManager& translation = context_->translation();
    // Help opens without error boxes, so a failure goes unnoticed by the user.
    OpenViewUrl(GetHelpUrlWeb(GetCurrentLanguage(translation)), false, this,
                translation.translator());
}

void TFMain::actOpenDesignExecute() {
    if (tabCrossPreview->refuseWhileRunning()) return;
    const std::unique_ptr<QFileDialog> dialog(MakeOpenDesignDialog(this, *context_));
    // A cancelled dialog or an empty selection does nothing, and only the first selected file is
    // opened.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    const QString path = dialog->selectedFiles().constFirst();
    // Opened, the design page shows it.
    OpenDesign(path);
}

bool TFMain::OpenDesign(const QString& path) {
    // The design being split stays loaded until the run has ended.
    if (tabCrossPreview->refuseWhileRunning()) return false;
    AppContext& ctx = *context_;
    PreparedDesign prepared;
    try {
        // All the work that can fail is done on a local value, so the session is untouched when it
        // throws.
        prepared = PrepareDesign(path, ctx.thumbnailsDir());
    } catch (const std::exception& e) {
        showError(ctx.tr(QString::fromStdString(e.what())));
        return false;
    }
    // Nothing below can fail: the new design replaces the old one everywhere at once.
    ctx.session().replace(std::move(prepared));
    showPage(tabImage);
    return true;
}

void TFMain::showLoadedDesign() {
    setWindowTitle(QString::fromLatin1(kProductName) + QStringLiteral(" - ") +
                   context_->session().path());
    updateFooter();
}

void TFMain::showError(const QString& message) {
    ShowMessage(this, message, QStringLiteral("ErrorMessage"), {}, QMessageBox::Critical);
}

void TFMain::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    // Returning without accepting leaves the drag refused, so no drop is offered.
    if (!data->hasUrls()) return;
    for (const QUrl& url : data->urls()) {
        // One openable local file among the URLs is enough to accept the drag.
        if (url.isLocalFile() && IsOpenableDesignFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TFMain::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only the first openable local file is opened; the others are ignored.
        if (!url.isLocalFile() || !IsOpenableDesignFile(url.toLocalFile())) continue;
        event->acceptProposedAction();
        OpenDesign(url.toLocalFile());
        return;
    }
}

void TFMain::sbLanguageOkClick(const QString& langCode) {
    // The new language is applied, then the settings page is told of the change and shown again.
    context_->setLanguage(langCode);
    TabSettings->SettingsChange();
    showPage(TabSettings);
    // Texts built from data follow the new language.
    tabOpenFile->retranslateRows();
    tabCrossPreview->retranslateResult();
    updateFooter();
}

void TFMain::updateFooter() {
    const DesignSession& session = context_->session();
    // With no design loaded, the footer is blank.
    if (!session.design()) {
        ui_->LabelFooter->clear();
        return;
    }
    QString text = DesignFooterText(QFileInfo(session.path()).fileName(), session.design()->design,
                                    context_->translation().translator());
    if (!session.thumbnailProblem().isEmpty())
        text += QStringLiteral(" - ") + context_->tr(QString::fromLatin1(kNoThumbnailText)) +
                QLatin1Char(' ') + session.thumbnailProblem();
    // What the reading of another program's pattern left out or changed.
    for (const std::string& note : session.design()->notes)
        text += QStringLiteral(" - ") + context_->tr(QString::fromStdString(note));
    ui_->LabelFooter->setText(text);
    const bool noted = !session.thumbnailProblem().isEmpty() || !session.design()->notes.empty();
    // The tooltip is set only when a thumbnail problem or notes were appended; otherwise it is
    // cleared.
    ui_->LabelFooter->setToolTip(noted ? text : QString());
}

void TFMain::applySettings() {
    // The context is told of the change first. The generation page, the table size, the style and
    // the translated texts then follow the new settings.
    context_->settingsChanged(SettingsChange::Setting);
    tabCrossPreview->settingsApplied();
    SetTableSize();
    SetInterfaceStyle();
    TranslateUI(context_->translation(), this);
}

}  // namespace loomgate
