// The welcome screen and the start-up step: the screen's texts, examples, check box and keys; the example
// projects installed with the program, opened as example documents; and the application controller's
// start-up screens on a window of the tests' own (the welcome screen on the first start and not on the
// second, the what's-new sheet before it when due, nothing over a file opened at launch).

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <string>

#include "app/shell/MacSplashViewController.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/ProjectController.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/WhatsNewSheetSource.h"
#include "app/shell/tests/FakeEditSession.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/shell/tests/ShellTest.h"
#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingFileDialogPresenter.h"
#include "platform/toolkit/views/Window.h"

namespace WelcomeScreenTests {

const std::string kExamples = std::string(DABWORK_TEST_RESOURCE_DIR) + "/examples";

// A window with a screen that presents sheets, and the project commands' host.
class WelcomeWindow : public AppWindow, public ProjectHost {
public:
  WelcomeWindow() {
    window = tk::Window::make(tk::Rect(0, 0, 1200, 800));
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<StandInEditingScreen> screen = std::make_shared<StandInEditingScreen>();
  tk::ViewControllerPtr presenter = std::make_shared<tk::ViewController>();
  std::shared_ptr<tk::Window> window;
  bool loadPhoto = true;

  EditingScreen& editingScreen() const override { return *screen; }
  bool sideColumnsVisible() const override { return !loadPhoto; }
  void setSideColumnsVisible(bool) override {}
  bool loadPhotoViewShowing() const override { return loadPhoto; }
  void setLoadPhotoViewShowing(bool showing) override { loadPhoto = showing; }
  void setCommandValidator(CommandValidator) override {}
  void revalidateMenus() override {}
  void setCloseRequestHandler(std::function<bool()>) override {}
  void closeWithoutAsking() override {}
  bool windowHidden() const override { return false; }
  tk::ViewController* sheetPresenter() const override { return presenter.get(); }

  EditingScreen& editingScreen() override { return *screen; }
  void showProjectPicture(const tk::ImagePtr& image, const std::string& name, const QByteArray& imageData,
                          const QVariantMap& metadata, std::function<void()> done) override {
    screen->setProjectPicture(image, name, imageData, metadata, std::move(done));
    loadPhoto = false;
  }
  void showNoPicture() override {
    screen->clearPicture();
    loadPhoto = true;
  }
  void setDocumentTitle(const std::string&) override {}
};

// The news of a version: due until shown.
class FakeWhatsNew : public WhatsNewSheetSource {
public:
  bool due = true;
  int made = 0;
  std::function<void()> continueBlock;
  bool shouldShowWhatsNew() const override { return due; }
  void didShowWhatsNew() override { due = false; }
  tk::ViewControllerPtr makeWhatsNewSheet(std::function<void()> block) override {
    ++made;
    continueBlock = [this, block] {
      didShowWhatsNew();
      block();
    };
    auto sheet = std::make_shared<tk::ViewController>();
    sheet->view()->setFrame(tk::Rect(0, 0, 500, 400));
    return sheet;
  }
};

class WelcomeScreenTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    recordFileDialogs();
    m_states.setHost(&m_session);
    m_states.defaultState();
    m_window = std::make_unique<WelcomeWindow>();
    m_projects = std::make_unique<ProjectController>(*m_window, m_states);
    start();
  }
  void TearDown() override {
    m_controller.reset();
    m_projects.reset();
    m_window.reset();
    ShellTest::TearDown();
  }

  // A start of the program: a new controller on the window, its start-up screens run.
  void start(bool runStartUp = false) {
    m_controller.reset();
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);
    m_controller->setProjectController(m_projects.get());
    m_controller->setWhatsNewSheetSource(&m_news);
    m_controller->setExamplesDirectory(kExamples);
    if (runStartUp) settle([&] { m_controller->presentStartUpScreens(); });
  }
  // Runs the block, then lets the transitions and delays of the next seconds pass.
  void settle(const std::function<void()>& block = {}, double seconds = 2.0) {
    if (block) block();
    for (int step = 0; step < int(seconds * 10); ++step) {
      advance(0.1);
      tk::MainQueue::drain();
    }
  }
  PigmoraAppSettings& settings() { return PigmoraAppSettings::sharedInstance(); }

  FakeEditSession m_session;
  StateController m_states;
  FakeWhatsNew m_news;
  std::unique_ptr<WelcomeWindow> m_window;
  std::unique_ptr<ProjectController> m_projects;
  std::unique_ptr<PigmoraMacAppController> m_controller;
};

TEST_F(WelcomeScreenTest, TheExamplesAreInstalledProjectsWithThumbnails) {
  ASSERT_EQ(MacSplashViewController::exampleNames().size(), 4u);
  EXPECT_EQ(MacSplashViewController::exampleNames()[0], "Vase Example");
  EXPECT_EQ(MacSplashViewController::exampleNames()[3], "Boats Example");
  for (const std::string& name : MacSplashViewController::exampleNames()) {
    const std::string path = MacSplashViewController::examplePath(name, kExamples);
    EXPECT_TRUE(Document::isProject(path)) << path;
    const tk::ImagePtr thumbnail = MacSplashViewController::exampleThumbnail(path);
    ASSERT_NE(thumbnail, nullptr) << name;
    EXPECT_LE(std::max(thumbnail->size().width, thumbnail->size().height), 512.0);
  }
  EXPECT_EQ(MacSplashViewController::exampleThumbnail(kExamples + "/none.dabwork"), nullptr);
}

TEST_F(WelcomeScreenTest, TheScreenShowsItsTextsExamplesAndTheSetting) {
  settings().setShowWelcomeScreen(false);
  MacSplashViewController splash(nullptr, kExamples);
  splash.view();
  EXPECT_EQ(splash.headerLabel()->text(), "Welcome to Dabwork Pro");
  EXPECT_EQ(splash.subHeaderLabel()->text(), "Turn your photos and videos into paintings");
  EXPECT_EQ(splash.exploreExamplePhotosLabel()->text(), "Explore Example Photos");
  EXPECT_EQ(splash.showAtLaunchLabel()->text(), "Show at launch");
  EXPECT_EQ(splash.continueButton()->titleForState(tk::ControlState::Normal).value_or(""), "Continue");
  EXPECT_FALSE(splash.checkboxView()->isChecked());
  for (int index = 0; index < MacSplashViewController::kExampleCount; ++index) {
    EXPECT_EQ(splash.exampleImageView(index)->tag(), 1000 + index);
    EXPECT_NE(splash.exampleImageView(index)->image(), nullptr);
    EXPECT_TRUE(splash.exampleImageView(index)->isUserInteractionEnabled());
  }
  splash.startBeforeAfter();
  ASSERT_NE(splash.beforeAfterImageView(), nullptr);
  EXPECT_NE(splash.beforeAfterImageView()->image(), nullptr);
}

TEST_F(WelcomeScreenTest, TheCheckBoxStoresAtOnceAndItsLabelTogglesOnlyWithinTheText) {
  MacSplashViewController splash(nullptr, kExamples);
  splash.view();
  ASSERT_TRUE(splash.checkboxView()->isChecked());
  const double textWidth = splash.showAtLaunchLabel()->intrinsicContentSize().width;
  splash.handleCheckboxLabelTap(textWidth + 5.0);
  EXPECT_TRUE(splash.checkboxView()->isChecked());
  splash.handleCheckboxLabelTap(textWidth / 2.0);
  EXPECT_FALSE(splash.checkboxView()->isChecked());
  EXPECT_FALSE(settings().showWelcomeScreen());
  PigmoraAppSettings reread(settings().filePath());
  reread.loadSettings();
  EXPECT_FALSE(reread.showWelcomeScreen());
}

TEST_F(WelcomeScreenTest, ReturnContinuesAndAnExampleClosesTheScreenBeforeItOpens) {
  MacSplashViewController splash(nullptr, kExamples);
  splash.view();
  int continued = 0;
  std::string opened;
  splash.setContinueBlock([&] { ++continued; });
  splash.setExampleBlock([&](const std::string& name) { opened = name; });
  const auto keys = splash.keyCommands();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front()->input(), "\r");
  keys.front()->perform();
  EXPECT_EQ(continued, 1);
  splash.handleExampleTap(1001);
  EXPECT_EQ(continued, 2);
  EXPECT_EQ(opened, "");
  advance(0.3);
  tk::MainQueue::drain();
  EXPECT_EQ(opened, "");
  advance(0.15);
  tk::MainQueue::drain();
  EXPECT_EQ(opened, "Owl Example");
}

TEST_F(WelcomeScreenTest, TheFirstStartWelcomesAndTheSecondShowsNothing) {
  ASSERT_EQ(settings().whatsNewVersion(), "1.0");
  start(true);
  ASSERT_NE(m_controller->splashViewController(), nullptr);
  EXPECT_EQ(m_window->presenter->presentedViewController(), m_controller->splashViewController().get());
  // A new user does not get the news of a version they never had.
  EXPECT_EQ(m_news.made, 0);
  EXPECT_FALSE(m_news.due);
  // Greeted once: "Show at launch" is off unless ticked.
  EXPECT_FALSE(m_controller->splashViewController()->checkboxView()->isChecked());
  EXPECT_FALSE(settings().showWelcomeScreen());
  EXPECT_TRUE(m_controller->presentingViewController());
  settle([&] { m_controller->splashViewController()->continueButtonTouched(); });
  EXPECT_EQ(m_controller->splashViewController(), nullptr);
  EXPECT_EQ(m_window->presenter->presentedViewController(), nullptr);
  EXPECT_FALSE(m_controller->presentingViewController());

  // The second start (this version's news shown, as the sheet source records it).
  settings().setWhatsNewVersion("4.2");
  start(true);
  EXPECT_EQ(m_window->presenter->presentedViewController(), nullptr);
  EXPECT_EQ(m_news.made, 0);
}

TEST_F(WelcomeScreenTest, ALaterStartShowsDueNewsThenTheWelcomeScreenWhenAskedFor) {
  settings().setWhatsNewVersion("4.1");
  settings().setShowWelcomeScreen(true);
  start(true);
  ASSERT_EQ(m_news.made, 1);
  EXPECT_EQ(m_controller->splashViewController(), nullptr);
  ASSERT_NE(m_controller->modalViewController(), nullptr);
  settle([&] { m_news.continueBlock(); });
  EXPECT_FALSE(m_news.due);
  ASSERT_NE(m_controller->splashViewController(), nullptr);
  // Ticked by the user: it stays ticked.
  EXPECT_TRUE(m_controller->splashViewController()->checkboxView()->isChecked());
  EXPECT_TRUE(settings().showWelcomeScreen());
}

TEST_F(WelcomeScreenTest, AFileOpenedAtLaunchKeepsTheStartUpScreensAway) {
  m_controller->setShouldDismissSplash(true);
  settle([&] { m_controller->presentStartUpScreens(); });
  EXPECT_EQ(m_window->presenter->presentedViewController(), nullptr);
  EXPECT_FALSE(m_controller->presentSplash());
}

TEST_F(WelcomeScreenTest, AnExampleOpensAsAnExampleDocumentThatIsNeverSavedOver) {
  start(true);
  ASSERT_NE(m_controller->splashViewController(), nullptr);
  const std::string path = MacSplashViewController::examplePath("Vase Example", kExamples);
  const QByteArray before = [&] {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  settle([&] { m_controller->splashViewController()->handleExampleTap(1000); });
  dabwork::testing::WaitUntilIdle(*m_projects);
  EXPECT_EQ(m_controller->splashViewController(), nullptr);
  ASSERT_NE(m_projects->currentDocument(), nullptr);
  EXPECT_EQ(m_projects->currentDocument()->path(), path);
  EXPECT_TRUE(m_projects->documentIsExample());
  EXPECT_TRUE(m_window->screen->hasImage());
  // A change to it is nothing to save; Save Project asks for a new place.
  m_session.level = 4;
  EXPECT_FALSE(m_projects->currentProjectHasChanges());
  m_projects->saveCurrentProject();
  tk::MainQueue::drain();
  EXPECT_EQ(m_dialogs->waiting(), 1u);
  m_dialogs->answer({});
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // Another project takes its place: that one is no example.
  ASSERT_TRUE(dabwork::testing::SaveProjectAndWait(*m_projects, m_folder.filePath("mine.dabwork").toStdString()));
  EXPECT_FALSE(m_projects->documentIsExample());
}

}  // namespace WelcomeScreenTests
