// The program: starts the Qt application with the toolkit on its event loop, launches the application
// delegate, sets up the window with its File menu commands, hands the window to the application controller
// and opens the file (picture or project) named on the command line, or else brings back the work kept at
// the last quit, then greets the user (the welcome screen, the what's-new sheet); a "dabwork:" link or a
// quick action of the desktop entry goes to the home screen's entries from outside. When the program
// already runs, a start with a file, a link or a quick action hands it to the running window and ends
// (InstanceHandOver); a start for a new window (--new-window, File > New Window) opens a window of its own. A start that goes on to the window removes what saves killed part way left in the
// folders where projects are kept (ProjectController::removeAbandonedSavesAtStart, on a worker thread).

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/editing/CameraImportCommand.h"
#include "app/sharing/WebEngineSetup.h"
#include "app/editing/CropView.h"
#include "app/editing/EditingHelp.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/HomeScreenWindowRoads.h"
#include "app/editing/MacSignatureViewController.h"
#include "app/editing/PhotoLibraryImportCommand.h"
#include "app/editing/PigmoraViewController.h"
#include "app/help/WhatsNewSheet.h"
#include "app/media/LivePhotoCropContext.h"
#include "app/shell/AppStateKeeper.h"
#include "app/shell/DialogFolders.h"
#include "app/shell/InstanceHandOver.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StateController.h"
#include "app/shell/UserGuide.h"
#include "app/shell/AboutBox.h"
#include "app/shell/WindowFileCommands.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/QVFileUtility.h"
#include "graphics/gl/CProgramCache.h"
#include "graphics/platform/ReleasedTextureMemory.h"
#include "platform/toolkit/presentation/QtFileDialogPresenter.h"
#include "platform/toolkit/services/Application.h"
#ifdef DABWORK_WITH_FAKE_CAMERA
#include "platform/camera/testsupport/FakeCaptureSession.h"
#endif

namespace {

QStringList argumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int index = 1; index < argc; ++index) arguments << QString::fromLocal8Bit(argv[index]);
  return arguments;
}

// The machine's camera; in a build with tests, DABWORK_FAKE_CAMERA=1 puts the fake camera in its place
// (frames drawn by the program), so the camera screen can be looked at on a machine without a camera.
CameraImportCommand::SessionFactory cameraSessionFactory() {
#ifdef DABWORK_WITH_FAKE_CAMERA
  if (qEnvironmentVariableIntValue("DABWORK_FAKE_CAMERA") == 1) {
    DeviceUtility::setCameraQuery([] { return true; });
    MacSignatureViewController::setCameraSessionFactory(
        [] { return std::make_shared<camera::testing::FakeCaptureSession>(); });
    return [] { return std::make_shared<camera::testing::FakeCaptureSession>(); };
  }
#endif
  return {};
}

// Usage and version are answered without a display; anything else goes on to the window.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
  const LaunchOptions early = LaunchOptions::parse(argumentsOf(argc, argv));
  if (early.showHelp) {
    std::fputs(qUtf8Printable(LaunchOptions::usage()), stdout);
    return 0;
  }
  if (early.showVersion) {
    std::printf("Dabwork %s\n", DABWORK_VERSION);
    return 0;
  }
  return std::nullopt;
}

// Says what of the command line is not taken; a start asked only for what is refused ends (nothing to
// open, and no second program over the kept work), and so does a start whose request the program already
// running takes in its window.
std::optional<int> endBeforeWindow(const LaunchOptions& options, const InstanceHandOver& handOver) {
  if (!options.ignored.isEmpty()) {
    std::fprintf(stderr, "Dabwork: ignoring %s\n", qUtf8Printable(options.ignored.join(' ')));
  }
  for (const QString& link : options.refused) {
    std::fprintf(stderr, "Dabwork: not opening %s: only dabwork: links and local files are opened\n", qUtf8Printable(link));
  }
  if (!options.refused.isEmpty() && !options.hasRequest()) return 2;
  if (!options.handsOverToRunningProgram()) return std::nullopt;
  QString why;
  switch (InstanceHandOver::handOver(handOver.socketPath(), options, 3000, &why)) {
    case InstanceHandOver::Result::Taken:
      return 0;
    case InstanceHandOver::Result::Refused:
      std::fprintf(stderr, "Dabwork: the running Dabwork did not take the request: %s\n", qUtf8Printable(why));
      return 1;
    case InstanceHandOver::Result::NoneRunning:
      break;
  }
  return std::nullopt;
}

// The home screen, which the window shows before a picture arrives, takes the window's roads: its album
// and camera buttons run the two imports, its settings button the settings sheet, and a photo library
// painting of ours that it asked about goes to the share screen or on without a second question. The
// application's life cycle reaches it too: location updating follows the window's activity, the camera
// button the cameras connected, and the settings are kept when the program hides. Its entries from outside
// (quick actions, links and files handed over by later starts) run over the same roads; the clean-up takes
// its panels away as well. The album's items can be previewed (a press held still, or Space) over the
// editing column, where the home screen and the album show.
void connectHomeScreen(PigmoraViewController& home, PigmoraAppDelegate& delegate, PigmoraMacAppController& controller,
                       WindowFileCommands& fileCommands, PhotoLibraryImportCommand& photoLibraryImport,
                       CameraImportCommand& cameraImport, QApplication& application) {
  home.setPhotoLibraryImport(&photoLibraryImport);
  home.setCameraImport(&cameraImport);
  home.setSettingsPresenter([&delegate] { delegate.window()->showSettingsSheet(); });
  home.setShareHandler(
      [&fileCommands](const tk::ImagePtr& image) { return fileCommands.shareCommands().presentShipWithImage(image); });
  controller.setOwnPaintingAnsweredRule([&home](const tk::ImagePtr& image) { return home.ownPaintingAnswered(image); });
  QObject::connect(&application, &QGuiApplication::applicationStateChanged, [&home](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
      home.applicationDidBecomeActive();
    } else if (state == Qt::ApplicationInactive) {
      home.applicationWillResignActive();
    } else {
      home.applicationDidEnterBackground();
    }
  });
  HomeScreenEntries::Roads roads = HomeScreenWindowRoads::make(*delegate.window(), photoLibraryImport, cameraImport);
  roads.album = [&home] { home.albumButtonTouched(); };
  roads.camera = [&home] { home.cameraButtonTouched(); };
  roads.cleanUp = [&home, &delegate, windowCleanUp = std::move(roads.cleanUp)] {
    home.dismissPanels();
    delegate.window()->settingsSheet().dismissWithoutSaving();
    if (windowCleanUp) windowCleanUp();
  };
  home.setEntryRoads(std::move(roads));
  home.enablePreviewing(true);
}

// A link or a quick action, from the command line or handed over by a later start, goes to the home
// screen's entries; false, with why, when a link is not taken or would do nothing.
bool takeLinkAndShortcut(PigmoraViewController& home, const LaunchOptions& request, QString& why) {
  bool taken = true;
  if (!request.urlToOpen.isEmpty()) {
    const QUrl url(request.urlToOpen);
    why = home.idleLinkReason(url);
    if (why.isEmpty() && !home.openURL(url)) why = QStringLiteral("it names no picture Dabwork can read");
    taken = why.isEmpty();
    if (!taken) why = QStringLiteral("cannot open %1: %2").arg(request.urlToOpen, why);
  }
  if (!request.shortcut.isEmpty()) home.performActionForShortcutItem(request.shortcut.toStdString(), {});
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> answered = answerWithoutWindow(argc, argv)) return *answered;

  // Released textures' storage stays with the process for the next picture's textures.
  QV::Graphics::KeepReleasedTextureMemory();
  prepareWebEngineBeforeApplication();
  QApplication::setApplicationName("Dabwork");
  QApplication::setOrganizationName("Dabwork");
  QApplication::setApplicationVersion(DABWORK_VERSION);
  QApplication::setDesktopFileName("dabwork");
  QApplication application(argc, argv);
  tk::Application::shared().attachToQt();
  // This instance's temporary folder; what instances that ended without tidying up left there goes first.
  QV::Foundation::QVFileUtility::temporaryDirectory();
  // Compiled painting programs are kept between runs in the user's cache folder.
  QV::Graphics::CProgramCache::Folder(
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString() + "/programs");
  // The icon installed with the program (share/icons), where the desktop's theme has it.
  QApplication::setWindowIcon(QIcon::fromTheme("dabwork"));

  // Qt has taken its own options out by now.
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const LaunchOptions options = LaunchOptions::parse(arguments);
  InstanceHandOver handOver;
  if (const std::optional<int> ended = endBeforeWindow(options, handOver)) return *ended;

  // A Live Photo edit crops its still and every movie frame the way the crop tools crop a picture.
  LivePhotoCropContext::setCropRoutine(&CropView::croppedAndRotatedImageForImage);

  const auto screens = std::make_shared<EditingShellScreens>();
  PigmoraAppDelegate delegate(screens);
  delegate.didFinishLaunching();
  // The file dialogs start where the user last was, one place for each kind of file.
  tk::FileDialogPresenter::setShared(std::make_shared<RememberingFileDialogPresenter>(
      std::make_shared<tk::QtFileDialogPresenter>(), PigmoraAppSettings::sharedInstance().filePath()));
  // What saves killed part way left beside projects goes from the folders where projects are kept.
  ProjectController::removeAbandonedSavesAtStart(PigmoraAppSettings::sharedInstance().filePath());
  delegate.connectScene();
  // The File menu's project, export and paste commands; a project named on the command line opens here.
  WindowFileCommands fileCommands(*delegate.window(), StateController::sharedInstance());
  delegate.setProjectOpener([&fileCommands](const QString& path) { return fileCommands.openProjectFile(path); });
  // The controller answers for the window from here on: its reactions, its menus' enabling, closing and
  // quitting through the project's close flow, and the work kept from one run to the next.
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*delegate.window());
  controller.setProjectController(&fileCommands.projects());
  controller.setStateKeeper(&AppStateKeeper::sharedInstance());
  // The menu commands the delegate hands on: the window's File commands run as their entries do, and
  // Import from File asks for a photo as Open Photo does; Import from Photo Library shows the user's
  // library over the editing screen.
  fileCommands.handOnTo(controller);
  controller.setMenuCommandHandler(MenuCommand::ImportFromFile, [&delegate] { delegate.openPhoto(); });
  PhotoLibraryImportCommand photoLibraryImport(*delegate.window());
  photoLibraryImport.handOnTo(controller);
  // Import from Camera shows the camera screen over the editing screen and paints the photo taken.
  CameraImportCommand cameraImport(*delegate.window(), cameraSessionFactory());
  cameraImport.handOnTo(controller);
  // Help > Dabwork Help shows the help cards of the screen in view.
  EditingHelpCommand help(*delegate.window());
  help.handOnTo(controller);
  // Help > Support opens the user guide installed with the program.
  SupportCommand support;
  support.handOnTo(controller);
  AboutCommand about;
  about.handOnTo(controller);
  PigmoraViewController& home = *screens->homeScreen();
  connectHomeScreen(home, delegate, controller, fileCommands, photoLibraryImport, cameraImport, application);
  QObject::connect(&application, &QCoreApplication::aboutToQuit, [&controller] { controller.applicationWillTerminate(); });
  handOver.listen([&delegate, &home](const LaunchOptions& request, QString& why) {
    // A file handed over opens as one named at start (pictures, movies, projects, with their errors),
    // once the window is back to its clean state.
    if (!request.fileToOpen.isEmpty()) {
      home.dismissApplicationControllersAndExecuteBlock([&delegate, file = request.fileToOpen] { delegate.openFile(file); });
    }
    const bool taken = takeLinkAndShortcut(home, request, why);
    MainWindow& window = *delegate.window();
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
    return taken;
  });
  if (!options.fileToOpen.isEmpty()) {
    // A file opened at launch is what the user came for: no welcome screen over it, and a picture goes
    // straight to its painting without the home screen first.
    controller.setShouldDismissSplash(true);
    delegate.openFileAtStart(options.fileToOpen);
  } else if (options.restoresKeptWork()) {
    controller.restoreStateAtStart();
  }
  // The start-up screens: the welcome screen on the first start, else this version's news when they are
  // due and the welcome screen when the user asked for it at every start.
  WhatsNewSheet whatsNew;
  controller.setWhatsNewSheetSource(&whatsNew);
  controller.scheduleStartUpScreens();
  if (QString why; !takeLinkAndShortcut(home, options, why)) std::fprintf(stderr, "Dabwork: %s\n", qUtf8Printable(why));
  // The desktop has no intro: the entries run from the first turn of the event loop on.
  home.transitionForIntroWillFinish();
  const int status = application.exec();
  // The imports go before the home screen: it lets go of them first.
  home.setPhotoLibraryImport(nullptr);
  home.setCameraImport(nullptr);
  return status;
}
