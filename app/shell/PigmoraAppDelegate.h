#pragma once

// The application's start-up: it configures the process once at launch, builds the desktop window, sets
// the window's size limits from the screen it opens on, opens the file named at start, and turns the key
// presses that no screen took into the keyboard notification. Main thread.
//
// Launch (didFinishLaunching), in order: the usage-analytics client is started without a token, so it
// stays off; the default appearance is installed; the settings are loaded; the colour-analysis
// notifications are observed. No window and no graphics are made there.
//
// The first window's set-up (connectScene) runs once per process: the window is built and registered
// with the desktop bridge, its minimum size is chosen from the height of its own screen
// (WindowSizeRules), it is shown, and on the very first launch (the setting firstLaunch) it is held at
// the first-launch size for a second and the setting is cleared and saved. A second call does nothing.
//
// Opening a file (openFile): a picture is read on a worker thread and shown; a project package goes to
// the project opener (none yet: the window says that opening projects is not available yet); a missing
// or unreadable file shows an error alert and the window stays as it was. A picture named at start
// (openFileAtStart) is read without the home screen showing first.
//
// When the colour analysis of a new picture is in (ColorAnalysisChanged), the alerts take its highlight
// colour (tintAlerts): every message box shown from then on uses it for its highlight.
//
// Menu commands (performMenuCommand) go on, unchanged, to the application controller; Help can always
// be shown, Paste and Copy are possible when the controller can take from (give to) the clipboard, and
// every other command when the controller can carry it out now. Without a controller nothing runs.

#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

#include "app/shell/MenuCommand.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/ShellScreens.h"
#include "platform/toolkit/controllers/AlertController.h"

class MainWindow;

class PigmoraAppDelegate {
public:
  static constexpr const char* kKeyboardNotification = "kPigmoraAppDelegateKeyboardNotification";
  // The user-info key of the keyboard notification's press (a tk::PressPtr; the object is the same press).
  static constexpr const char* kPressKey = "press";
  static constexpr const char* kSceneConfigurationName = "Default Configuration";
  static constexpr const char* kOpenErrorTitle = "Cannot Open";
  // A picture still being read after this many seconds shows "Opening" with Cancel; cancelling leaves the
  // window as it was and drops the picture when it arrives.
  static constexpr double kOpeningProgressDelay = 0.5;
  static constexpr const char* kOpeningTitle = "Opening";
  static constexpr const char* kOpeningCancelTitle = "Cancel";

  // What opening a file of a kind leads to.
  enum class OpenAction { ReadPicture, OpenProject, ProjectsNotAvailable, ReportMissing, ReportUnsupported };
  static OpenAction openActionFor(OpenFileKind kind, bool hasProjectOpener);

  // Opens a project package; false when it could not (it reports why itself).
  using ProjectOpener = std::function<bool(const QString& path)>;
  // Hears how each opening ended (after the picture is shown or the error is up).
  using OpenFinished = std::function<void(const QString& path, bool opened)>;

  // screens: the screens the window shows (null: the default stand-ins).
  explicit PigmoraAppDelegate(std::shared_ptr<ShellScreens> screens = nullptr);

  // The folder of the generated resources (textures, sounds): "resources" beside an installed program,
  // else the build folder's.
  static std::string resourceDirectory();
  ~PigmoraAppDelegate();
  PigmoraAppDelegate(const PigmoraAppDelegate&) = delete;
  PigmoraAppDelegate& operator=(const PigmoraAppDelegate&) = delete;

  // The launch sequence (above). Returns true.
  bool didFinishLaunching();
  bool hasLaunched() const { return m_launched; }

  // The window, made on the first call and returned by every later one.
  MainWindow* initializeWindow();
  MainWindow* window() const { return m_window.get(); }

  // The first window's set-up (above), with the screen height the desktop bridge gives for the window.
  // False when a window was set up before in this process.
  bool connectScene();
  // The same with a known screen height (points); the window is not fitted to a screen area.
  bool connectScene(double screenHeight);
  // The same on a screen whose available area (without its panels) is known: the window fits it
  // (WindowSizeRules), its frame included.
  bool connectScene(double screenHeight, const QRect& available);
  // The window's frame around its contents: as the desktop reports it, else (not yet decorated) a title
  // bar's worth on platforms that decorate windows.
  static QMargins frameAllowance(const QWidget& window);
  static constexpr int kTitleBarAllowance = 40;
  static bool isSceneSetUp();
  static void resetSceneSetUpForTesting();

  // Gives the alerts the highlight colour of the current colour analysis (above).
  static void tintAlerts();

  // --- Menu commands ---
  // Hands the command to the application controller; false when it did not run (logged).
  bool performMenuCommand(MenuCommand command);
  // Whether the controller would run the command now (Help too: nothing shows help yet).
  bool canPerformMenuCommand(MenuCommand command) const;

  // --- Opening ---
  void openFile(const QString& path);
  // The file named on the command line, opened before the window is first drawn: a picture to be read
  // takes the load-photo view (the home screen) away at once, so that the window goes straight to the
  // painting; when the picture does not open after all, the load-photo view comes back.
  void openFileAtStart(const QString& path);
  // Asks for a picture to open (the file dialog presenter) and opens it.
  void openPhoto();
  // The file-name extensions Open Photo offers: the pictures and movies the program reads (the movies
  // are also the desktop entry's video types).
  static const std::vector<std::string>& openPhotoTypes();
  void setProjectOpener(ProjectOpener opener) { m_projectOpener = std::move(opener); }
  void setOpenFinishedHandler(OpenFinished handler) { m_openFinished = std::move(handler); }

private:
  void showOpenError(const AppError& error, const QString& path);
  void finishOpening(const QString& path, bool opened);

  std::shared_ptr<ShellScreens> m_screens;
  std::unique_ptr<MainWindow> m_window;
  ProjectOpener m_projectOpener;
  OpenFinished m_openFinished;
  // The file named at start while it is read with the load-photo view taken away.
  QString m_startPicture;
  bool m_launched = false;
  bool m_registeredWithBridge = false;
  // Alive while the delegate is: picture reads that finish later check it.
  // A picture being read.
  struct Opening {
    bool done = false;
    tk::AlertControllerPtr progress;
  };
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
