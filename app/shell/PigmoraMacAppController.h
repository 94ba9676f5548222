#pragma once

// The application controller: the one object that turns the editing screens into the desktop window. It
// takes the window once (initializeWithWindow), observes every notification of the editing screens and
// of the settings, and answers for the window: the side columns and the load-photo view follow the
// picture, our own paintings are asked about before they are painted over, the File menu's entries are
// enabled by the rules below, the close button and quitting run the project's close flow, and the state
// of the work is kept at quit and brought back at the next start (AppStateHost for AppStateKeeper). One
// per program (sharedInstance: the one initialised last that still lives); tests make their own. Main
// thread.
//
// Reactions:
// - A picture arrives (kImageChangedNotification): the load-photo view goes and both side columns show;
//   the menus are validated again.
// - One of our own paintings arrives (kImageAppImageNotification, userInfo kImageKey: the picture,
//   kContinuationKey: the continuation that goes on taking it): while a project's picture is loading the
//   continuation runs at once; otherwise an alert ("Dabwork Image" or "Dabwork Video") offers "Continue",
//   which runs the continuation, and "Cancel", which drops it. The continuation runs at most once.
// - A project is dropped on the painting (kViewControllerDocumentNotification, userInfo kDocumentURLKey:
//   its file URL): it opens as File > Open Project opens one, the save question first.
// - The editing screen appears (kDidAppearNotification): the close handlers go to the desktop bridge.
// - The edit type or its adjustment changes: the menus are validated again.
// - The settings change (kPigmoraAppSettingsChangedNotification, userInfo "key"): geotagging starts or
//   stops the location updates; while a movie is loaded, a change of its frame rate or format drops the
//   kept full-size painting.
// - The signature editor is dismissed (kSignatureDismissedNotification): signing ends and the side bars
//   go back as they were before the signature panel opened. Another picture arriving while signing ends
//   it the same way.
// - The rest of the observed notifications (the home screen, the zoomable view, the painting view, the
//   keyboard) have no reaction here yet; they are observed so that every one has its handler.
//
// Closing: the close button (through the bridge's window-close block, or the window's own close request
// without the bridge) and quitting (the bridge's application-close block, or File > Quit) run the same
// close flow: ProjectController::closeProject with its save question, as for quitting (the picture and
// its state stay, so that they are kept for the next start). When the flow completes the window closes,
// which ends the program on this desktop; Cancel keeps everything as it was. Without a project
// controller the window closes at once.
//
// Enabling of the File menu (with a handler; see isCommandEnabled): everything is disabled while an alert
// of the controller is up; New Project, Save Project As, Revert and the exports need a picture; Save
// Project needs a picture and, with an open project, changes to it; Revert needs changes; Open Project and
// Paste need the editing screen to be able to take a picture; Close Project needs the window to be shown.
//
// Menu commands (MenuCommand, handed on by the application delegate): a command runs the handler set
// for it (setMenuCommandHandler); without one, Undo, Redo and Reset are the controller's own (the shared
// undo stacks; Reset asks first and records one undo step around going back to the new project's state);
// New Window is the controller's own too (newWindow); any other command is logged as not available and
// does nothing, and is disabled wherever it shows (commandAvailable). Paste is possible while the editing screen can take a picture, Copy while a picture
// is loaded.
//
// Adjustments: after every change of the undo stacks the adjustment side bar is told to show its values
// again (updateAdjustments: kAdjustmentValueChangedNotification on the next turn of the main queue, the
// controller as object). Resetting the adjustments records the state before the reset at once and the
// state after it once the render queue has taken up the reset, so that one undo brings the values back.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/AppStateHost.h"
#include "app/shell/AppWindow.h"
#include "app/shell/CommandRules.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/MenuCommand.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/ContentView.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/controllers/ViewController.h"

class AppStateKeeper;
class MacSplashViewController;
class ProjectController;
class WhatsNewSheetSource;
class StateController;

class PigmoraMacAppController : public AppStateHost {
public:
  // --- The notifications observed, in the order they are registered ---
  static constexpr const char* kViewControllerWillAppearNotification = EditingNotifications::kStartWillAppear;
  static constexpr const char* kEditWillAppearNotification = EditingNotifications::kWillAppear;
  static constexpr const char* kEditDidAppearNotification = EditingNotifications::kDidAppear;
  static constexpr const char* kContentViewZoomNotification = ContentView::kZoomNotification;
  static constexpr const char* kContentViewTapNotification = ContentView::kTapNotification;
  static constexpr const char* kImageChangedNotification = EditingNotifications::kImageChanged;
  static constexpr const char* kImageAppImageNotification = EditingNotifications::kImageAppImage;
  static constexpr const char* kViewLayoutChangedNotification = EditingNotifications::kViewLayoutChanged;
  static constexpr const char* kSettingsChangedNotification = PigmoraAppSettings::kChangedNotification;
  static constexpr const char* kGraphicsViewWillShowOriginalNotification = CameraGraphicsView::kGraphicsViewWillShowOriginalNotification;
  static constexpr const char* kGraphicsViewWillRenderNotification = CameraGraphicsView::kGraphicsViewWillRenderNotification;
  static constexpr const char* kEditTypeChangedNotification = EditingNotifications::kEditTypeChanged;
  static constexpr const char* kEditTypeAdjustmentChangedNotification = EditingNotifications::kEditTypeAdjustmentChanged;
  static constexpr const char* kAutoCanvasChangedNotification = EditingNotifications::kAutoCanvasChanged;
  static constexpr const char* kSignatureDismissedNotification = EditingNotifications::kSignatureDismissed;
  static constexpr const char* kViewControllerDocumentNotification = "kPigmoraViewControllerDocumentNotification";
  static constexpr const char* kAppDelegateKeyboardNotification = PigmoraAppDelegate::kKeyboardNotification;
  static constexpr int kObservedNotificationCount = 17;
  // The names above in their order.
  static const char* const* observedNotifications();

  // userInfo keys of the editing screen's notifications.
  static constexpr const char* kImageKey = EditingNotifications::kImageKey;
  static constexpr const char* kContinuationKey = EditingNotifications::kContinuationKey;
  static constexpr const char* kEditTypeKey = EditingNotifications::kEditTypeKey;
  // userInfo key of kViewControllerDocumentNotification: the dropped project's file URL (a QUrl).
  static constexpr const char* kDocumentURLKey = "url";

  // The question about one of our own paintings.
  static constexpr const char* kAppName = "Dabwork";
  static constexpr const char* kContinueTitle = "Continue";
  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr const char* kCreatePrintTitle = "Create Print";
  static std::string appImageTitle(bool movie);
  static std::string appImageMessage(bool movie);

  // The question before Reset.
  static constexpr const char* kResetQuestion = "Do you want to reset the image to the default settings?";
  static constexpr const char* kResetTitle = "Reset";

  // Posted by updateAdjustments (object: the controller); the adjustment side bar shows its values again.
  static constexpr const char* kAdjustmentValueChangedNotification =
      "kMacAdjustmentCollectionViewCellValueChangedNotification";

  PigmoraMacAppController();
  ~PigmoraMacAppController() override;
  PigmoraMacAppController(const PigmoraMacAppController&) = delete;
  PigmoraMacAppController& operator=(const PigmoraMacAppController&) = delete;

  // The controller initialised last that still lives, or null.
  static PigmoraMacAppController* sharedInstance();

  // Takes the window (which must outlive the controller or be forgotten with forgetWindow first): the
  // observers, the close request, the File menu's validator and the undo stack's change callback. A
  // second call logs and does nothing.
  void initializeWithWindow(AppWindow& window);
  AppWindow* window() const { return m_window; }
  // The project commands the close flow and the menu rules use (not owned; null: none). The title and the
  // menus follow every change of the project.
  void setProjectController(ProjectController* projects);
  // The keeper of the state at quit and start (not owned; null: the state is not kept). The controller
  // becomes its host.
  void setStateKeeper(AppStateKeeper* keeper);
  // The undo stacks the controller records on and listens to (the shared one unless set; must outlive
  // the controller). The change and restore callbacks move with it.
  void setStateController(StateController& states);
  StateController& stateController() const { return *m_states; }

  // --- Menu commands ---
  using MenuHandler = std::function<void()>;
  // The handler that carries the command out (empty: none; the controller's own, if any, runs again).
  void setMenuCommandHandler(MenuCommand command, MenuHandler handler);
  // Runs the command (above); false when nothing here carries it out (logged) or it may not run now.
  bool performMenuCommand(MenuCommand command);
  // Whether the command has something to carry it out and may run now.
  bool canPerformMenuCommand(MenuCommand command) const;
  bool canImportFromClipboard() const;
  bool canExportToClipboard() const;
  // Asks whether to go back to the new project's state; "Reset" does, as one undo step.
  void editReset();

  // --- Menu bar and toolbar ---
  // The state the enabling rules read (CommandRules), taken now.
  CommandState commandState() const;
  // Whether the menu command of the identifier (MenuIdentifiers) may run now: the rules, and something
  // to carry it out.
  bool menuItemEnabled(const std::string& identifier) const;
  // Whether anything carries out the command of the identifier (a menu bar entry, a toolbar item or an
  // entry of its menus): a menu command with a handler or of the controller's own; the Import item while
  // one of its imports is carried out; identifiers that name no menu command are the window's own. A
  // command nothing carries out is disabled wherever it shows (menu bar, toolbar, its menus, the context
  // menu), saying that it is not available yet.
  bool commandAvailable(const std::string& identifier) const;
  // The menu command a toolbar item or a toolbar or context menu entry runs, if any.
  static std::optional<MenuCommand> commandForItem(const std::string& identifier);
  // Whether a toolbar item, or an entry of its menus, may be chosen now (CommandRules; the Import menu's
  // entries as the menu bar's imports).
  bool toolbarItemEnabled(const std::string& identifier) const;
  // The facts the menu bar is built for; rebuildMenuItems builds it again when they changed.
  MenuBarShape menuBarShape() const;
  void rebuildMenuItems();
  // Switches the toolbar to the layout of the moment (Done while the crop side bar or the signature panel
  // shows; the zoom items with a picture), sets its zoom label and title, and validates it.
  void updateToolbar();
  // The zoom label: the displayed zoom in whole percent.
  int zoomPercent() const;
  // The title: the project's name, with " — Loading" while it loads or " — Edited" with unsaved changes.
  std::string currentTitle() const;
  // A toolbar item, a toolbar or context menu entry, chosen (by identifier).
  void itemSelected(const std::string& identifier);

  // --- Window commands ---
  void stylesSelected();
  void adjustmentsSelected();
  // Opens the crop side bar (Done mode; the styles column steps aside) or closes it again. The command is
  // busy meanwhile (Style disabled, import waits, a second Crop or Done dropped): for
  // kCropOpeningBusyTime after it opened the crop screen, kCropClosingBusyTime after it closed it.
  void cropSelected();
  static constexpr double kCropOpeningBusyTime = 0.8;
  static constexpr double kCropClosingBusyTime = 0.3;
  bool cropBusy() const { return m_cropBusy; }
  // Opens the signature panel (the painting goes into signature mode) or, while it shows, ends signing
  // through the editing screen's editor, whose dismissal closes the panel. The command is busy meanwhile
  // (a second Signature or Done is dropped, not queued): for kSignatureOpeningBusyTime after it opened the
  // panel, kSignatureClosingBusyTime after it ended signing. On opening, the handles around the placed
  // signature stay hidden for kSignatureHandlesDelay and then fade in.
  void signatureSelected();
  static constexpr double kSignatureOpeningBusyTime = 0.8;
  static constexpr double kSignatureClosingBusyTime = 0.3;
  static constexpr double kSignatureHandlesDelay = 0.125;
  bool signatureBusy() const { return m_signatureBusy; }
  // Entering (true) or leaving signing: the painting's ground is black while signing and
  // graphicsBackgroundColor otherwise; the compare button is hidden while signing and the toolbar takes
  // its Done layout (no zoom items).
  void signatureViewWillShow(bool showing);
  // The editor was dismissed (kSignatureDismissedNotification): signing ends, the adjustment side bar
  // comes back when it showed before the panel opened, else the right column closes.
  void signatureViewDismissed();
  // The painting's ground when not signing.
  static tk::Color graphicsBackgroundColor();
  // Closes the crop side bar or the signature panel, whichever shows (the crop is applied when there is
  // one to apply, as the crop side bar's Apply would).
  void doneSelected();
  // The crop side bar's Apply or Cancel has ended the crop screen: the side bars shown before come back.
  void cropFinished();
  void viewShowHideCompare();
  // File > New Window: a window of its own is another instance of the program, started anew (its own
  // path, no shell) with LaunchOptions::kNewWindowOption, which keeps it from handing over to this one.
  // Whatever the start fails with is logged; false then.
  using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
  bool newWindow();
  // Replaces the starter (QProcess::startDetached); an empty one brings it back.
  void setProcessStarter(ProcessStarter starter) { m_processStarter = std::move(starter); }
  bool cropViewShowing() const;
  bool signatureViewShowing() const;
  bool compareViewShowing() const { return m_compareEnabled; }
  // The compare button fades in or out; its first showing makes it the painting's render-activity
  // indicator: a render's start shows the pulsing discs in it (not while a movie plays, nor while another
  // activity view made since is about), its end hides them kHideActivityDelay later.
  void showCompareView(bool show);
  void showActivityView();
  void hideActivityView();
  static constexpr double kHideActivityDelay = 0.1;

  // --- Zoom and detail ---
  // The displayed zoom is the content view's absolute zoom scale times the content scale
  // (AppConstants::catalystContentViewScale). Nothing without a zoomable view.
  void setContentViewAbsoluteZoomScale(double displayedZoom, bool animated);
  void setContentViewAbsoluteZoomScaleOffset(double step, bool animated);
  void viewZoomIn();
  void viewZoomOut();
  void viewZoomToFit();
  void viewZoomActualSize();
  // The detail menu's choice 1 (coarse) to 5 (finest): one undo step around the editing screen's new
  // level (n − 1). Values outside are refused (a log line).
  void detailLevelSelected(int level);

  // --- Keys and the compare button ---
  // The window's own keys (KeyTable's plain keys): nothing without a picture; O shows the original while
  // held (not while the signature panel shows); the arrows step the current selection list when pressed;
  // Escape stops the painting of a movie for an export; Space plays or stops the movie held (not while it
  // is being painted or the signature panel shows).
  // Answers whether the key was taken.
  bool keyPressed(const std::string& key, bool pressed);
  // The context menu at a point of the editing column.
  AppWindow::ContextMenu contextMenuAt(const tk::Point& point) const;

  // --- Adjustments ---
  // On the next turn of the main queue, posts kAdjustmentValueChangedNotification.
  void updateAdjustments();
  // The adjustment side bar's reset: records the state, resets the editing screen's adjustments, and once
  // the render queue has taken that up records the new state and tells the side bar; render redraws the
  // painting.
  void resetAdjustments(bool render);

  // --- Reactions (the notifications' handlers) ---
  void editViewControllerDidAppear();
  void editViewControllerImageChanged();
  // A project dropped on the painting (kViewControllerDocumentNotification): opened as Open opens one.
  void projectDropped(const QUrl& url);
  // continuation is run at most once.
  void editViewControllerAppImageSelected(const tk::ImagePtr& image, std::function<void()> continuation);
  void editViewControllerTypeChanged();
  void editViewControllerAdjustmentTypeChanged();
  void applySettings(const std::string& key);
  // Shows the load-photo view and hides both side columns (true), or the reverse (false).
  void showLoadPhotoViewController(bool show);

  // --- Questions ---
  bool hasImage() const;
  bool hasAssociatedVideoAsset() const;
  // Whether the picture on the editing screen stands for a Live Photo (carries one as its associated object).
  bool hasAssociatedLivePhoto() const;
  // Whether the editing screen can take a new picture now (not while a question is up).
  bool editViewControllerCanImport() const;
  // Whether an alert of the controller is up.
  bool presentingViewController() const { return m_presenting; }
  // A sheet of the window (the canvas-print sheet) comes and goes: commands wait while it shows.
  void willPresentViewController();
  void willDismissViewController();
  // What "Create Print" runs for a picture painted earlier by this application (the canvas-print sheet
  // on that picture); without one the question offers only Continue and Cancel.
  void setCreatePrintHandler(std::function<void(const tk::ImagePtr&)> handler) { m_createPrint = std::move(handler); }
  // Whether a painting of ours was asked about already on its way to the editing screen (the home
  // screen's own question for a photo library pick); such a picture goes on without a second question.
  void setOwnPaintingAnsweredRule(std::function<bool(const tk::ImagePtr&)> rule) { m_ownPaintingAnswered = std::move(rule); }
  // What drops the full-size painting kept for exports (the exporter's); clearProcessedFullSizedImage runs
  // it whenever the painting may have changed: another picture, a change of the undo stacks (every
  // recorded change, undo and redo, a closed project), the movie's export settings while a movie is
  // loaded, the signature panel opening or closing, another signature colour.
  void setProcessedFullSizedImageClearer(std::function<void()> clearer) { m_clearProcessed = std::move(clearer); }
  void clearProcessedFullSizedImage();
  bool isCommandEnabled(AppWindow::FileCommand command) const;
  // The menus' enabling again.
  void revalidateMenuItems();

  // --- Start-up screens and the window's modal sheets (PigmoraMacAppControllerSheets.cpp) ---
  // The start-up step, kStartUpScreensDelay after it is scheduled (once the load-photo view is in): on the
  // first start (no version of the program has greeted the user yet) the welcome screen, and this version's
  // news count as shown; on a later start the what's-new sheet when it is due, then the welcome screen when
  // the setting "showWelcomeScreen" asks for it. Nothing when a file is being opened at launch
  // (shouldDismissSplash). The first start's welcome screen turns "Show at launch" off (the user ticks it to
  // keep the screen at every start), so that a second start goes straight to work.
  static constexpr double kStartUpScreensDelay = 0.5;
  // The whatsNewVersion of settings that no version of the program has greeted.
  static constexpr const char* kNeverGreetedVersion = "1.0";
  void scheduleStartUpScreens(double delay = kStartUpScreensDelay);
  void presentStartUpScreens();
  // Where the what's-new sheet comes from (not owned; null: none is shown).
  void setWhatsNewSheetSource(WhatsNewSheetSource* source) { m_whatsNewSource = source; }
  // Set once a project or picture is being opened from a file at launch: the welcome screen stays away.
  void setShouldDismissSplash(bool dismiss) { m_shouldDismissSplash = dismiss; }
  bool shouldDismissSplash() const { return m_shouldDismissSplash; }
  // The welcome screen (MacSplashViewController), unless the setting says no or shouldDismissSplash. Its
  // Continue dismisses it; an example clicked opens as an example project once it has gone. False when it
  // was not presented.
  bool presentSplash();
  void dismissSplash(std::function<void()> completion = {});
  const std::shared_ptr<MacSplashViewController>& splashViewController() const { return m_splashViewController; }
  // Where the welcome screen's examples are found (the installed folder unless set; tests).
  void setExamplesDirectory(std::string directory) { m_examplesDirectory = std::move(directory); }
  // A sheet over the editing column (form sheet of its own size), commands waiting while it shows
  // (willPresentViewController); false when the window cannot present now.
  bool presentModalViewController(const tk::ViewControllerPtr& controller);
  // Dismisses the sheet (completion at once for none), then willDismissViewController and completion.
  void dismissModalViewController(const tk::ViewControllerPtr& controller, std::function<void()> completion = {});
  // The sheets' sizes are their designed sizes on this toolkit (77 % from toolkit version 16 on).
  static void adjustPreferredContentSize(tk::ViewController& controller);
  // The sheet showing, if any.
  const tk::ViewControllerPtr& modalViewController() const { return m_modalViewController; }

  // --- Closing ---
  // The bridge's window-close block, and the window's own close request without the bridge.
  void windowCloseRequested();
  // The bridge's application-close block.
  void applicationCloseRequested();
  // The window's close request: true when it may close now (the flow has completed, or nothing would be
  // lost); otherwise the close flow starts and false keeps the window for now.
  bool windowMayClose();
  bool closeConfirmed() const { return m_closeConfirmed; }

  // --- The state at quit and start ---
  // Keeps the present work for the next start (AppStateKeeper::applicationWillTerminate). False when
  // nothing was kept.
  bool applicationWillTerminate();
  // Brings back what was kept. False when nothing was restored.
  bool restoreStateAtStart();

  // --- AppStateHost ---
  TopScreen topScreen() const override;
  bool imageFromSnap() const override { return false; }
  std::optional<QVariantMap> imageMetadata() const override;
  tk::Size fullSizedImageSize() const override;
  EditType editType() const override;
  void setEditType(EditType editType) override;
  std::optional<tk::Color> signatureColor() const override;
  void setSignatureColor(const tk::Color& color) override;
  void presentEditingScreen(const tk::ImagePtr& image, tk::Size imageSize, bool fromSnap,
                            const std::optional<QVariantMap>& metadata) override;

private:
  void registerObservers();
  void installCloseHandlers();
  void runCloseFlow();
  void finishClosing();
  void installStateCallbacks();
  void installWindowCommands();
  bool hasOwnMenuCommand(MenuCommand command) const;
  // A handler or the controller's own.
  bool commandCarriedOut(MenuCommand command) const;
  bool runOwnMenuCommand(MenuCommand command);
  void openPanel(ShellScreens::RightSideBar panel);
  void closePanel();
  // Clears one of the controller's busy flags after delay seconds and revalidates the toolbar and menus.
  void clearBusyAfter(bool& busy, double delay);
  // Clears the crop command's busy flag after delay seconds.
  void clearCropBusyAfter(double delay);
  // Clears the Signature command's busy flag after delay seconds.
  void clearSignatureBusyAfter(double delay);

  AppWindow* m_window = nullptr;
  ProjectController* m_projects = nullptr;
  AppStateKeeper* m_keeper = nullptr;
  StateController* m_states;
  std::array<MenuHandler, kMenuCommandCount> m_menuHandlers;
  bool m_presenting = false;
  std::function<void(const tk::ImagePtr&)> m_createPrint;
  std::function<bool(const tk::ImagePtr&)> m_ownPaintingAnswered;
  std::function<void()> m_clearProcessed;
  bool m_closeConfirmed = false;
  bool m_compareEnabled = true;
  bool m_renderActivityHooked = false;
  tk::Clock::EventId m_hideActivityEvent = 0;
  // While the crop side bar or the signature panel shows: whether the adjustments showed before it, and
  // whether the styles column was hidden to make room for it.
  bool m_panelAdjustmentsWereShowing = false;
  bool m_panelHidStyles = false;
  // The Crop command is opening or closing the crop screen.
  bool m_cropBusy = false;
  // The Signature command is opening or closing the signature panel.
  bool m_signatureBusy = false;
  // The edit type the painting was in before the signature panel put it into signature mode.
  EditType m_editTypeBeforeSignature = EditType::Brush;
  // The start-up screens and the sheet showing.
  WhatsNewSheetSource* m_whatsNewSource = nullptr;
  bool m_shouldDismissSplash = false;
  std::shared_ptr<MacSplashViewController> m_splashViewController;
  tk::ViewControllerPtr m_modalViewController;
  std::string m_examplesDirectory;
  // Alive while the controller is: deferred work and alert answers check it.
  ProcessStarter m_processStarter;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
