#include "app/shell/PigmoraMacAppController.h"

#include <any>

#include "app/media/VideoAsset.h"
#include "app/shell/AppStateKeeper.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StateController.h"
#include "app/utilities/LocationUtility.h"
#include "foundation/CLog.h"
#include "graphics/CommonRenderThreading.h"
#include "platform/toolkit/AlertController.h"
#include "platform/toolkit/AlertPresenter.h"
#include "platform/toolkit/MainQueue.h"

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
         ". You can continue to apply effects over the existing painting.";
}

PigmoraMacAppController::PigmoraMacAppController() : m_states(&StateController::sharedInstance()) {}

PigmoraMacAppController::~PigmoraMacAppController() {
  *m_alive = false;
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  if (m_keeper && m_keeper->host() == this) m_keeper->setHost(nullptr);
  if (m_window) {
    DeskBridge::setWindowCloseBlock({});
    DeskBridge::setApplicationCloseBlock({});
    m_window->setCloseRequestHandler({});
    m_window->setCommandValidator({});
    m_states->setStateChanged({});
  }
  if (g_shared == this) g_shared = nullptr;
}

PigmoraMacAppController* PigmoraMacAppController::sharedInstance() { return g_shared; }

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
  // Editing screens that do not announce their appearance still get the close handlers.
  installCloseHandlers();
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
  // Every change of the undo stacks validates the menus again and has the side bar show the values.
  m_states->setStateChanged([this] {
    revalidateMenuItems();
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
  observe(kContentViewZoomNotification, nothing);  // no zoom items in the window yet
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
  observe(kSignatureDismissedNotification, nothing);
  observe(kViewControllerDocumentNotification, nothing);  // projects arrive through the delegate's openFile
  observe(kAppDelegateKeyboardNotification, nothing);
}

// --- Reactions ---

void PigmoraMacAppController::editViewControllerDidAppear() { installCloseHandlers(); }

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
  if (hasImage() && m_window->loadPhotoViewShowing()) showLoadPhotoViewController(false);
  // The window may have hidden the load-photo view itself; the side columns follow the picture anyway.
  if (hasImage() && !m_window->sideColumnsVisible()) m_window->setSideColumnsVisible(true);
  revalidateMenuItems();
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
  if (m_projects && m_projects->loadingDocumentImage()) {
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

void PigmoraMacAppController::editViewControllerTypeChanged() { revalidateMenuItems(); }

void PigmoraMacAppController::editViewControllerAdjustmentTypeChanged() { revalidateMenuItems(); }

void PigmoraMacAppController::applySettings(const std::string& key) {
  (void)key;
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
}

// --- Questions ---

bool PigmoraMacAppController::hasImage() const { return m_window && m_window->editingScreen().hasImage(); }

bool PigmoraMacAppController::hasAssociatedVideoAsset() const {
  if (!m_window) return false;
  const tk::ImagePtr picture = m_window->editingScreen().sourcePicture();
  return picture && VideoAsset::hasAssociatedVideoAsset(*picture);
}

bool PigmoraMacAppController::editViewControllerCanImport() const { return m_window && !m_presenting; }

bool PigmoraMacAppController::isCommandEnabled(AppWindow::FileCommand command) const {
  if (!m_window || m_presenting) return false;
  using Command = AppWindow::FileCommand;
  const bool picture = hasImage();
  const bool document = m_projects && m_projects->currentDocument() != nullptr;
  auto changes = [&] { return picture && m_projects && m_projects->currentProjectHasChanges(); };
  switch (command) {
    case Command::NewProject: return picture || m_window->windowHidden();
    case Command::OpenProject:
    case Command::Paste: return editViewControllerCanImport();
    // A picture never saved can always be saved.
    case Command::SaveProject: return picture && (!document || changes());
    case Command::SaveProjectAs: return picture;
    case Command::RevertProject: return picture && changes();
    case Command::ExportJPEG:
    case Command::ExportPNG:
    case Command::ExportTIFF: return picture;
    case Command::CloseProject: return !m_window->windowHidden();
  }
  return false;
}

void PigmoraMacAppController::revalidateMenuItems() {
  if (m_window) m_window->revalidateMenus();
}

// --- Menu commands ---

void PigmoraMacAppController::setMenuCommandHandler(MenuCommand command, MenuHandler handler) {
  const auto index = static_cast<std::size_t>(command);
  if (index >= kMenuCommandCount) {
    CLog::Format("PigmoraMacAppController: no menu command %zu", index);
    return;
  }
  m_menuHandlers[index] = std::move(handler);
}

bool PigmoraMacAppController::hasOwnMenuCommand(MenuCommand command) const {
  switch (command) {
    case MenuCommand::EditUndo:
    case MenuCommand::EditRedo:
    case MenuCommand::EditReset: return true;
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
    default: break;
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
  switch (command) {
    case MenuCommand::EditUndo: m_states->popState(); break;
    case MenuCommand::EditRedo: m_states->restorePoppedState(); break;
    case MenuCommand::EditReset: editReset(); break;
    default: break;
  }
  return true;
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
        states.pushStateWithStateBlock([&states, &target] {
          target.restore(states.host(), true, states.ignoreRestoreOfDetailLevel(), [&states] { states.stateWasRestored(); });
        });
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
  if (!m_projects || (!m_projects->currentProjectHasChanges() && !m_projects->hasUnsavedWork())) {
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

int PigmoraMacAppController::editType() const { return m_window ? m_window->editingScreen().editType() : 0; }

void PigmoraMacAppController::setEditType(int editType) {
  if (!m_window) return;
  if (editType < 0 || editType > 4) {
    CLog::Format("PigmoraMacAppController: no edit type %d", editType);
    return;
  }
  m_window->editingScreen().setEditType(editType);
}

void PigmoraMacAppController::presentEditingScreen(const tk::ImagePtr& image, tk::Size imageSize, bool fromSnap,
                                                   const std::optional<QVariantMap>& metadata) {
  (void)imageSize;
  (void)fromSnap;
  if (!m_window || !image || image->isEmpty()) {
    CLog::Line("PigmoraMacAppController: no window or no picture to restore");
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  m_window->editingScreen().clearAndSetFullSizeImage(image, std::string(), metadata.value_or(QVariantMap()),
                                                     [this, alive] {
                                                       if (alive.expired()) return;
                                                       if (m_keeper) m_keeper->continueRestoreAndDrawView();
                                                     });
  showLoadPhotoViewController(false);
  revalidateMenuItems();
}
