#include "app/shell/PigmoraMacAppController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <any>
#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/media/LivePhoto.h"
#include "app/media/VideoAsset.h"
#include "app/shell/AppStateKeeper.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/KeyTable.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectController.h"
#include "app/shell/MenuBarTable.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/SelectionFavorites.h"
#include "app/shell/SelectionListStepping.h"
#include "app/shell/StateController.h"
#include "app/shell/WindowToolbar.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/LocationUtility.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

PigmoraMacAppController* g_shared = nullptr;

template <typename T>
const T* infoValue(const tk::Notification& notification, const char* key) {
  const auto found = notification.userInfo.find(key);
  if (found == notification.userInfo.end()) return nullptr;
  return std::any_cast<T>(&found->second);
}

}  // namespace

const char* const* PigmoraMacAppController::observedNotifications() {
  static const char* const names[kObservedNotificationCount] = {
      kViewControllerWillAppearNotification,
      kEditWillAppearNotification,
      kEditDidAppearNotification,
      kContentViewZoomNotification,
      kContentViewTapNotification,
      kImageChangedNotification,
      kImageAppImageNotification,
      kViewLayoutChangedNotification,
      kSettingsChangedNotification,
      kGraphicsViewWillShowOriginalNotification,
      kGraphicsViewWillRenderNotification,
      kEditTypeChangedNotification,
      kEditTypeAdjustmentChangedNotification,
      kAutoCanvasChangedNotification,
      kSignatureDismissedNotification,
      kViewControllerDocumentNotification,
      kAppDelegateKeyboardNotification,
  };
  return names;
}

std::string PigmoraMacAppController::appImageTitle(bool movie) {
  return std::string(kAppName) + (movie ? " Video" : " Image");
}

std::string PigmoraMacAppController::appImageMessage(bool movie) {
  if (movie) {
    return std::string("This video was previously created with ") + kAppName +
           ". You can continue to apply effects over the existing painting.";
  }
  return std::string("This image was previously created with ") + kAppName +
         ". You can continue to apply effects over the existing painting or use it to create a print.";
}

PigmoraMacAppController::PigmoraMacAppController() : m_states(&StateController::sharedInstance()) {}

PigmoraMacAppController::~PigmoraMacAppController() {
  *m_alive = false;
  if (m_projects) m_projects->setChangedHandler({});
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  if (m_keeper && m_keeper->host() == this) m_keeper->setHost(nullptr);
  if (m_window) {
    DeskBridge::setWindowCloseBlock({});
    DeskBridge::setApplicationCloseBlock({});
    m_window->setCloseRequestHandler({});
    m_window->setCommandValidator({});
    m_window->setMenuHandlers({}, {});
    m_window->setAvailabilityRule({});
    m_window->setKeyHandler({});
    m_window->setContextMenuHandlers({}, {});
    m_window->setTitleChangedHandler({});
    m_window->setCompareHandler({});
    if (m_renderActivityHooked) m_window->editingScreen().setRenderActivityHandlers({}, {});
    if (m_hideActivityEvent != 0) tk::MainQueue::cancel(m_hideActivityEvent);
    if (WindowToolbar* toolbar = m_window->toolbar()) {
      toolbar->setSelectedHandler({});
      toolbar->setEnabledRule({});
      toolbar->setAvailabilityRule({});
      toolbar->setDetailLevelQuery({});
    }
    m_states->setStateChanged({});
  }
  if (g_shared == this) g_shared = nullptr;
}

PigmoraMacAppController* PigmoraMacAppController::sharedInstance() { return g_shared; }

void PigmoraMacAppController::setProjectController(ProjectController* projects) {
  if (m_projects) m_projects->setChangedHandler({});
  m_projects = projects;
  if (!m_projects) return;
  std::weak_ptr<bool> alive = m_alive;
  m_projects->setChangedHandler([this, alive] {
    if (alive.expired()) return;
    updateToolbar();
    revalidateMenuItems();
  });
}

void PigmoraMacAppController::initializeWithWindow(AppWindow& window) {
  if (m_window) {
    CLog::Line("PigmoraMacAppController: the window was taken before; a second one is not taken");
    return;
  }
  m_window = &window;
  g_shared = this;
  registerObservers();
  m_window->setCloseRequestHandler([this] { return windowMayClose(); });
  m_window->setCommandValidator([this](AppWindow::FileCommand command) { return isCommandEnabled(command); });
  installStateCallbacks();
  installWindowCommands();
  m_window->editingScreen().setGraphicsBackgroundColor(graphicsBackgroundColor());
  // Editing screens that do not announce their appearance still get the close handlers.
  installCloseHandlers();
  // The default state is the editing screen's at start-up, taken before any picture comes: Reset to
  // Default goes back to it, the first time too (taken later, it would be the state being reset).
  if (m_states != nullptr && m_states->host() != nullptr) m_states->defaultState();
}

void PigmoraMacAppController::installWindowCommands() {
  m_window->setMenuHandlers([this](const std::string& identifier) { return menuItemEnabled(identifier); },
                            [this](MenuCommand command) { performMenuCommand(command); });
  m_window->setAvailabilityRule([this](const std::string& identifier) { return commandAvailable(identifier); });
  m_window->setKeyHandler([this](const std::string& key, bool pressed) { return keyPressed(key, pressed); });
  m_window->setContextMenuHandlers([this](const tk::Point& point) { return contextMenuAt(point); },
                                   [this](const std::string& identifier) { itemSelected(identifier); });
  m_window->setTitleChangedHandler([this] { updateToolbar(); });
  m_window->setCompareHandler([this](bool pressed) {
    // Held down: the original; let go: the painting again (not while signing, when the button is away).
    if (hasImage() && !signatureViewShowing()) m_window->editingScreen().setShowOriginal(pressed);
  });
  if (WindowToolbar* toolbar = m_window->toolbar()) {
    toolbar->setSelectedHandler([this](const std::string& identifier) { itemSelected(identifier); });
    toolbar->setEnabledRule([this](const std::string& identifier) { return toolbarItemEnabled(identifier); });
    toolbar->setAvailabilityRule([this](const std::string& identifier) { return commandAvailable(identifier); });
    toolbar->setDetailLevelQuery([] { return static_cast<int>(AppConstants::detailLevel()); });
  }
  rebuildMenuItems();
  updateToolbar();
}

void PigmoraMacAppController::setStateKeeper(AppStateKeeper* keeper) {
  if (m_keeper == keeper) return;
  if (m_keeper && m_keeper->host() == this) m_keeper->setHost(nullptr);
  m_keeper = keeper;
  if (m_keeper) m_keeper->setHost(this);
}

void PigmoraMacAppController::setStateController(StateController& states) {
  if (m_states == &states) return;
  if (m_window) m_states->setStateChanged({});
  m_states = &states;
  if (m_window) installStateCallbacks();
}

void PigmoraMacAppController::installStateCallbacks() {
  // Every change of the undo stacks validates the menus again, retitles the project and has the side bar
  // show the values.
  m_states->setStateChanged([this] {
    revalidateMenuItems();
    updateToolbar();
    clearProcessedFullSizedImage();
    updateAdjustments();
  });
}

void PigmoraMacAppController::registerObservers() {
  auto& center = tk::NotificationCenter::defaultCenter();
  auto observe = [this, &center](const char* name, tk::NotificationCenter::Observer observer) {
    center.addObserver(name, nullptr, std::move(observer), this);
  };
  auto nothing = [](const tk::Notification&) {};
  // In the order of observedNotifications().
  observe(kViewControllerWillAppearNotification, nothing);  // the columns are the window's own
  observe(kEditWillAppearNotification, nothing);            // the window layout has no navigation bar
  observe(kEditDidAppearNotification, [this](const tk::Notification&) { editViewControllerDidAppear(); });
  observe(kContentViewZoomNotification, [this](const tk::Notification&) {
    updateToolbar();
    revalidateMenuItems();
  });
  observe(kContentViewTapNotification, nothing);   // the load-photo view takes its own taps
  observe(kImageChangedNotification, [this](const tk::Notification&) { editViewControllerImageChanged(); });
  observe(kImageAppImageNotification, [this](const tk::Notification& notification) {
    const auto* image = infoValue<tk::ImagePtr>(notification, kImageKey);
    const auto* continuation = infoValue<std::function<void()>>(notification, kContinuationKey);
    if (!continuation || !*continuation) {
      CLog::Line("PigmoraMacAppController: a painting of our own came without its continuation");
      return;
    }
    editViewControllerAppImageSelected(image ? *image : nullptr, *continuation);
  });
  observe(kViewLayoutChangedNotification, nothing);  // no welcome screen or compare button to place
  observe(kSettingsChangedNotification, [this](const tk::Notification& notification) {
    const auto* key = infoValue<std::string>(notification, PigmoraAppSettings::kChangedKeyInfo);
    applySettings(key ? *key : std::string());
  });
  observe(kGraphicsViewWillShowOriginalNotification, nothing);
  observe(kGraphicsViewWillRenderNotification, nothing);
  observe(kEditTypeChangedNotification, [this](const tk::Notification&) { editViewControllerTypeChanged(); });
  observe(kEditTypeAdjustmentChangedNotification,
          [this](const tk::Notification&) { editViewControllerAdjustmentTypeChanged(); });
  observe(kAutoCanvasChangedNotification, nothing);  // the canvas list draws its own items
  observe(kSignatureDismissedNotification, [this](const tk::Notification&) { signatureViewDismissed(); });
  observe(kViewControllerDocumentNotification, [this](const tk::Notification& notification) {
    const auto* url = infoValue<QUrl>(notification, kDocumentURLKey);
    projectDropped(url ? *url : QUrl());
  });
  observe(kAppDelegateKeyboardNotification, nothing);  // the window's key filter takes the keys first
}

// --- Reactions ---

void PigmoraMacAppController::editViewControllerDidAppear() { installCloseHandlers(); }

void PigmoraMacAppController::projectDropped(const QUrl& url) {
  if (!url.isLocalFile()) {
    CLog::Line("PigmoraMacAppController: a dropped project without a file");
    return;
  }
  if (!m_projects) {
    CLog::Line("PigmoraMacAppController: no project commands for a dropped project");
    return;
  }
  // As Open opens a project: the save question first when work would be lost.
  m_projects->openProjectAtPath(url.toLocalFile().toStdString(), true);
}

void PigmoraMacAppController::installCloseHandlers() {
  std::weak_ptr<bool> alive = m_alive;
  DeskBridge::setWindowCloseBlock([this, alive] {
    if (!alive.expired()) windowCloseRequested();
  });
  DeskBridge::setApplicationCloseBlock([this, alive] {
    if (!alive.expired()) applicationCloseRequested();
  });
}

void PigmoraMacAppController::editViewControllerImageChanged() {
  if (!m_window) return;
  // The sheets showing the painting that went close.
  if (m_closePictureSheets) m_closePictureSheets();
  // Another picture cancels the crop screen: its crop belonged to the picture that went. The picture an
  // applied crop puts in place is the crop's own.
  if (cropViewShowing() && !m_window->editingScreen().cropScreenUpdatingPicture()) closePanel();
  // Another picture ends signing as the editor's Done would (a screen without an editor: the panel closes).
  if (signatureViewShowing() && !m_window->editingScreen().endSignatureEditing()) closePanel();
  if (hasImage() && m_window->loadPhotoViewShowing()) showLoadPhotoViewController(false);
  // The window may have hidden the load-photo view itself; the side columns follow the picture anyway.
  if (hasImage() && !m_window->sideColumnsVisible()) m_window->setSideColumnsVisible(true);
  showCompareView(hasImage() && m_compareEnabled && !signatureViewShowing());
  rebuildMenuItems();
  updateToolbar();
  revalidateMenuItems();
  clearProcessedFullSizedImage();
}

void PigmoraMacAppController::editViewControllerAppImageSelected(const tk::ImagePtr& image,
                                                                 std::function<void()> continuation) {
  if (!continuation) {
    CLog::Line("PigmoraMacAppController: nothing to continue for a painting of our own");
    return;
  }
  auto once = std::make_shared<std::function<void()>>(std::move(continuation));
  auto run = [once] {
    if (!*once) return;
    std::function<void()> next = std::move(*once);
    *once = nullptr;
    next();
  };
  // A project's own picture, the picture an applied crop puts in place and one asked about on its way here
  // are no new pictures to ask about.
  if ((m_projects && m_projects->loadingDocumentImage()) ||
      (m_window && m_window->editingScreen().cropScreenUpdatingPicture()) ||
      (m_ownPaintingAnswered && m_ownPaintingAnswered(image))) {
    run();
    return;
  }
  const bool movie = image && VideoAsset::hasAssociatedVideoAsset(*image);
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertControllerPtr alert =
      tk::AlertController::make(appImageTitle(movie), appImageMessage(movie), tk::AlertControllerStyle::Alert);
  tk::AlertActionPtr proceed =
      tk::AlertAction::make(kContinueTitle, tk::AlertActionStyle::Default, [run](tk::AlertAction&) { run(); });
  alert->addAction(proceed);
  if (!movie && m_createPrint) {
    // The picture goes to the canvas-print sheet instead of the painting.
    alert->addAction(tk::AlertAction::make(kCreatePrintTitle, tk::AlertActionStyle::Default,
                                           [this, alive, once, image](tk::AlertAction&) {
                                             *once = nullptr;
                                             if (!alive.expired() && m_createPrint) m_createPrint(image);
                                           }));
  }
  alert->addAction(tk::AlertAction::make(kCancelTitle, tk::AlertActionStyle::Cancel, [once](tk::AlertAction&) {
    *once = nullptr;
  }));
  alert->setPreferredAction(proceed);
  m_presenting = true;
  revalidateMenuItems();
  tk::AlertPresenter::shared().presentAlert(alert, [this, alive](tk::AlertAction* chosen) {
    if (alive.expired()) {
      // The controller went away: the answer still decides about the picture.
      if (chosen) chosen->perform();
      return;
    }
    m_presenting = false;
    if (chosen) chosen->perform();
    revalidateMenuItems();
  });
}

void PigmoraMacAppController::willPresentViewController() {
  m_presenting = true;
  revalidateMenuItems();
  updateToolbar();
}

void PigmoraMacAppController::willDismissViewController() {
  m_presenting = false;
  revalidateMenuItems();
  updateToolbar();
}

void PigmoraMacAppController::editViewControllerTypeChanged() {
  rebuildMenuItems();
  revalidateMenuItems();
}

void PigmoraMacAppController::editViewControllerAdjustmentTypeChanged() {
  rebuildMenuItems();
  revalidateMenuItems();
}

void PigmoraMacAppController::applySettings(const std::string& key) {
  // The movie's frame rate and format are all the settings change of what is painted at full size (the
  // signature's are changed only while signing, whose end drops the kept painting anyway).
  if (hasAssociatedVideoAsset() &&
      (key == PigmoraAppSettings::kUseNativeVideoFramerateKey || key == PigmoraAppSettings::kVideoExportFormatKey))
    clearProcessedFullSizedImage();
  LocationUtility& location = LocationUtility::sharedInstance();
  if (PigmoraAppSettings::sharedInstance().useGeotagging()) {
    location.startUpdating();
  } else {
    location.stopUpdating();
  }
}

void PigmoraMacAppController::showLoadPhotoViewController(bool show) {
  if (!m_window) return;
  m_window->setLoadPhotoViewShowing(show);
  // Both side columns are hidden while no picture is loaded and shown with one.
  m_window->setSideColumnsVisible(!show);
  showCompareView(!show && m_compareEnabled);
  updateToolbar();
}

// --- Questions ---

bool PigmoraMacAppController::hasImage() const { return m_window && m_window->editingScreen().hasImage(); }

bool PigmoraMacAppController::hasAssociatedVideoAsset() const {
  if (!m_window) return false;
  const tk::ImagePtr picture = m_window->editingScreen().sourcePicture();
  return picture && VideoAsset::hasAssociatedVideoAsset(*picture);
}

bool PigmoraMacAppController::hasAssociatedLivePhoto() const {
  if (!m_window) return false;
  const tk::ImagePtr picture = m_window->editingScreen().sourcePicture();
  return picture && LivePhoto::hasAssociatedLivePhoto(*picture);
}

bool PigmoraMacAppController::editViewControllerCanImport() const {
  return m_window && !m_presenting && !m_cropBusy;
}

bool PigmoraMacAppController::isCommandEnabled(AppWindow::FileCommand command) const {
  if (!m_window) return false;
  const CommandRow* row = CommandTable::row(command);
  return row && row->identifier && CommandRules::menuItemEnabled(row->identifier, commandState());
}

void PigmoraMacAppController::revalidateMenuItems() {
  if (m_window) m_window->revalidateMenus();
}

void PigmoraMacAppController::clearProcessedFullSizedImage() {
  if (m_clearProcessed) m_clearProcessed();
}

// --- Menu commands ---

void PigmoraMacAppController::setMenuCommandHandler(MenuCommand command, MenuHandler handler) {
  const auto index = static_cast<std::size_t>(command);
  if (index >= kMenuCommandCount) {
    CLog::Format("PigmoraMacAppController: no menu command %zu", index);
    return;
  }
  m_menuHandlers[index] = std::move(handler);
  // What is carried out shows at once.
  revalidateMenuItems();
}

bool PigmoraMacAppController::hasOwnMenuCommand(MenuCommand command) const {
  switch (command) {
    case MenuCommand::EditUndo:
    case MenuCommand::EditRedo:
    case MenuCommand::EditReset:
    case MenuCommand::ViewZoomIn:
    case MenuCommand::ViewZoomOut:
    case MenuCommand::ViewZoomToFit:
    case MenuCommand::ViewZoomActualSize:
    case MenuCommand::ViewShowHideStyles:
    case MenuCommand::ViewShowHideAdjustments:
    case MenuCommand::ViewShowHideCompare:
    case MenuCommand::EditAddFavorite:
    case MenuCommand::EditRemoveFavorite:
    case MenuCommand::NewWindow: return true;
    default: return false;
  }
}

bool PigmoraMacAppController::runOwnMenuCommand(MenuCommand command) {
  switch (command) {
    case MenuCommand::EditUndo: m_states->popState(); return true;
    case MenuCommand::EditRedo: m_states->restorePoppedState(); return true;
    case MenuCommand::EditReset: editReset(); return true;
    case MenuCommand::ViewZoomIn: viewZoomIn(); return true;
    case MenuCommand::ViewZoomOut: viewZoomOut(); return true;
    case MenuCommand::ViewZoomToFit: viewZoomToFit(); return true;
    case MenuCommand::ViewZoomActualSize: viewZoomActualSize(); return true;
    case MenuCommand::ViewShowHideStyles: stylesSelected(); return true;
    case MenuCommand::ViewShowHideAdjustments: adjustmentsSelected(); return true;
    case MenuCommand::ViewShowHideCompare: viewShowHideCompare(); return true;
    case MenuCommand::NewWindow: newWindow(); return true;
    case MenuCommand::EditAddFavorite:
    case MenuCommand::EditRemoveFavorite: {
      // The side bar of the editing screen's edit type acts on its selected item.
      auto* favorites = m_window ? dynamic_cast<SelectionFavorites*>(m_window->currentSelectionList()) : nullptr;
      if (favorites == nullptr) return false;
      if (command == MenuCommand::EditAddFavorite) favorites->addSelectedFavorite();
      else favorites->removeSelectedFavorite();
      revalidateMenuItems();
      return true;
    }
    default: return false;
  }
}

bool PigmoraMacAppController::canImportFromClipboard() const {
  return editViewControllerCanImport() && static_cast<bool>(m_menuHandlers[static_cast<std::size_t>(MenuCommand::Paste)]);
}

bool PigmoraMacAppController::canExportToClipboard() const {
  return !m_presenting && hasImage() && static_cast<bool>(m_menuHandlers[static_cast<std::size_t>(MenuCommand::Copy)]);
}

bool PigmoraMacAppController::canPerformMenuCommand(MenuCommand command) const {
  const auto index = static_cast<std::size_t>(command);
  if (index >= kMenuCommandCount) return false;
  switch (command) {
    case MenuCommand::Paste: return canImportFromClipboard();
    case MenuCommand::Copy: return canExportToClipboard();
    case MenuCommand::EditUndo:
      if (!m_menuHandlers[index]) return !m_presenting && hasImage() && !m_states->empty();
      break;
    case MenuCommand::EditRedo:
      if (!m_menuHandlers[index]) return !m_presenting && hasImage() && m_states->poppedStateAvailable();
      break;
    case MenuCommand::EditReset:
      if (!m_menuHandlers[index]) return !m_presenting && hasImage();
      break;
    case MenuCommand::NewWindow:
      // With or without a picture.
      if (!m_menuHandlers[index]) return !m_presenting;
      break;
    default:
      if (!m_menuHandlers[index] && hasOwnMenuCommand(command)) return !m_presenting && hasImage();
      break;
  }
  return !m_presenting && static_cast<bool>(m_menuHandlers[index]);
}

bool PigmoraMacAppController::performMenuCommand(MenuCommand command) {
  const auto index = static_cast<std::size_t>(command);
  if (index >= kMenuCommandCount) {
    CLog::Format("PigmoraMacAppController: no menu command %zu", index);
    return false;
  }
  if (!m_menuHandlers[index] && !hasOwnMenuCommand(command)) {
    CLog::Format("PigmoraMacAppController: %s is not available yet", menuCommandName(command));
    return false;
  }
  if (!canPerformMenuCommand(command)) {
    CLog::Format("PigmoraMacAppController: %s cannot run now", menuCommandName(command));
    return false;
  }
  if (m_menuHandlers[index]) {
    // A copy: the handler may replace itself.
    const MenuHandler handler = m_menuHandlers[index];
    handler();
    return true;
  }
  return runOwnMenuCommand(command);
}

bool PigmoraMacAppController::newWindow() {
  const QString program = QCoreApplication::applicationFilePath();
  const QStringList arguments{QString::fromLatin1(LaunchOptions::kNewWindowOption)};
  QString error;
  bool started = false;
  if (m_processStarter) {
    started = m_processStarter(program, arguments, &error);
  } else {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    started = process.startDetached();
    if (!started) error = process.errorString();
  }
  if (!started) CLog::Format("%s", qUtf8Printable(error.isEmpty() ? QStringLiteral("the program could not be started") : error));
  return started;
}

void PigmoraMacAppController::editReset() {
  if (!hasImage()) {
    CLog::Line("PigmoraMacAppController: no picture to reset");
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  tk::AlertControllerPtr alert = tk::AlertController::make(kResetQuestion, std::string(), tk::AlertControllerStyle::Alert);
  tk::AlertActionPtr reset =
      tk::AlertAction::make(kResetTitle, tk::AlertActionStyle::Default, [this, alive](tk::AlertAction&) {
        if (alive.expired()) return;
        StateController& states = *m_states;
        // The state of a new project, taken when the question is answered.
        const State target = states.defaultState();
        states.pushStateWithStateBlock([&states, target] { states.restoreState(target); });
      });
  alert->addAction(reset);
  alert->addAction(tk::AlertAction::make(kCancelTitle, tk::AlertActionStyle::Cancel, [](tk::AlertAction&) {}));
  alert->setPreferredAction(reset);
  m_presenting = true;
  revalidateMenuItems();
  tk::AlertPresenter::shared().presentAlert(alert, [this, alive](tk::AlertAction* chosen) {
    if (alive.expired()) return;
    m_presenting = false;
    if (chosen) chosen->perform();
    revalidateMenuItems();
  });
}

// --- Adjustments ---

void PigmoraMacAppController::updateAdjustments() {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::async([this, alive] {
    if (alive.expired()) return;
    tk::NotificationCenter::defaultCenter().post(kAdjustmentValueChangedNotification, this);
  });
}

void PigmoraMacAppController::resetAdjustments(bool render) {
  if (!m_window) {
    CLog::Line("PigmoraMacAppController: no window whose adjustments to reset");
    return;
  }
  m_states->pushState();
  m_window->editingScreen().resetAdjustments();
  // Through the render queue and back: the new state is recorded after the render work the reset queued.
  std::weak_ptr<bool> alive = m_alive;
  auto& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  threading.executeBlock([this, alive, &threading] {
    threading.executeBlockOnMainThread([this, alive] {
      if (alive.expired()) return;
      tk::NotificationCenter::defaultCenter().post(kAdjustmentValueChangedNotification, this);
      m_states->pushState();
    });
  });
  if (render) m_window->editingScreen().redrawPainting();
}

// --- Closing ---

void PigmoraMacAppController::windowCloseRequested() {
  if (m_closeConfirmed) {
    finishClosing();
    return;
  }
  runCloseFlow();
}

void PigmoraMacAppController::applicationCloseRequested() {
  if (m_closeConfirmed) {
    finishClosing();
    return;
  }
  runCloseFlow();
}

bool PigmoraMacAppController::windowMayClose() {
  if (m_closeConfirmed) return true;
  if (!m_projects ||
      (!m_projects->busy() && !m_projects->currentProjectHasChanges() && !m_projects->hasUnsavedWork())) {
    m_closeConfirmed = true;
    return true;
  }
  runCloseFlow();
  return false;
}

void PigmoraMacAppController::runCloseFlow() {
  if (!m_projects) {
    finishClosing();
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  // As for quitting: the picture and its state stay, so that they are kept for the next start.
  m_projects->closeProject(true, [this, alive] {
    if (!alive.expired()) finishClosing();
  });
}

void PigmoraMacAppController::finishClosing() {
  m_closeConfirmed = true;
  if (DeskBridge::isLoaded()) {
    // The bridge closes the window through the window's own close request (which now agrees) and quits.
    DeskBridge::closeApplication();
    return;
  }
  // Closing the last window ends the program.
  if (m_window) m_window->closeWithoutAsking();
}

// --- The state at quit and start ---

bool PigmoraMacAppController::applicationWillTerminate() {
  if (!m_keeper) {
    CLog::Line("PigmoraMacAppController: no state keeper; the work is not kept");
    return false;
  }
  const tk::ImagePtr picture = m_window && hasImage() ? m_window->editingScreen().sourcePicture() : nullptr;
  return m_keeper->applicationWillTerminate(picture);
}

bool PigmoraMacAppController::restoreStateAtStart() {
  if (!m_keeper) {
    CLog::Line("PigmoraMacAppController: no state keeper; nothing is restored");
    return false;
  }
  return m_keeper->restoreAtStart();
}

// --- AppStateHost ---

AppStateHost::TopScreen PigmoraMacAppController::topScreen() const {
  // The editing screen is the window's one screen; without a picture there is nothing to come back to.
  return hasImage() ? TopScreen::Editing : TopScreen::Other;
}

std::optional<QVariantMap> PigmoraMacAppController::imageMetadata() const {
  if (!hasImage()) return std::nullopt;
  return m_window->editingScreen().imageMetadata();
}

tk::Size PigmoraMacAppController::fullSizedImageSize() const {
  if (!hasImage()) return tk::Size();
  const tk::ImagePtr picture = m_window->editingScreen().sourcePicture();
  return picture ? picture->size() : tk::Size();
}

EditType PigmoraMacAppController::editType() const {
  return m_window ? m_window->editingScreen().editType() : EditType::Brush;
}

void PigmoraMacAppController::setEditType(EditType editType) {
  if (!m_window) return;
  if (!isEditType(editType)) {
    CLog::Format("PigmoraMacAppController: no edit type %d", editTypeNumber(editType));
    return;
  }
  m_window->editingScreen().setEditType(editType);
}

std::optional<tk::Color> PigmoraMacAppController::signatureColor() const {
  if (!m_window) return std::nullopt;
  return m_window->editingScreen().signatureColor();
}

void PigmoraMacAppController::setSignatureColor(const tk::Color& color) {
  if (m_window) m_window->editingScreen().setSignatureColor(color);
  clearProcessedFullSizedImage();
}

std::string PigmoraMacAppController::imageName() const {
  return hasImage() ? m_window->editingScreen().imageName() : std::string();
}

std::string PigmoraMacAppController::projectPath() const {
  if (!m_projects || !m_projects->currentDocument() || m_projects->documentIsExample()) return {};
  return m_projects->currentDocument()->path();
}

bool PigmoraMacAppController::workIsUnchanged() const {
  if (!m_projects || !hasImage()) return false;
  return m_projects->currentDocument() ? !m_projects->currentProjectHasChanges() : !m_projects->hasUnsavedWork();
}

void PigmoraMacAppController::reopenProject(const std::string& path, std::function<void(bool opened)> done) {
  if (!m_projects) {
    CLog::Line("PigmoraMacAppController: no project commands to open the project again");
    if (done) done(false);
    return;
  }
  m_projects->loadProjectAtPath(path, std::move(done));
}

void PigmoraMacAppController::restoredWorkShown(bool unchanged) {
  if (m_projects) m_projects->takeRestoredWork(unchanged);
  revalidateMenuItems();
}

void PigmoraMacAppController::presentEditingScreen(const tk::ImagePtr& image, tk::Size imageSize, bool fromSnap,
                                                   const std::optional<QVariantMap>& metadata,
                                                   const std::string& imageName) {
  (void)imageSize;
  (void)fromSnap;
  if (!m_window || !image || image->isEmpty()) {
    CLog::Line("PigmoraMacAppController: no window or no picture to restore");
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  // The empty screen goes before the painting cover comes over the window.
  m_window->hideLoadPhotoViewAtOnce();
  m_window->editingScreen().clearAndSetFullSizeImage(image, imageName, metadata.value_or(QVariantMap()),
                                                     [this, alive] {
                                                       if (alive.expired()) return;
                                                       if (m_keeper) m_keeper->continueRestoreAndDrawView();
                                                     });
  showLoadPhotoViewController(false);
  revalidateMenuItems();
}

// --- Menu bar and toolbar ---

CommandState PigmoraMacAppController::commandState() const {
  CommandState state;
  if (!m_window) return state;
  state.signatureShowing = signatureViewShowing();
  state.cropShowing = cropViewShowing();
  state.cropBusy = m_cropBusy;
  state.presenting = m_presenting;
  state.picture = hasImage();
  state.pictureHasVideo = hasAssociatedVideoAsset();
  state.canImport = editViewControllerCanImport();
  state.document = m_projects && m_projects->currentDocument() != nullptr;
  state.projectHasChanges = state.picture && m_projects && m_projects->currentProjectHasChanges();
  state.windowHidden = m_window->windowHidden();
  // Another window of ours in front holds Close back; with none of ours active (the menu bar clicked
  // on a desktop that gives no window the focus) the main window is the one the menu serves.
  state.mainWindowActive =
      !DeskBridge::isLoaded() || DeskBridge::mainWindowIsActive() || QGuiApplication::focusWindow() == nullptr;
  if (ContentView* view = m_window->editingScreen().zoomableContentView()) {
    state.zoomable = true;
    state.relativeZoomScale = view->relativeZoomScale();
    state.absoluteZoomScale = view->absoluteZoomScale();
    state.actualSizeZoomScale = view->zoomToActualSizeZoomScale();
    state.zoomedToFit = view->zoomedToFit();
  }
  if (const auto* favorites = dynamic_cast<const SelectionFavorites*>(m_window->currentSelectionList())) {
    state.canAddFavorite = favorites->canAddSelectedFavorite();
    state.canRemoveFavorite = favorites->canRemoveSelectedFavorite();
  }
  state.undoAvailable = !m_states->empty();
  state.redoAvailable = m_states->poppedStateAvailable();
  // Asked of the session only for Reset (menuItemEnabled); a picture is taken as changed otherwise.
  state.atDefaultState = false;
  return state;
}

bool PigmoraMacAppController::menuItemEnabled(const std::string& identifier) const {
  if (!m_window) return false;
  CommandState state = commandState();
  if (identifier == MenuIdentifiers::kResetToDefault) {
    const std::optional<State>& initial = m_states->storedDefaultState();
    EditStateHost* host = m_states->host();
    // Asked on every change of the history: the present state is taken without waiting on the render queue.
    state.atDefaultState = initial && host && initial->isEqualToState(m_states->presentStateWithoutWaiting(), host);
  }
  if (!CommandRules::menuItemEnabled(identifier, state)) return false;
  // Import from Camera only with a camera to take the photo with (asked each time the menus are shown).
  if (identifier == MenuIdentifiers::kImportFromCamera && !DeviceUtility::hasCamera()) return false;
  // Something must carry the command out.
  return commandAvailable(identifier);
}

bool PigmoraMacAppController::commandCarriedOut(MenuCommand command) const {
  const auto index = static_cast<std::size_t>(command);
  return index < kMenuCommandCount && (hasOwnMenuCommand(command) || static_cast<bool>(m_menuHandlers[index]));
}

std::optional<MenuCommand> PigmoraMacAppController::commandForItem(const std::string& identifier) {
  // The toolbar says which menu entry an item sends (the export button shares); the entry its command.
  const char* sent = WindowToolbar::menuEntrySent(identifier);
  const MenuEntry* entry = sent ? MenuBarTable::entry(sent) : nullptr;
  return entry ? entry->command : std::nullopt;
}

bool PigmoraMacAppController::commandAvailable(const std::string& identifier) const {
  if (identifier == MenuIdentifiers::kImportItem) {
    for (const char* entry : WindowToolbar::menuEntries(identifier)) {
      if (commandAvailable(entry)) return true;
    }
    return false;
  }
  const std::optional<MenuCommand> command = commandForItem(identifier);
  return !command || commandCarriedOut(*command);
}

bool PigmoraMacAppController::toolbarItemEnabled(const std::string& identifier) const {
  if (!m_window) return false;
  for (const char* entry : WindowToolbar::menuEntries(MenuIdentifiers::kImportItem)) {
    if (identifier == entry) return menuItemEnabled(identifier);
  }
  return CommandRules::toolbarItemEnabled(identifier, commandState()) && commandAvailable(identifier);
}

MenuBarShape PigmoraMacAppController::menuBarShape() const {
  MenuBarShape shape;
  if (!m_window) return shape;
  // The menus of a picture with video serve a movie and a Live Photo with its movie alike (a Live Photo can
  // still be cropped and shipped: the commands' rules ask for a movie only).
  shape.pictureHasVideo = hasAssociatedVideoAsset() || hasAssociatedLivePhoto();
  shape.stylesShown = m_window->selectionColumnVisible();
  shape.adjustmentsShown =
      m_window->rightColumnVisible() && m_window->currentRightSideBar() == ShellScreens::RightSideBar::Adjustments;
  shape.compareShown = m_compareEnabled;
  return shape;
}

void PigmoraMacAppController::rebuildMenuItems() {
  if (m_window) m_window->rebuildMenus(menuBarShape());
}

void PigmoraMacAppController::updateToolbar() {
  if (!m_window) return;
  WindowToolbar* toolbar = m_window->toolbar();
  if (!toolbar) return;
  if (cropViewShowing() || signatureViewShowing()) {
    toolbar->setLayout(WindowToolbar::Layout::Done);
  } else if (hasImage()) {
    toolbar->setLayout(WindowToolbar::Layout::WithZoomItems);
  } else {
    toolbar->setLayout(WindowToolbar::Layout::Basic);
  }
  toolbar->setZoomPercent(zoomPercent());
  toolbar->setTitle(QString::fromStdString(currentTitle()));
  toolbar->revalidate();
}

int PigmoraMacAppController::zoomPercent() const {
  ContentView* view = m_window ? m_window->editingScreen().zoomableContentView() : nullptr;
  if (!view || !hasImage()) return 100;
  return static_cast<int>(std::lround(AppConstants::catalystContentViewScale() * view->absoluteZoomScale() * 100.0));
}

std::string PigmoraMacAppController::currentTitle() const {
  const bool document = m_projects && m_projects->currentDocument() != nullptr;
  if (!m_projects || (!document && !hasImage())) return kAppName;
  const std::string name = m_projects->currentProjectName();
  if (!document) return name;
  // An em dash between the name and the word.
  if (m_projects->loadingDocumentImage()) return name + " \u2014 " + MenuBarTable::translate("Loading").toStdString();
  if (m_projects->currentProjectHasChanges()) {
    return name + " \u2014 " + MenuBarTable::translate("Edited").toStdString();
  }
  return name;
}

void PigmoraMacAppController::itemSelected(const std::string& identifier) {
  using namespace MenuIdentifiers;
  static const std::pair<const char*, double> zoomLevels[] = {
      {kZoom25, 0.25}, {kZoom50, 0.5}, {kZoom75, 0.75}, {kZoom200, 2.0}};
  for (const auto& [name, zoom] : zoomLevels) {
    if (identifier == name) return setContentViewAbsoluteZoomScale(zoom, true);
  }
  static const std::pair<const char*, int> detailLevels[] = {
      {kFinestDetail, 5}, {kFinerDetail, 4}, {kFineDetail, 3}, {kMediumDetail, 2}, {kCoarseDetail, 1}};
  for (const auto& [name, level] : detailLevels) {
    if (identifier == name) return detailLevelSelected(level);
  }
  if (identifier == kZoom100 || identifier == kActualSize) return viewZoomActualSize();
  if (identifier == kZoomToFit) return viewZoomToFit();
  if (identifier == kZoomIn) return viewZoomIn();
  if (identifier == kZoomOut) return viewZoomOut();
  if (identifier == kStyleItem) return stylesSelected();
  if (identifier == kAdjustmentsItem) return adjustmentsSelected();
  if (identifier == kCropItem) return cropSelected();
  if (identifier == kSignatureItem) return signatureSelected();
  if (identifier == kDoneItem) return doneSelected();
  if (const std::optional<MenuCommand> command = commandForItem(identifier)) {
    performMenuCommand(*command);
    return;
  }
  CLog::Format("PigmoraMacAppController: nothing is chosen by \"%s\"", identifier.c_str());
}

// --- Window commands ---

bool PigmoraMacAppController::cropViewShowing() const {
  return m_window && m_window->rightColumnVisible() &&
         m_window->currentRightSideBar() == ShellScreens::RightSideBar::Crop;
}

bool PigmoraMacAppController::signatureViewShowing() const {
  return m_window && m_window->rightColumnVisible() &&
         m_window->currentRightSideBar() == ShellScreens::RightSideBar::Signature;
}

void PigmoraMacAppController::stylesSelected() {
  if (!m_window) return;
  m_window->setSelectionColumnVisible(!m_window->selectionColumnVisible());
  rebuildMenuItems();
  revalidateMenuItems();
}

void PigmoraMacAppController::adjustmentsSelected() {
  if (!m_window) return;
  using Bar = ShellScreens::RightSideBar;
  if (cropViewShowing() || signatureViewShowing()) {
    // The panel closes and the adjustments take its place.
    closePanel();
    m_window->showRightSideBar(Bar::Adjustments);
    m_window->setRightColumnVisible(true);
  } else if (m_window->rightColumnVisible()) {
    m_window->setRightColumnVisible(false);
  } else {
    m_window->showRightSideBar(Bar::Adjustments);
    m_window->setRightColumnVisible(true);
  }
  rebuildMenuItems();
  updateToolbar();
  revalidateMenuItems();
}

void PigmoraMacAppController::cropSelected() {
  // A second Crop while the crop screen is still opening or closing is dropped, not queued.
  if (!m_window || m_cropBusy) return;
  if (cropViewShowing()) {
    m_cropBusy = true;
    m_window->editingScreen().endCropScreen(true);
    closePanel();
    clearCropBusyAfter(kCropClosingBusyTime);
    return;
  }
  if (!CommandRules::toolbarItemEnabled(MenuIdentifiers::kCropItem, commandState())) {
    CLog::Line("PigmoraMacAppController: there is no picture to crop");
    return;
  }
  m_cropBusy = true;
  if (signatureViewShowing()) closePanel();
  openPanel(ShellScreens::RightSideBar::Crop);
  m_window->editingScreen().presentCropScreen();
  clearCropBusyAfter(kCropOpeningBusyTime);
}

void PigmoraMacAppController::clearBusyAfter(bool& busy, double delay) {
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(delay, [this, alive, &busy] {
    if (alive.expired()) return;
    busy = false;
    updateToolbar();
    revalidateMenuItems();
  });
}

void PigmoraMacAppController::clearCropBusyAfter(double delay) { clearBusyAfter(m_cropBusy, delay); }

void PigmoraMacAppController::cropFinished() {
  if (cropViewShowing()) closePanel();
}

void PigmoraMacAppController::signatureSelected() {
  if (!m_window) return;
  if (m_signatureBusy) {
    // The crop side bar still gives way; the command itself is dropped.
    if (cropViewShowing()) closePanel();
    return;
  }
  if (signatureViewShowing()) {
    m_signatureBusy = true;
    // Signing ends through the editor's Done, whose dismissal notification closes the panel; a screen
    // that is not signing (or has no editor) has the panel closed here.
    if (!m_window->editingScreen().endSignatureEditing() && signatureViewShowing()) closePanel();
    clearSignatureBusyAfter(kSignatureClosingBusyTime);
    return;
  }
  if (!hasImage()) {
    CLog::Line("PigmoraMacAppController: there is no picture to sign");
    return;
  }
  m_signatureBusy = true;
  if (cropViewShowing()) closePanel();
  openPanel(ShellScreens::RightSideBar::Signature);
  // The painting goes into signature mode while the panel shows: the signature is placed on it.
  m_editTypeBeforeSignature = editType();
  setEditType(EditType::Signature);
  signatureViewWillShow(true);
  // The handles around the placed signature come in once the panel is in place.
  m_window->editingScreen().setShowSignatureHandles(false, false);
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kSignatureHandlesDelay, [this, alive] {
    if (alive.expired() || !m_window || !signatureViewShowing()) return;
    m_window->editingScreen().setShowSignatureHandles(true, true);
  });
  clearSignatureBusyAfter(kSignatureOpeningBusyTime);
}

void PigmoraMacAppController::clearSignatureBusyAfter(double delay) { clearBusyAfter(m_signatureBusy, delay); }

void PigmoraMacAppController::signatureViewWillShow(bool showing) {
  if (!m_window) return;
  // The signature is drawn into the painting: what was kept may no longer be it.
  clearProcessedFullSizedImage();
  // While signing the painting stands on black, without the compare button and the zoom items (the
  // toolbar's Done layout).
  m_window->editingScreen().setGraphicsBackgroundColor(showing ? tk::Color::black() : graphicsBackgroundColor());
  if (showing) {
    showCompareView(false);
  } else {
    showCompareView(m_compareEnabled && hasImage() && !m_window->loadPhotoViewShowing());
  }
  updateToolbar();
}

void PigmoraMacAppController::signatureViewDismissed() {
  if (!m_window || !signatureViewShowing()) return;
  // The adjustments come back when they showed before signing; otherwise the right column closes.
  closePanel();
}

tk::Color PigmoraMacAppController::graphicsBackgroundColor() { return MacAppAppearance::defaultContentViewColor(); }

void PigmoraMacAppController::doneSelected() {
  if (cropViewShowing()) return cropSelected();
  if (signatureViewShowing()) signatureSelected();
}

void PigmoraMacAppController::openPanel(ShellScreens::RightSideBar panel) {
  m_panelAdjustmentsWereShowing =
      m_window->rightColumnVisible() && m_window->currentRightSideBar() == ShellScreens::RightSideBar::Adjustments;
  // The styles column steps aside for the panel and comes back with it only if it stepped aside.
  m_panelHidStyles = m_window->selectionColumnVisible();
  if (m_panelHidStyles) m_window->setSelectionColumnVisible(false);
  m_window->showRightSideBar(panel);
  m_window->setRightColumnVisible(true);
  rebuildMenuItems();
  updateToolbar();
  revalidateMenuItems();
}

void PigmoraMacAppController::closePanel() {
  // A crop screen still showing is cancelled; signing ends with the edit type it interrupted.
  if (cropViewShowing()) m_window->editingScreen().endCropScreen(false);
  const bool signing = signatureViewShowing();
  if (signing && editType() == EditType::Signature) setEditType(m_editTypeBeforeSignature);
  m_window->showRightSideBar(ShellScreens::RightSideBar::Adjustments);
  if (!m_panelAdjustmentsWereShowing) m_window->setRightColumnVisible(false);
  if (m_panelHidStyles) m_window->setSelectionColumnVisible(true);
  m_panelAdjustmentsWereShowing = false;
  m_panelHidStyles = false;
  if (signing) signatureViewWillShow(false);
  rebuildMenuItems();
  updateToolbar();
  revalidateMenuItems();
}

void PigmoraMacAppController::showCompareView(bool show) {
  m_window->setCompareButtonShowing(show);
  if (!show || m_renderActivityHooked || m_window->compareActivityView() == nullptr) return;
  // The button made, it doubles as the painting's render-activity indicator. A render that starts within
  // kHideActivityDelay of the last one's end keeps the indicator up without a flicker.
  m_renderActivityHooked = true;
  std::weak_ptr<bool> alive = m_alive;
  m_window->editingScreen().setRenderActivityHandlers(
      [this, alive] {
        if (alive.expired()) return;
        if (m_hideActivityEvent != 0) tk::MainQueue::cancel(m_hideActivityEvent);
        m_hideActivityEvent = 0;
        showActivityView();
      },
      [this, alive] {
        if (alive.expired()) return;
        if (m_hideActivityEvent != 0) tk::MainQueue::cancel(m_hideActivityEvent);
        m_hideActivityEvent = tk::MainQueue::after(kHideActivityDelay, [this, alive] {
          if (alive.expired()) return;
          m_hideActivityEvent = 0;
          hideActivityView();
        });
      });
}

void PigmoraMacAppController::showActivityView() {
  if (!m_window || m_window->compareActivityShowing() || m_window->editingScreen().playsMovie()) return;
  PigmoraHorizontalActivityView* ours = m_window->compareActivityView();
  if (ours == nullptr) return;
  // Another indicator made since (a full-screen wait, a movie's painting) has the stage.
  if (PigmoraHorizontalActivityView* shared = PigmoraHorizontalActivityView::sharedInstance(); shared && shared != ours)
    return;
  m_window->setCompareActivityShowing(true);
}

void PigmoraMacAppController::hideActivityView() {
  if (!m_window || !m_window->compareActivityShowing()) return;
  m_window->setCompareActivityShowing(false);
}

void PigmoraMacAppController::viewShowHideCompare() {
  if (!m_window) return;
  m_compareEnabled = !m_compareEnabled;
  showCompareView(m_compareEnabled && hasImage() && !m_window->loadPhotoViewShowing() &&
                                    !signatureViewShowing());
  rebuildMenuItems();
}

// --- Zoom and detail ---

void PigmoraMacAppController::setContentViewAbsoluteZoomScale(double displayedZoom, bool animated) {
  ContentView* view = m_window ? m_window->editingScreen().zoomableContentView() : nullptr;
  if (!view) {
    CLog::Line("PigmoraMacAppController: the editing screen has no zoomable view");
    return;
  }
  view->setAbsoluteZoomScale(displayedZoom / AppConstants::catalystContentViewScale(), animated);
}

void PigmoraMacAppController::setContentViewAbsoluteZoomScaleOffset(double step, bool animated) {
  ContentView* view = m_window ? m_window->editingScreen().zoomableContentView() : nullptr;
  if (!view) {
    CLog::Line("PigmoraMacAppController: the editing screen has no zoomable view");
    return;
  }
  view->setAbsoluteZoomScale(view->absoluteZoomScale() + step / AppConstants::catalystContentViewScale(), animated);
}

void PigmoraMacAppController::viewZoomIn() { setContentViewAbsoluteZoomScaleOffset(0.25, true); }

void PigmoraMacAppController::viewZoomOut() { setContentViewAbsoluteZoomScaleOffset(-0.25, true); }

void PigmoraMacAppController::viewZoomToFit() {
  ContentView* view = m_window ? m_window->editingScreen().zoomableContentView() : nullptr;
  if (!view) {
    CLog::Line("PigmoraMacAppController: the editing screen has no zoomable view");
    return;
  }
  view->setAbsoluteZoomScale(view->zoomToFitZoomScale(), true);
}

void PigmoraMacAppController::viewZoomActualSize() {
  ContentView* view = m_window ? m_window->editingScreen().zoomableContentView() : nullptr;
  if (!view) {
    CLog::Line("PigmoraMacAppController: the editing screen has no zoomable view");
    return;
  }
  CLog::Format("PigmoraMacAppController: %s", qUtf8Printable(MenuBarTable::translate(MenuIdentifiers::kActualSize)));
  view->setAbsoluteZoomScale(view->zoomToActualSizeZoomScale(), true);
}

void PigmoraMacAppController::detailLevelSelected(int level) {
  if (level < 1 || level > 5) {
    CLog::Format("PigmoraMacAppController: there is no detail level %d", level);
    return;
  }
  if (!m_window || !hasImage()) {
    CLog::Line("PigmoraMacAppController: no picture whose detail to change");
    return;
  }
  EditingScreen& screen = m_window->editingScreen();
  m_states->pushStateWithStateBlock([&screen, level] { screen.setDetailLevel(level - 1); });
  updateToolbar();
}

// --- Keys ---

bool PigmoraMacAppController::keyPressed(const std::string& key, bool pressed) {
  if (!m_window || !hasImage()) return false;
  if (key == KeyTable::kCompare) {
    if (signatureViewShowing()) return false;
    m_window->editingScreen().setShowOriginal(pressed);
    return true;
  }
  if (key == KeyTable::kPreviousItem || key == KeyTable::kNextItem) {
    if (!pressed) return true;
    if (signatureViewShowing()) return false;
    SelectionListStepping* list = m_window->currentSelectionList();
    if (!list) return false;
    const int target = SelectionListStepping::targetItem(
        list->steppingSelectedObject(), key == KeyTable::kNextItem, list->steppingItemCount(),
        [list](int item) { return list->steppingItemIsSeparator(item); });
    if (target >= 0) list->steppingSelectItem(target);
    return true;
  }
  EditingScreen& screen = m_window->editingScreen();
  if (key == KeyTable::kStopProcessing) {
    if (!pressed) return true;
    if (!screen.processesMovie()) return false;
    screen.cancelMovieProcessing();
    return true;
  }
  if (key == KeyTable::kPlayMovie) {
    if (!pressed) return true;
    if (!screen.holdsMovie() || screen.processesMovie() || signatureViewShowing()) return false;
    if (screen.playsMovie()) {
      screen.stopMovie();
    } else {
      screen.playMovie();
    }
    return true;
  }
  return false;
}

AppWindow::ContextMenu PigmoraMacAppController::contextMenuAt(const tk::Point& point) const {
  if (!m_window || signatureViewShowing() || cropViewShowing()) return AppWindow::ContextMenu::None;
  ContentView* view = m_window->editingScreen().zoomableContentView();
  if (hasImage() && view && view->scrollView()) {
    const tk::View& scroll = *view->scrollView();
    if (scroll.bounds().contains(scroll.convertPointFrom(point, nullptr))) return AppWindow::ContextMenu::Zoom;
  }
  return AppWindow::ContextMenu::Import;
}
