// The application controller: its reactions to the editing screen's notifications on a window of the
// tests' own around the stand-in editing screen (side columns, load-photo view, menus, the question about
// our own paintings, the close flow, the state kept at quit), and then end to end through the real
// desktop window on the offscreen platform, with and without the desktop bridge.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <set>
#include <string>
#include <vector>

#include "app/media/VideoAsset.h"
#include "app/shell/AboutBox.h"
#include "app/shell/AppStateKeeper.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/UsageAnalytics.h"
#include "app/shell/UserGuide.h"
#include "app/shell/WindowFileCommands.h"
#include "app/shell/tests/DocumentTestSupport.h"
#include "app/shell/tests/FakeEditSession.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/shell/tests/ShellTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

using QV::Foundation::CLogCapture;

namespace PigmoraMacAppControllerTests {

using Command = AppWindow::FileCommand;
using Controller = PigmoraMacAppController;

// A window that records what the controller does to it; it is also the project commands' window.
class FakeAppWindow : public AppWindow, public ProjectHost {
public:
  std::shared_ptr<StandInEditingScreen> screen = std::make_shared<StandInEditingScreen>();
  bool sideColumns = false;
  bool loadPhoto = true;
  bool hidden = false;
  int revalidations = 0;
  int closes = 0;
  CommandValidator validator;
  std::function<bool()> closeRequest;
  // When set, a project's picture is announced as one of our own paintings before the screen takes it.
  bool projectPicturesAreOurOwn = false;

  // --- AppWindow ---
  EditingScreen& editingScreen() const override { return *screen; }
  bool sideColumnsVisible() const override { return sideColumns; }
  void setSideColumnsVisible(bool visible) override { sideColumns = visible; }
  bool loadPhotoViewShowing() const override { return loadPhoto; }
  void setLoadPhotoViewShowing(bool showing) override { loadPhoto = showing; }
  void setCommandValidator(CommandValidator value) override { validator = std::move(value); }
  void revalidateMenus() override { ++revalidations; }
  void setCloseRequestHandler(std::function<bool()> handler) override { closeRequest = std::move(handler); }
  void closeWithoutAsking() override {
    ++closes;
    hidden = true;
  }
  bool windowHidden() const override { return hidden; }

  // The close button without the bridge: true when the window went.
  bool pressClose() {
    if (closeRequest && !closeRequest()) return false;
    hidden = true;
    return true;
  }

  // --- ProjectHost ---
  EditingScreen& editingScreen() override { return *screen; }
  void showProjectPicture(const tk::ImagePtr& image, const std::string& name, const QByteArray& imageData,
                          const QVariantMap& metadata, std::function<void()> done) override {
    auto take = [this, image, name, imageData, metadata, done] {
      screen->setProjectPicture(image, name, imageData, metadata, done);
    };
    if (!projectPicturesAreOurOwn) {
      take();
      return;
    }
    tk::NotificationCenter::defaultCenter().post(
        Controller::kImageAppImageNotification, nullptr,
        {{Controller::kImageKey, image}, {Controller::kContinuationKey, std::function<void()>(take)}});
  }
  void showNoPicture() override {
    screen->clearPicture();
    loadPhoto = true;
    sideColumns = false;
  }
  void setDocumentTitle(const std::string&) override {}
};

tk::ImagePtr tinyPicture(QRgb colour = qRgb(40, 120, 200)) { return dabwork::testing::FlatPicture(4, 3, colour); }

class PigmoraMacAppControllerTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_executableFolder.isValid());
    // No bridge here: the window's own close request is the way in.
    DeskBridge::setExecutableFolderForTesting(m_executableFolder.path());
    recordFileDialogs();
    m_states.setHost(&m_session);
    m_states.defaultState();
    m_projects = std::make_unique<ProjectController>(m_window, m_states);
    m_keeper = std::make_unique<AppStateKeeper>(m_states, m_folder.filePath("kept"));
    m_controller = std::make_unique<Controller>();
    m_controller->initializeWithWindow(m_window);
    m_controller->setProjectController(m_projects.get());
    m_controller->setStateKeeper(m_keeper.get());
  }

  void TearDown() override {
    m_controller.reset();
    m_keeper.reset();
    m_projects.reset();
    DeskBridge::setExecutableFolderForTesting(std::nullopt);
    ShellTest::TearDown();
  }

  void showPicture(const tk::ImagePtr& picture = tinyPicture()) {
    m_window.screen->clearAndSetFullSizeImage(picture, "Harbour", {}, {});
    tk::MainQueue::drain();
  }

  bool tap(const std::string& title) {
    const bool tapped = m_alerts->tap(title);
    tk::MainQueue::drain();
    return tapped;
  }

  // Announces one of our own paintings; the count goes up each time the continuation runs.
  std::function<void()> postOwnPainting(const tk::ImagePtr& picture, int& continued) {
    std::function<void()> continuation = [&continued] { ++continued; };
    tk::NotificationCenter::defaultCenter().post(Controller::kImageAppImageNotification, nullptr,
                                                 {{Controller::kImageKey, picture},
                                                  {Controller::kContinuationKey, continuation}});
    return continuation;
  }

  std::set<Command> enabledCommands() const {
    std::set<Command> enabled;
    for (int index = 0; index < AppWindow::kFileCommandCount; ++index) {
      const auto command = static_cast<Command>(index);
      if (m_window.validator && m_window.validator(command)) enabled.insert(command);
    }
    return enabled;
  }

  QTemporaryDir m_executableFolder;
  FakeEditSession m_session;
  StateController m_states;
  FakeAppWindow m_window;
  std::unique_ptr<ProjectController> m_projects;
  std::unique_ptr<AppStateKeeper> m_keeper;
  std::unique_ptr<Controller> m_controller;
};

TEST_F(PigmoraMacAppControllerTest, ObservesEveryNotificationOnceUnderTheNamesThePostersUse) {
  const char* const* names = Controller::observedNotifications();
  std::set<std::string> distinct(names, names + Controller::kObservedNotificationCount);
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(Controller::kObservedNotificationCount));
  EXPECT_EQ(distinct.count(PigmoraAppDelegate::kKeyboardNotification), 1u);
  EXPECT_EQ(distinct.count(PigmoraAppSettings::kChangedNotification), 1u);

  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  const std::size_t withOne = center.observerCount();
  EXPECT_EQ(Controller::sharedInstance(), m_controller.get());
  {
    FakeAppWindow otherWindow;
    Controller other;
    other.initializeWithWindow(otherWindow);
    EXPECT_EQ(center.observerCount(), withOne + Controller::kObservedNotificationCount);
    EXPECT_EQ(Controller::sharedInstance(), &other);
    // A second window is not taken.
    CLogCapture log;
    other.initializeWithWindow(m_window);
    EXPECT_EQ(other.window(), &otherWindow);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(center.observerCount(), withOne);
  EXPECT_EQ(Controller::sharedInstance(), nullptr);
}

TEST_F(PigmoraMacAppControllerTest, AfterAPictureArrivesBothSideBarsShowAndTheLoadPhotoViewGoes) {
  // Before the first picture: both side columns hidden, the load-photo view up, nothing to export.
  tk::NotificationCenter::defaultCenter().post(Controller::kImageChangedNotification);
  EXPECT_FALSE(m_window.sideColumns);
  EXPECT_TRUE(m_window.loadPhoto);
  EXPECT_FALSE(enabledCommands().count(Command::ExportJPEG));

  const int revalidations = m_window.revalidations;
  showPicture();
  EXPECT_TRUE(m_window.sideColumns);
  EXPECT_FALSE(m_window.loadPhoto);
  EXPECT_GT(m_window.revalidations, revalidations);
  EXPECT_TRUE(enabledCommands().count(Command::ExportJPEG));

  // A window that hid the load-photo view itself still gets its side columns.
  m_window.sideColumns = false;
  showPicture(tinyPicture(qRgb(1, 2, 3)));
  EXPECT_TRUE(m_window.sideColumns);
}

TEST_F(PigmoraMacAppControllerTest, ClosingTheProjectBringsBackTheLoadPhotoViewWithoutSideBars) {
  showPicture();
  m_controller->showLoadPhotoViewController(true);
  EXPECT_TRUE(m_window.loadPhoto);
  EXPECT_FALSE(m_window.sideColumns);
  m_controller->showLoadPhotoViewController(false);
  EXPECT_FALSE(m_window.loadPhoto);
  EXPECT_TRUE(m_window.sideColumns);
}

TEST_F(PigmoraMacAppControllerTest, OurOwnPaintingIsAskedAboutAndOnlyContinueGoesOn) {
  struct Case {
    const char* name;
    bool movie;
    const char* answer;
    int continued;
  };
  const Case cases[] = {
      {"a picture, continued", false, Controller::kContinueTitle, 1},
      {"a picture, cancelled", false, Controller::kCancelTitle, 0},
      {"a movie, continued", true, Controller::kContinueTitle, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::ImagePtr picture = tinyPicture();
    if (c.movie) picture->setAssociatedValue(std::make_shared<VideoAsset>("clip.mov", VideoFileReader::Facts{}));
    int continued = 0;
    std::function<void()> continuation = postOwnPainting(picture, continued);
    tk::AlertControllerPtr alert = m_alerts->current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), Controller::appImageTitle(c.movie));
    EXPECT_EQ(alert->title(), c.movie ? "Dabwork Video" : "Dabwork Image");
    EXPECT_EQ(alert->message(), Controller::appImageMessage(c.movie));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->preferredAction()->title(), Controller::kContinueTitle);
    // While the question is up nothing else may start.
    EXPECT_TRUE(m_controller->presentingViewController());
    EXPECT_FALSE(m_controller->editViewControllerCanImport());
    EXPECT_TRUE(enabledCommands().empty());
    EXPECT_EQ(continued, 0);

    ASSERT_TRUE(tap(c.answer));
    EXPECT_EQ(continued, c.continued);
    EXPECT_FALSE(m_controller->presentingViewController());
    EXPECT_TRUE(m_controller->editViewControllerCanImport());
  }
}

TEST_F(PigmoraMacAppControllerTest, OurOwnPictureCanBecomeAPrintInsteadOfBeingPaintedAgain) {
  std::vector<tk::ImagePtr> prints;
  m_controller->setCreatePrintHandler([&](const tk::ImagePtr& image) { prints.push_back(image); });
  tk::ImagePtr picture = tinyPicture();
  int continued = 0;
  std::function<void()> continuation = postOwnPainting(picture, continued);
  tk::AlertControllerPtr alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  ASSERT_EQ(alert->actions().size(), 3u);
  EXPECT_EQ(alert->actions()[1]->title(), Controller::kCreatePrintTitle);
  ASSERT_TRUE(tap(Controller::kCreatePrintTitle));
  EXPECT_EQ(continued, 0) << "the picture is not painted";
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints.front(), picture);
  // A movie cannot be printed: no such choice.
  picture->setAssociatedValue(std::make_shared<VideoAsset>("clip.mov", VideoFileReader::Facts{}));
  continuation = postOwnPainting(picture, continued);
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->actions().size(), 2u);
  ASSERT_TRUE(tap(Controller::kCancelTitle));
}

TEST_F(PigmoraMacAppControllerTest, TheContinuationRunsOnceEvenWhenAnsweredTwice) {
  int continued = 0;
  m_controller->editViewControllerAppImageSelected(tinyPicture(), [&continued] { ++continued; });
  tk::AlertControllerPtr alert = m_alerts->current();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(tap(Controller::kContinueTitle));
  alert->preferredAction()->perform();
  EXPECT_EQ(continued, 1);
}

TEST_F(PigmoraMacAppControllerTest, OurOwnPaintingWithoutAContinuationIsLoggedAndNotAskedAbout) {
  CLogCapture log;
  tk::NotificationCenter::defaultCenter().post(Controller::kImageAppImageNotification, nullptr,
                                               {{Controller::kImageKey, tinyPicture()}});
  m_controller->editViewControllerAppImageSelected(nullptr, {});
  EXPECT_EQ(m_alerts->current(), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(PigmoraMacAppControllerTest, AProjectsOwnPaintingLoadsWithoutAQuestion) {
  m_window.projectPicturesAreOurOwn = true;
  // A still project (the sample's movie bytes are no movie).
  DocumentProject still = dabwork::testing::sampleProject();
  still.video.reset();
  m_projects->applyProject(still);
  EXPECT_TRUE(m_alerts->presented().empty());
  tk::MainQueue::drain();
  EXPECT_FALSE(m_projects->loadingDocumentImage());
  EXPECT_TRUE(m_window.screen->hasImage());
  EXPECT_TRUE(m_window.sideColumns);

  // The same painting arriving outside a project is asked about.
  int continued = 0;
  postOwnPainting(tinyPicture(), continued);
  EXPECT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(continued, 0);
}

TEST_F(PigmoraMacAppControllerTest, TheFileMenuFollowsThePictureAndTheProject) {
  const std::set<Command> exports{Command::ExportJPEG, Command::ExportPNG, Command::ExportTIFF};
  auto with = [&](std::set<Command> commands) {
    commands.insert(Command::OpenProject);
    commands.insert(Command::Paste);
    commands.insert(Command::NewProject);
    return commands;
  };
  // No picture: only opening, pasting and a new project (which asks for its photo); nothing to close.
  EXPECT_EQ(enabledCommands(), with({}));

  // A picture never saved: saving is possible without changes, reverting is not.
  showPicture();
  std::set<Command> unsaved = with({Command::CloseProject, Command::SaveProject, Command::SaveProjectAs});
  unsaved.insert(exports.begin(), exports.end());
  EXPECT_EQ(enabledCommands(), unsaved);

  // A saved project without changes: neither Save nor Revert.
  ASSERT_TRUE(dabwork::testing::SaveProjectAndWait(*m_projects, m_folder.filePath("Harbour.dabwork").toStdString()));
  std::set<Command> saved = with({Command::CloseProject, Command::SaveProjectAs});
  saved.insert(exports.begin(), exports.end());
  EXPECT_EQ(enabledCommands(), saved);

  // One edit: both.
  m_session.values[StateAdjustment::Brightness] = 0.9;
  std::set<Command> changed = saved;
  changed.insert(Command::SaveProject);
  changed.insert(Command::RevertProject);
  EXPECT_EQ(enabledCommands(), changed);

  // A hidden window cannot be closed again.
  m_window.hidden = true;
  EXPECT_FALSE(m_window.validator(Command::CloseProject));
}

// Validating the menus runs the change question many times over; it must cost nothing that grows with
// the picture: with the picture's pixels unreadable, validating and titling still work.
TEST_F(PigmoraMacAppControllerTest, ValidatingTheMenusAndTheTitleReadsNoPixels) {
  dabwork::testing::GuardedPicture large(2400, 1600, qRgb(200, 100, 20));
  ASSERT_NE(large.image(), nullptr);
  showPicture(large.image());
  ASSERT_TRUE(dabwork::testing::SaveProjectAndWait(*m_projects, m_folder.filePath("Large.dabwork").toStdString()));
  auto validate = [&](bool changed) {
    for (int i = 0; i < 20; ++i) {
      m_controller->revalidateMenuItems();
      if (enabledCommands().count(Command::SaveProject) != (changed ? 1u : 0u)) return false;
      if ((m_controller->currentTitle().find("Edited") != std::string::npos) != changed) return false;
      m_controller->updateToolbar();
    }
    return true;
  };
  EXPECT_EQ(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && validate(false); }), 0);
  m_session.values[StateAdjustment::Brightness] = 0.9;
  EXPECT_EQ(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && validate(true); }), 0);
  // The control: reading the pixels ends the child.
  EXPECT_NE(dabwork::testing::RunInChild([&] { return large.makeUnreadable() && !large.image()->toCImage().Empty(); }), 0);
}

TEST_F(PigmoraMacAppControllerTest, ClosingTheWindowRunsTheCloseFlow) {
  // Nothing to lose: the window goes at once.
  {
    FakeAppWindow empty;
    ProjectController projects(empty, m_states);
    Controller controller;
    controller.initializeWithWindow(empty);
    controller.setProjectController(&projects);
    EXPECT_TRUE(empty.pressClose());
    EXPECT_TRUE(m_alerts->presented().empty());
  }

  // Unsaved work: the save question first; Cancel keeps the window and the picture.
  showPicture();
  EXPECT_FALSE(m_window.pressClose());
  ASSERT_NE(m_alerts->current(), nullptr);
  ASSERT_TRUE(tap(ProjectController::kCancelTitle));
  EXPECT_FALSE(m_window.hidden);
  EXPECT_FALSE(m_controller->closeConfirmed());
  EXPECT_TRUE(m_window.screen->hasImage());

  // Don't Save: the window goes; the picture stays for the state kept at quit.
  EXPECT_FALSE(m_window.pressClose());
  ASSERT_TRUE(tap(ProjectController::kDontSaveTitle));
  EXPECT_TRUE(m_controller->closeConfirmed());
  EXPECT_EQ(m_window.closes, 1);
  EXPECT_TRUE(m_window.screen->hasImage());
  // The window's own close request now agrees without asking again.
  const std::size_t asked = m_alerts->presented().size();
  EXPECT_TRUE(m_window.pressClose());
  EXPECT_EQ(m_alerts->presented().size(), asked);
}

TEST_F(PigmoraMacAppControllerTest, QuittingRunsTheSameFlowAndAWindowWithoutProjectsClosesAtOnce) {
  showPicture();
  m_controller->applicationCloseRequested();
  ASSERT_NE(m_alerts->current(), nullptr);
  ASSERT_TRUE(tap(ProjectController::kDontSaveTitle));
  EXPECT_EQ(m_window.closes, 1);

  FakeAppWindow lone;
  Controller controller;
  controller.initializeWithWindow(lone);
  controller.windowCloseRequested();
  EXPECT_EQ(lone.closes, 1);
}

TEST_F(PigmoraMacAppControllerTest, TheWorkIsKeptAtQuitAndComesBackAtTheNextStart) {
  // Nothing on screen: nothing is kept.
  EXPECT_FALSE(m_controller->applicationWillTerminate());
  EXPECT_FALSE(QFile::exists(m_keeper->recordPath()));

  showPicture(tinyPicture(qRgb(200, 10, 10)));
  m_window.screen->setEditType(EditType::Canvas);
  m_session.values[StateAdjustment::Brightness] = 0.7;
  m_states.pushState();
  ASSERT_TRUE(m_controller->applicationWillTerminate());
  EXPECT_TRUE(QFile::exists(m_keeper->recordPath()));
  EXPECT_TRUE(QFile::exists(m_keeper->cachedImagePath()));

  // The next start: a fresh window and controller over the same keeper.
  m_controller.reset();
  FakeAppWindow next;
  Controller controller;
  controller.initializeWithWindow(next);
  controller.setStateKeeper(m_keeper.get());
  EXPECT_EQ(m_keeper->host(), &controller);
  m_session.values[StateAdjustment::Brightness] = 0.1;
  ASSERT_TRUE(controller.restoreStateAtStart());
  tk::MainQueue::drain();
  ASSERT_TRUE(next.screen->hasImage());
  EXPECT_EQ(next.screen->sourcePicture()->size(), tk::Size(4, 3));
  EXPECT_TRUE(next.sideColumns);
  EXPECT_FALSE(next.loadPhoto);
  EXPECT_EQ(next.screen->editType(), EditType::Canvas);
  EXPECT_FLOAT_EQ(m_session.values[StateAdjustment::Brightness], 0.7f);
  EXPECT_FALSE(m_keeper->restorePending());
  // What was kept is used once.
  EXPECT_FALSE(QFile::exists(m_keeper->recordPath()));
  EXPECT_FALSE(controller.restoreStateAtStart());
}

// The full-size painting kept for exports goes whenever the painting may have changed.
TEST_F(PigmoraMacAppControllerTest, TheKeptFullSizePaintingIsDroppedWheneverThePaintingMayHaveChanged) {
  int clears = 0;
  m_controller->setProcessedFullSizedImageClearer([&clears] { ++clears; });
  m_controller->setStateController(m_states);
  showPicture();
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"another picture", [&] { showPicture(tinyPicture(qRgb(9, 9, 9))); }},
      {"a change of the undo stacks", [&] { m_states.pushState(); }},
      {"the signature panel opening", [&] { m_controller->signatureViewWillShow(true); }},
      {"the signature panel closing", [&] { m_controller->signatureViewWillShow(false); }},
      {"another signature colour", [&] { m_controller->setSignatureColor(tk::Color::whiteColor()); }},
  };
  for (const auto& change : cases) {
    clears = 0;
    change.change();
    EXPECT_GE(clears, 1) << change.name;
  }
  // Looking at the menus changes nothing.
  clears = 0;
  m_controller->revalidateMenuItems();
  EXPECT_EQ(clears, 0);

  // Of the settings only the movie's export options, and only while a movie is loaded.
  const struct {
    bool movie;
    const char* key;
    bool clears;
  } settings[] = {
      {true, PigmoraAppSettings::kVideoExportFormatKey, true},
      {true, PigmoraAppSettings::kUseNativeVideoFramerateKey, true},
      {false, PigmoraAppSettings::kVideoExportFormatKey, false},
      {false, PigmoraAppSettings::kUseNativeVideoFramerateKey, false},
      {true, "useGeotagging", false},
      {true, "helpShownVideo", false},
      {false, "favoriteBrushTypes", false},
  };
  for (const auto& setting : settings) {
    SCOPED_TRACE(std::string(setting.key) + (setting.movie ? " with a movie" : " with a picture"));
    tk::ImagePtr picture = tinyPicture();
    if (setting.movie) picture->setAssociatedValue(std::make_shared<VideoAsset>("clip.mov", VideoFileReader::Facts{}));
    showPicture(picture);
    clears = 0;
    tk::NotificationCenter::defaultCenter().post(PigmoraAppSettings::kChangedNotification, nullptr,
                                                 {{PigmoraAppSettings::kChangedKeyInfo, std::string(setting.key)}});
    EXPECT_EQ(clears, setting.clears ? 1 : 0);
  }
}

TEST_F(PigmoraMacAppControllerTest, HostAnswersWithoutAPictureAndRefusesBadEditTypes) {
  EXPECT_EQ(m_controller->topScreen(), AppStateHost::TopScreen::Other);
  EXPECT_FALSE(m_controller->imageMetadata().has_value());
  EXPECT_EQ(m_controller->fullSizedImageSize(), tk::Size());
  CLogCapture log;
  m_controller->setEditType(static_cast<EditType>(9));
  m_controller->presentEditingScreen(nullptr, tk::Size(), false, std::nullopt, std::string());
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_FALSE(m_window.screen->hasImage());

  showPicture();
  EXPECT_EQ(m_controller->topScreen(), AppStateHost::TopScreen::Editing);
  EXPECT_EQ(m_controller->fullSizedImageSize(), tk::Size(4, 3));
  m_controller->setEditType(EditType::Color);
  EXPECT_EQ(m_window.screen->editType(), EditType::Color);
}

// --- End to end: the real desktop window ---

class PigmoraMacAppControllerWindowTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_executableFolder.isValid());
    DeskBridge::setExecutableFolderForTesting(m_executableFolder.path());
    UsageAnalytics::sharedInstance().resetForTesting();
  }

  // The program's start-up, with or without the bridge beside the executable.
  void start() {
    m_delegate = std::make_unique<PigmoraAppDelegate>();
    m_delegate->didFinishLaunching();
    PigmoraAppSettings::sharedInstance().setFirstLaunch(false);
    ASSERT_TRUE(m_delegate->connectScene());
    m_commands = std::make_unique<WindowFileCommands>(*m_delegate->window(), StateController::sharedInstance());
    m_controller = std::make_unique<Controller>();
    m_controller->initializeWithWindow(*m_delegate->window());
    m_controller->setProjectController(&m_commands->projects());
  }

  void TearDown() override {
    if (m_quitCatcher) QCoreApplication::instance()->removeEventFilter(m_quitCatcher.get());
    m_controller.reset();
    m_commands.reset();
    m_delegate.reset();
    DeskBridge::setExecutableFolderForTesting(std::nullopt);
    ShellTest::TearDown();
  }

  MainWindow& window() { return *m_delegate->window(); }

  bool tap(const std::string& title) {
    const bool tapped = m_alerts->tap(title);
    tk::MainQueue::drain();
    return tapped;
  }

  // Catches the quit requests that reach the application past the bridge, so the test program goes on.
  class QuitCatcher : public QObject {
  public:
    int quits = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
      ++quits;
      return true;
    }
  };

  QTemporaryDir m_executableFolder;
  std::unique_ptr<PigmoraAppDelegate> m_delegate;
  std::unique_ptr<WindowFileCommands> m_commands;
  std::unique_ptr<Controller> m_controller;
  std::unique_ptr<QuitCatcher> m_quitCatcher;
};

TEST_F(PigmoraMacAppControllerWindowTest, APictureFromTheEditingScreenShowsBothSideBarsAndEnablesItsCommands) {
  start();
  QAction* exportJpeg = window().fileCommandAction(Command::ExportJPEG);
  QAction* newProject = window().fileCommandAction(Command::NewProject);
  EXPECT_FALSE(window().sideColumnsVisible());
  EXPECT_FALSE(exportJpeg->isEnabled());
  // With nothing open a new project starts by asking for its photo; there is nothing to close.
  EXPECT_TRUE(newProject->isEnabled());
  EXPECT_FALSE(window().fileCommandAction(Command::CloseProject)->isEnabled());
  EXPECT_TRUE(window().fileCommandAction(Command::OpenProject)->isEnabled());

  // Straight to the editing screen, past the window's own picture call.
  window().editingScreen().clearAndSetFullSizeImage(tinyPicture(), "Harbour", {}, {});
  tk::MainQueue::drain();
  advance(EditingColumnViewController::kFadeDuration);
  EXPECT_TRUE(window().sideColumnsVisible());
  EXPECT_FALSE(window().editingColumn().isLoadPhotoViewShowing());
  EXPECT_TRUE(exportJpeg->isEnabled());
  EXPECT_TRUE(newProject->isEnabled());
  // Never saved: Save is there, Revert is not.
  EXPECT_TRUE(window().fileCommandAction(Command::SaveProject)->isEnabled());
  EXPECT_FALSE(window().fileCommandAction(Command::RevertProject)->isEnabled());
}

TEST_F(PigmoraMacAppControllerWindowTest, ClosingTheWindowRunsTheCloseFlowAndNothingIsCounted) {
  start();
  // The analytics client stays off: no token is built in, nothing is counted, nothing leaves.
  EXPECT_FALSE(UsageAnalytics::sharedInstance().isEnabled());
  UsageAnalytics::sharedInstance().track("Window Closed");
  EXPECT_EQ(UsageAnalytics::sharedInstance().count("Window Closed"), 0u);

  window().setPicture(tinyPicture(), "Harbour");
  tk::MainQueue::drain();
  // An untouched picture would close without a question: the work is changed first.
  dabwork::testing::ShowASignature();
  ASSERT_TRUE(window().isVisible());
  window().close();
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  ASSERT_TRUE(tap(ProjectController::kCancelTitle));
  EXPECT_TRUE(window().isVisible());

  window().close();
  tk::MainQueue::drain();
  ASSERT_TRUE(tap(ProjectController::kDontSaveTitle));
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(window().editingScreen().hasImage());
}

TEST_F(PigmoraMacAppControllerWindowTest, WithTheBridgeTheCloseButtonRunsTheCloseFlowBeforeTheQuit) {
  ASSERT_TRUE(QDir(m_executableFolder.path()).mkpath("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(DESKBRIDGE_PLUGIN_FILE), DeskBridge::pluginPath()));
  m_quitCatcher = std::make_unique<QuitCatcher>();
  QCoreApplication::instance()->installEventFilter(m_quitCatcher.get());
  start();
  ASSERT_TRUE(DeskBridge::isLoaded());
  window().setPicture(tinyPicture(), "Harbour");
  tk::MainQueue::drain();
  dabwork::testing::ShowASignature();
  QWindow* native = window().windowHandle();
  ASSERT_NE(native, nullptr);

  // The close button: the bridge refuses the close and the close flow asks.
  EXPECT_FALSE(native->close());
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_TRUE(window().isVisible());
  ASSERT_TRUE(tap(ProjectController::kDontSaveTitle));
  // The final quit: the window closes through its own close request, which now agrees, then the quit.
  QCoreApplication::processEvents();
  tk::MainQueue::drain();
  EXPECT_FALSE(window().isVisible());
  EXPECT_GE(m_quitCatcher->quits, 1);
  EXPECT_EQ(m_alerts->presented().size(), 1u);
}


// Close (Ctrl+W) closes a photo opened without a project and goes back to the home screen, with the
// bridge loaded, whether or not the desktop gave the window the focus.
TEST_F(PigmoraMacAppControllerWindowTest, CloseClosesAPhotoAndGoesBackToTheHomeScreen) {
  ASSERT_TRUE(QDir(m_executableFolder.path()).mkpath("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(DESKBRIDGE_PLUGIN_FILE), DeskBridge::pluginPath()));
  start();
  ASSERT_TRUE(DeskBridge::isLoaded());
  for (bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "focused" : "no window focused");
    window().setPicture(tinyPicture(), "Harbour");
    tk::MainQueue::drain();
    ASSERT_TRUE(window().editingScreen().hasImage());
    ASSERT_FALSE(window().loadPhotoViewShowing());
    if (focused) {
      window().activateWindow();
      window().windowHandle()->requestActivate();
    } else {
      // Another window took the focus and went: none of ours has it.
      QWidget other;
      other.show();
      other.activateWindow();
      QCoreApplication::processEvents();
      other.hide();
    }
    QCoreApplication::processEvents();
    if (focused) {
      EXPECT_EQ(QGuiApplication::focusWindow(), window().windowHandle());
    } else {
      EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    }
    window().revalidateMenus();
    QAction* close = window().fileCommandAction(AppWindow::FileCommand::CloseProject);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    close->trigger();
    tk::MainQueue::drain();
    EXPECT_FALSE(window().editingScreen().hasImage());
    EXPECT_TRUE(window().loadPhotoViewShowing()) << "the home screen is back";
  }
}

namespace {

// The starts File > New Window asked for, answered with started (and error when it is not).
struct RecordedStarts {
  struct Start {
    QString program;
    QStringList arguments;
  };
  std::vector<Start> starts;
  bool started = true;
  QString error;

  Controller::ProcessStarter starter() {
    return [this](const QString& program, const QStringList& arguments, QString* failure) {
      starts.push_back({program, arguments});
      if (!started && failure) *failure = error;
      return started;
    };
  }
};

}  // namespace

TEST_F(PigmoraMacAppControllerWindowTest, NewWindowStartsTheProgramAgainForAWindowOfItsOwnWithOrWithoutAPicture) {
  start();
  RecordedStarts recorded;
  m_controller->setProcessStarter(recorded.starter());
  window().revalidateMenus();
  QAction* entry = window().menuAction(MenuIdentifiers::kNewWindow);
  ASSERT_NE(entry, nullptr);
  // In the File menu, first.
  ASSERT_NE(window().menuBar()->actions().value(0), nullptr);
  QMenu* file = window().menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().value(0), entry);
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_FALSE(entry->toolTip().endsWith(QLatin1String("is not available yet."))) << entry->toolTip().toStdString();

  entry->trigger();
  ASSERT_EQ(recorded.starts.size(), 1u);
  EXPECT_EQ(recorded.starts[0].program, QCoreApplication::applicationFilePath());
  EXPECT_EQ(recorded.starts[0].arguments, QStringList{QStringLiteral("--new-window")});
  // What the new start makes of that: a window of its own.
  const LaunchOptions started = LaunchOptions::parse(recorded.starts[0].arguments);
  EXPECT_TRUE(started.newWindow);
  EXPECT_TRUE(started.ignored.isEmpty());

  window().setPicture(tinyPicture(), "Harbour");
  tk::MainQueue::drain();
  window().revalidateMenus();
  EXPECT_TRUE(entry->isEnabled());
  entry->trigger();
  EXPECT_EQ(recorded.starts.size(), 2u);
}

TEST_F(PigmoraMacAppControllerWindowTest, ANewWindowThatCannotStartIsLoggedWithItsReason) {
  start();
  RecordedStarts recorded;
  recorded.started = false;
  recorded.error = QStringLiteral("execve: No such file or directory");
  m_controller->setProcessStarter(recorded.starter());
  CLogCapture log;
  EXPECT_FALSE(m_controller->newWindow());
  EXPECT_EQ(log.Count("execve: No such file or directory"), 1);
  // A start that fails without a reason still leaves a line.
  recorded.error.clear();
  EXPECT_FALSE(m_controller->newWindow());
  EXPECT_EQ(log.Count("could not be started"), 1);
  EXPECT_EQ(recorded.starts.size(), 2u);
  // Nothing else shows.
  EXPECT_EQ(m_alerts->current(), nullptr);
}

// Help > About Dabwork shows the version and the libraries' versions, each one named with a number.
TEST_F(PigmoraMacAppControllerWindowTest, AboutShowsTheVersionAndTheLibrariesVersions) {
  start();
  AboutCommand about;
  about.handOnTo(*m_controller);
  window().revalidateMenus();
  QAction* entry = window().menuAction(MenuIdentifiers::kAbout);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("About Dabwork"));
  ASSERT_TRUE(entry->isEnabled()) << "with or without a picture";
  entry->trigger();
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), AboutCommand::kAlertTitle);
  const QString message = QString::fromStdString(m_alerts->current()->message());
  EXPECT_TRUE(message.startsWith(QStringLiteral("Dabwork ") + QCoreApplication::applicationVersion()))
      << message.toStdString();
  for (const char* library : {"Qt", "FFmpeg", "libheif", "LibRaw", "Exiv2", "libjpeg", "libpng", "libtiff",
                              "Little CMS", "OpenCV"}) {
    const QRegularExpression line(QStringLiteral("\\n%1 [^\\n]*\\d+\\.\\d+").arg(QRegularExpression::escape(library)));
    EXPECT_TRUE(line.match(message).hasMatch()) << library << " has no version in:\n" << message.toStdString();
  }
  EXPECT_TRUE(tap("OK"));
  EXPECT_EQ(m_alerts->current(), nullptr);
}

TEST_F(PigmoraMacAppControllerWindowTest, SupportOpensTheInstalledUserGuideThroughTheDesktop) {
  start();
  const QString guide = m_folder.filePath(QStringLiteral("user-guide.md"));
  QFile out(guide);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("# Dabwork user guide\n");
  out.close();
  std::vector<QUrl> opened;
  tk::Application::shared().setURLOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  SupportCommand support(guide);
  // Nothing carries Support out yet: disabled, and its tool tip says why.
  window().revalidateMenus();
  QAction* entry = window().menuAction(MenuIdentifiers::kSupport);
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_EQ(entry->toolTip(), QStringLiteral("Support is not available yet."));

  support.handOnTo(*m_controller);
  window().revalidateMenus();
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_FALSE(entry->toolTip().endsWith(QLatin1String("is not available yet."))) << entry->toolTip().toStdString();
  entry->trigger();
  tk::MainQueue::drain();
  tk::Application::shared().setURLOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(guide));
  EXPECT_EQ(m_alerts->current(), nullptr);
}

TEST_F(PigmoraMacAppControllerWindowTest, SupportSaysSoWhenTheGuideIsMissingOrTheDesktopDoesNotOpenIt) {
  start();
  bool desktopOpens = false;
  int asked = 0;
  tk::Application::shared().setURLOpener([&](const QUrl&) {
    ++asked;
    return desktopOpens;
  });
  // Missing: said at once, the desktop not asked.
  const QString missing = m_folder.filePath(QStringLiteral("no-guide/user-guide.md"));
  SupportCommand absent(missing);
  absent.handOnTo(*m_controller);
  window().revalidateMenus();
  window().menuAction(MenuIdentifiers::kSupport)->trigger();
  tk::MainQueue::drain();
  EXPECT_EQ(asked, 0);
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), SupportCommand::kAlertTitle);
  EXPECT_EQ(m_alerts->current()->message(), SupportCommand::missingMessage(missing).toStdString());
  EXPECT_NE(m_alerts->current()->message().find(missing.toStdString()), std::string::npos);
  ASSERT_TRUE(tap("OK"));

  // There, but the desktop has nothing to open it with.
  const QString guide = m_folder.filePath(QStringLiteral("user-guide.md"));
  QFile out(guide);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  SupportCommand present(guide);
  EXPECT_TRUE(present.run());
  tk::MainQueue::drain();
  tk::Application::shared().setURLOpener({});
  EXPECT_EQ(asked, 1);
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->message(), SupportCommand::notOpenedMessage(guide).toStdString());
}

TEST(UserGuideTest, TheInstalledGuideIsTheUserGuideAmongTheDocumentationAndTheBuildFindsOne) {
  const QString installed = UserGuide::installedPath();
  EXPECT_TRUE(installed.endsWith(QStringLiteral("/share/doc/dabwork/user-guide.md"))) << installed.toStdString();
  EXPECT_TRUE(QDir::isAbsolutePath(installed));
  // A test program runs from the build folder: the guide it opens is the source tree's, with its pictures.
  const QString guide = UserGuide::path();
  EXPECT_TRUE(QFileInfo(guide).isFile()) << guide.toStdString();
  EXPECT_EQ(QDir::cleanPath(guide), QDir::cleanPath(QStringLiteral(DABWORK_SOURCE_DIR "/docs/user-guide.md")));
  EXPECT_TRUE(QFileInfo(QFileInfo(guide).dir().filePath(QStringLiteral("pictures"))).isDir());
}

}  // namespace PigmoraMacAppControllerTests
