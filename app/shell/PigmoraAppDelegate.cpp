#include "app/shell/PigmoraAppDelegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include "app/media/ColorAnalyzer.h"
#include "app/media/MediaImageMetadataProvider.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ShellServices.h"
#include "app/shell/UsageAnalytics.h"
#include "app/shell/WindowSizeRules.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/SoundUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

using QV::Foundation::CLog;

namespace {

bool g_sceneSetUp = false;

}  // namespace

const std::vector<std::string>& PigmoraAppDelegate::openPhotoTypes() {
  static const std::vector<std::string> types{"jpg", "jpeg", "png", "tif",  "tiff", "heic", "heif", "dng",
                                              "cr2", "cr3",  "nef", "arw",  "orf",  "rw2",  "raf",  "pef",
                                              "srw", "mov",  "qt",  "mp4",  "m4v",  "avi",  "mkv",  "webm"};
  return types;
}

PigmoraAppDelegate::OpenAction PigmoraAppDelegate::openActionFor(OpenFileKind kind, bool hasProjectOpener) {
  switch (kind) {
    case OpenFileKind::Picture:
    case OpenFileKind::Movie: return OpenAction::ReadPicture;
    case OpenFileKind::Project: return hasProjectOpener ? OpenAction::OpenProject : OpenAction::ProjectsNotAvailable;
    case OpenFileKind::Missing: return OpenAction::ReportMissing;
    case OpenFileKind::Unsupported: return OpenAction::ReportUnsupported;
  }
  return OpenAction::ReportUnsupported;
}

PigmoraAppDelegate::PigmoraAppDelegate(std::shared_ptr<ShellScreens> screens)
    : m_screens(screens ? std::move(screens) : ShellScreens::makeDefault()) {}

PigmoraAppDelegate::~PigmoraAppDelegate() {
  *m_alive = false;
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  if (m_registeredWithBridge) DeskBridge::setMainWindow(nullptr);
}

std::string PigmoraAppDelegate::resourceDirectory() {
  const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
  if (QFileInfo(installed + QStringLiteral("/textures")).isDir()) return installed.toStdString();
  return DABWORK_BUILD_RESOURCE_DIR;
}

bool PigmoraAppDelegate::didFinishLaunching() {
  if (m_launched) return true;
  m_launched = true;
  // The lower subsystems ask the desktop bridge and the settings through interfaces of their own.
  ShellServices::installShared();
  // No token is built in: the client stays off and nothing leaves the machine.
  UsageAnalytics::sharedInstance().start(std::string(), true);
  AppAppearance::setDefaultAppearance();
  // Error alerts put the reason on a line of its own below what failed.
  if (ErrorUtility::errorDelimiter().empty()) ErrorUtility::setErrorDelimiter("\n");
  PigmoraAppSettings::sharedInstance().loadSettings();
  // The generated textures and sounds: beside an installed program, else in the build folder.
  const std::string resources = resourceDirectory();
  BundleImageResourceLoader::Install(resources);
  // The media layer's colour analysis tints the interface; its metadata filler serves the album saver.
  ColorAnalyzer::registerWithAppearance();
  MediaImageMetadataProvider::registerShared();
  SoundUtility::setSoundDirectory(resources + "/sounds");
  auto& center = tk::NotificationCenter::defaultCenter();
  center.addObserver(AppAppearance::kColorAnalysisWillChangeNotification, nullptr, [](const tk::Notification&) {},
                     this);
  // The alerts follow the colours of the current picture; the screens read the appearance when they draw.
  center.addObserver(AppAppearance::kColorAnalysisChangedNotification, nullptr,
                     [](const tk::Notification&) { tintAlerts(); }, this);
  return true;
}

MainWindow* PigmoraAppDelegate::initializeWindow() {
  if (!m_window) {
    m_window = std::make_unique<MainWindow>(m_screens);
    m_window->setOpenPhotoHandler([this] { openPhoto(); });
  }
  return m_window.get();
}

bool PigmoraAppDelegate::isSceneSetUp() { return g_sceneSetUp; }

void PigmoraAppDelegate::resetSceneSetUpForTesting() { g_sceneSetUp = false; }

bool PigmoraAppDelegate::connectScene() {
  if (g_sceneSetUp) return false;
  MainWindow* window = initializeWindow();
  window->winId();  // the native window, so that the bridge can follow its screen
  DeskBridge::setMainWindow(window->windowHandle());
  m_registeredWithBridge = true;
  const QScreen* screen = window->screen();
  return connectScene(DeskBridge::mainWindowScreenSize().height(), screen ? screen->availableGeometry() : QRect());
}

bool PigmoraAppDelegate::connectScene(double screenHeight) { return connectScene(screenHeight, QRect()); }

QMargins PigmoraAppDelegate::frameAllowance(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                       frame.bottom() - inner.bottom());
  if (!known.isNull()) return known;
  // Not decorated yet: a title bar's worth where the desktop decorates windows.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
    return QMargins(0, kTitleBarAllowance, 0, 0);
  }
  return {};
}

bool PigmoraAppDelegate::connectScene(double screenHeight, const QRect& available) {
  if (g_sceneSetUp) return false;
  g_sceneSetUp = true;
  MainWindow* window = initializeWindow();
  // Shown first, so that a desktop that reports the frame at once has reported it.
  window->show();
  // The room the window has on its screen: the available area less the window's frame.
  const QMargins frame = frameAllowance(*window);
  const bool fitting = available.isValid();
  const tk::Rect area = fitting ? tk::Rect(available.x(), available.y(), available.width(), available.height()) : tk::Rect();
  const tk::Size room = fitting ? tk::Size(available.width() - frame.left() - frame.right(),
                                           available.height() - frame.top() - frame.bottom())
                                : WindowSizeRules::kUnlimitedRoom;
  const tk::Size minimum = WindowSizeRules::fittedSize(WindowSizeRules::minimumSize(screenHeight), room);
  window->setMinimumSize(minimum);
  window->resize(std::max(window->width(), static_cast<int>(std::lround(minimum.width))),
                 std::max(window->height(), static_cast<int>(std::lround(minimum.height))));

  const QScreen* screen = window->screen();
  const QRect screenBounds = screen ? screen->geometry() : QRect();
  const QRect space = screen ? screen->availableGeometry() : QRect();
  CLog::Format("Window screen bounds: {%d, %d, %d, %d}", screenBounds.x(), screenBounds.y(), screenBounds.width(),
               screenBounds.height());
  CLog::Format("Window screen space: {%d, %d, %d, %d}", space.x(), space.y(), space.width(), space.height());
  const tk::Size maximum = window->maximumSize();
  CLog::Format("Window maximum size: {%g, %g}", maximum.width, maximum.height);

  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  // The frame of a window of the size at the client origin (frame and area in the screen's pixels).
  const auto framed = [&frame](const QPoint& origin, const QSize& size) {
    return tk::Rect(origin.x() - frame.left(), origin.y() - frame.top(), size.width() + frame.left() + frame.right(),
                    size.height() + frame.top() + frame.bottom());
  };
  const auto place = [window, &frame](const tk::Rect& placed) {
    window->setGeometry(static_cast<int>(std::lround(placed.origin.x)) + frame.left(),
                        static_cast<int>(std::lround(placed.origin.y)) + frame.top(),
                        static_cast<int>(std::lround(placed.size.width)) - frame.left() - frame.right(),
                        static_cast<int>(std::lround(placed.size.height)) - frame.top() - frame.bottom());
  };
  if (settings.firstLaunch()) {
    settings.setFirstLaunch(false);
    settings.saveSettings();
    WindowSizeRules::holdFirstLaunchSize(*window, screenHeight, room);
    const tk::Size size = WindowSizeRules::fittedSize(WindowSizeRules::firstLaunchSize(minimum, screenHeight), room);
    window->resize(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    if (fitting) place(WindowSizeRules::centredFrame(framed(window->geometry().topLeft(), window->size()).size, area));
  } else {
    // A desktop program reopens where the user left its window.
    window->restoreSavedGeometry();
  }
  if (fitting) {
    // Whatever it opened at, the window lies inside the screen's available area.
    const tk::Rect current = framed(window->geometry().topLeft(), window->size());
    const tk::Rect inside = WindowSizeRules::fittedFrame(current, area);
    if (!(inside == current)) place(inside);
  }
  // While the user chooses a photo, the painting gets ready for it.
  window->editingScreen().preparePainting();
  return true;
}

void PigmoraAppDelegate::tintAlerts() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    CLog::Line("PigmoraAppDelegate: no widgets application; the alerts keep their colours");
    return;
  }
  // The palette of the message-box class reaches every alert shown later and its buttons.
  QPalette palette = QApplication::palette("QMessageBox");
  palette.setColor(QPalette::Highlight, AppAppearance::defaultHighlightColor().toQt());
  QApplication::setPalette(palette, "QMessageBox");
}

bool PigmoraAppDelegate::performMenuCommand(MenuCommand command) {
  PigmoraMacAppController* controller = PigmoraMacAppController::sharedInstance();
  if (!controller) {
    CLog::Format("PigmoraAppDelegate: no application controller for %s", menuCommandName(command));
    return false;
  }
  return controller->performMenuCommand(command);
}

bool PigmoraAppDelegate::canPerformMenuCommand(MenuCommand command) const {
  const PigmoraMacAppController* controller = PigmoraMacAppController::sharedInstance();
  if (!controller) return false;
  switch (command) {
    case MenuCommand::Paste: return controller->canImportFromClipboard();
    case MenuCommand::Copy: return controller->canExportToClipboard();
    default: return controller->canPerformMenuCommand(command);
  }
}

void PigmoraAppDelegate::openPhoto() {
  tk::FileDialogPresenter::OpenRequest request;
  request.types = openPhotoTypes();
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().openFiles(request, [this, alive](const std::vector<std::string>& paths) {
    if (alive.expired() || paths.empty()) return;
    openFile(QString::fromStdString(paths.front()));
  });
}

void PigmoraAppDelegate::openFile(const QString& path) {
  initializeWindow();
  const OpenFileKind kind = PictureFileOpener::kindOfFile(path);
  switch (openActionFor(kind, static_cast<bool>(m_projectOpener))) {
    case OpenAction::ReadPicture: {
      std::weak_ptr<bool> alive = m_alive;
      // A picture that takes a while to read shows that it is being opened, and may be given up.
      auto opening = std::make_shared<Opening>();
      const std::string name = QFileInfo(path).fileName().toStdString();
      tk::MainQueue::after(kOpeningProgressDelay, [this, alive, opening, path, name] {
        if (alive.expired() || opening->done) return;
        opening->progress = tk::AlertController::make(kOpeningTitle, "Reading \u201C" + name + "\u201D.");
        opening->progress->addAction(
            tk::AlertAction::make(kOpeningCancelTitle, tk::AlertActionStyle::Cancel, [this, alive, opening, path](tk::AlertAction&) {
              if (alive.expired() || opening->done) return;
              opening->done = true;
              opening->progress = nullptr;  // already taken away by the presenter
              CLog::Format("PigmoraAppDelegate: opening %s was cancelled", qUtf8Printable(path));
              finishOpening(path, false);
            }));
        tk::AlertPresenter::shared().presentAlert(opening->progress, [](tk::AlertAction* chosen) {
          if (chosen) chosen->perform();
        });
      });
      PictureFileOpener::readPictureAsync(path, [this, alive, path, opening](OpenedPicture picture) {
        if (alive.expired() || !m_window || opening->done) return;
        opening->done = true;
        if (opening->progress) tk::AlertPresenter::shared().dismissAlert(*opening->progress);
        opening->progress = nullptr;
        if (!picture.ok()) {
          showOpenError(*picture.error, path);
          return;
        }
        m_window->setPicture(picture.image, picture.name);
        finishOpening(path, true);
      });
      return;
    }
    case OpenAction::OpenProject:
      finishOpening(path, m_projectOpener(path));
      return;
    case OpenAction::ProjectsNotAvailable:
      showOpenError(PictureFileOpener::openError(path, PictureFileOpener::kUnsupportedFile,
                                                 "Opening projects is not available yet."),
                    path);
      return;
    case OpenAction::ReportMissing:
      showOpenError(PictureFileOpener::openError(path, PictureFileOpener::kMissingFile, "There is no such file."),
                    path);
      return;
    case OpenAction::ReportUnsupported:
      showOpenError(PictureFileOpener::openError(path, PictureFileOpener::kUnsupportedFile,
                                                 "It is not a picture that Dabwork can read."),
                    path);
      return;
  }
}

void PigmoraAppDelegate::openFileAtStart(const QString& path) {
  initializeWindow();
  const OpenAction action = openActionFor(PictureFileOpener::kindOfFile(path), static_cast<bool>(m_projectOpener));
  if (action == OpenAction::ReadPicture && !m_window->editingScreen().hasImage()) {
    // The window has not been drawn yet: without the load-photo view it shows the empty screen until the
    // picture's painting cover comes over it.
    m_startPicture = path;
    m_window->hideLoadPhotoViewAtOnce();
  }
  openFile(path);
}

void PigmoraAppDelegate::showOpenError(const AppError& error, const QString& path) {
  CLog::Format("PigmoraAppDelegate: %s %s", error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
  ErrorUtility::sharedInstance().showAlertForError(&error, kOpenErrorTitle);
  finishOpening(path, false);
}

void PigmoraAppDelegate::finishOpening(const QString& path, bool opened) {
  if (!m_startPicture.isEmpty() && path == m_startPicture) {
    m_startPicture.clear();
    // Nothing to paint after all: the home screen the start passed by.
    if (!opened && m_window && !m_window->editingScreen().hasImage()) m_window->setLoadPhotoViewShowing(true);
  }
  if (m_openFinished) m_openFinished(path, opened);
}
