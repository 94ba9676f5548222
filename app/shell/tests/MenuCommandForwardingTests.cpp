// The menu commands on their way from the application delegate to the application controller: what each
// is called, who may run it when, the controller's own Undo, Redo and Reset on the undo stacks, the side
// bar's refresh after every change of the stacks, and the adjustment reset recorded as one undo step; then
// through the real desktop window.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

#include "app/shell/DeskBridge.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuCommand.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/StateController.h"
#include "app/shell/UsageAnalytics.h"
#include "app/shell/tests/FakeEditSession.h"
#include "app/shell/tests/ShellTest.h"
#include "app/utilities/ErrorUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using QV::Foundation::CLogCapture;

namespace MenuCommandForwardingTests {

using Controller = PigmoraMacAppController;

constexpr double kDefaultBrightness = 0.5;

// The stand-in screen, recording the adjustment calls; its reset puts the session's brightness back.
class RecordingScreen : public StandInEditingScreen {
public:
  FakeEditSession* session = nullptr;
  int resets = 0;
  int redraws = 0;

  void resetAdjustments() override {
    ++resets;
    if (session) session->values[StateAdjustment::Brightness] = kDefaultBrightness;
  }
  void redrawPainting() override { ++redraws; }
};

class FakeAppWindow : public AppWindow {
public:
  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
  bool sideColumns = false;
  bool loadPhoto = true;
  int revalidations = 0;

  EditingScreen& editingScreen() const override { return *screen; }
  bool sideColumnsVisible() const override { return sideColumns; }
  void setSideColumnsVisible(bool visible) override { sideColumns = visible; }
  bool loadPhotoViewShowing() const override { return loadPhoto; }
  void setLoadPhotoViewShowing(bool showing) override { loadPhoto = showing; }
  void setCommandValidator(CommandValidator) override {}
  void revalidateMenus() override { ++revalidations; }
  void setCloseRequestHandler(std::function<bool()>) override {}
  void closeWithoutAsking() override {}
  bool windowHidden() const override { return false; }
};

tk::ImagePtr tinyPicture() { return dabwork::testing::FlatPicture(); }

class MenuCommandForwardingTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    m_window.screen->session = &m_session;
    m_states.setHost(&m_session);
    m_states.defaultState();
    m_controller = std::make_unique<Controller>();
    m_controller->setStateController(m_states);
    m_controller->initializeWithWindow(m_window);
    tk::NotificationCenter::defaultCenter().addObserver(
        Controller::kAdjustmentValueChangedNotification, nullptr,
        [this](const tk::Notification& notification) {
          EXPECT_EQ(notification.object, m_controller.get());
          ++m_refreshes;
        },
        this);
  }

  void TearDown() override {
    tk::NotificationCenter::defaultCenter().removeObservers(this);
    m_controller.reset();
    ShellTest::TearDown();
  }

  void showPicture() {
    m_window.screen->clearAndSetFullSizeImage(tinyPicture(), "Harbour", {}, {});
    tk::MainQueue::drain();
  }

  // Records the present state after moving the brightness.
  void changeBrightness(double value) {
    m_session.values[StateAdjustment::Brightness] = value;
    m_states.pushState();
  }
  double brightness() const { return m_session.adjustmentValue(StateAdjustment::Brightness); }

  bool tap(const std::string& title) {
    const bool tapped = m_alerts->tap(title);
    tk::MainQueue::drain();
    return tapped;
  }

  FakeEditSession m_session;
  StateController m_states;
  FakeAppWindow m_window;
  std::unique_ptr<Controller> m_controller;
  int m_refreshes = 0;
};

TEST(MenuCommandNames, EveryCommandHasItsOwnOperationAndAStrayValueIsUnknown) {
  std::set<std::string> names;
  for (std::size_t index = 0; index < kMenuCommandCount; ++index) {
    const std::string name = menuCommandName(static_cast<MenuCommand>(index));
    EXPECT_NE(name, "unknown") << index;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), kMenuCommandCount);
  // Paste and Copy are carried out as the clipboard import and export.
  EXPECT_STREQ(menuCommandName(MenuCommand::Paste), "importFromClipboard");
  EXPECT_STREQ(menuCommandName(MenuCommand::Copy), "exportToClipboard");
  EXPECT_STREQ(menuCommandName(MenuCommand::ShowCrossPlatform), "showCrossPlatform");
  EXPECT_STREQ(menuCommandName(static_cast<MenuCommand>(kMenuCommandCount)), "unknown");
}

TEST_F(MenuCommandForwardingTest, TheDelegateHandsEachCommandToTheControllerUnchanged) {
  PigmoraAppDelegate delegate;
  std::vector<MenuCommand> ran;
  for (MenuCommand command : {MenuCommand::ImportFromFile, MenuCommand::SaveProjectAs, MenuCommand::ViewZoomIn}) {
    m_controller->setMenuCommandHandler(command, [&ran, command] { ran.push_back(command); });
  }
  EXPECT_TRUE(delegate.performMenuCommand(MenuCommand::SaveProjectAs));
  EXPECT_TRUE(delegate.performMenuCommand(MenuCommand::ImportFromFile));
  EXPECT_TRUE(delegate.performMenuCommand(MenuCommand::ViewZoomIn));
  EXPECT_EQ(ran, (std::vector<MenuCommand>{MenuCommand::SaveProjectAs, MenuCommand::ImportFromFile,
                                           MenuCommand::ViewZoomIn}));

  // A command nothing carries out yet is said so and does nothing.
  CLogCapture log;
  EXPECT_FALSE(delegate.performMenuCommand(MenuCommand::Share));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Share));
  EXPECT_EQ(log.Count("share is not available yet"), 1);
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(MenuCommandForwardingTest, WithoutAControllerNothingRunsNotEvenHelp) {
  PigmoraAppDelegate delegate;
  int ran = 0;
  m_controller->setMenuCommandHandler(MenuCommand::ImportFromFile, [&ran] { ++ran; });
  m_controller.reset();
  CLogCapture log;
  EXPECT_FALSE(delegate.performMenuCommand(MenuCommand::ImportFromFile));
  EXPECT_EQ(log.Count("no application controller for importFromFile"), 1);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::ShowHelp));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Paste));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::EditUndo));
}

TEST_F(MenuCommandForwardingTest, PasteFollowsTheImportAndCopyThePicture) {
  PigmoraAppDelegate delegate;
  // Nothing to carry them out yet, nor Help.
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Paste));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Copy));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::ShowHelp));

  int pasted = 0;
  int copied = 0;
  m_controller->setMenuCommandHandler(MenuCommand::Paste, [&pasted] { ++pasted; });
  m_controller->setMenuCommandHandler(MenuCommand::Copy, [&copied] { ++copied; });
  // Paste needs no picture; Copy does.
  EXPECT_TRUE(delegate.canPerformMenuCommand(MenuCommand::Paste));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Copy));
  EXPECT_FALSE(delegate.performMenuCommand(MenuCommand::Copy));
  EXPECT_EQ(copied, 0);
  showPicture();
  EXPECT_TRUE(delegate.canPerformMenuCommand(MenuCommand::Copy));
  EXPECT_TRUE(delegate.performMenuCommand(MenuCommand::Copy));
  EXPECT_TRUE(delegate.performMenuCommand(MenuCommand::Paste));
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(pasted, 1);

  // While one of the controller's questions is up neither may run.
  m_controller->editReset();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Paste));
  EXPECT_FALSE(delegate.canPerformMenuCommand(MenuCommand::Copy));
  EXPECT_FALSE(delegate.performMenuCommand(MenuCommand::Paste));
  EXPECT_EQ(pasted, 1);
}

TEST_F(MenuCommandForwardingTest, UndoAndRedoWalkTheControllersStacks) {
  showPicture();
  EXPECT_FALSE(m_controller->canPerformMenuCommand(MenuCommand::EditUndo));
  changeBrightness(0.25);
  changeBrightness(0.75);
  EXPECT_TRUE(m_controller->canPerformMenuCommand(MenuCommand::EditUndo));
  EXPECT_FALSE(m_controller->canPerformMenuCommand(MenuCommand::EditRedo));

  EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::EditUndo));
  EXPECT_DOUBLE_EQ(brightness(), 0.25);
  EXPECT_TRUE(m_controller->canPerformMenuCommand(MenuCommand::EditRedo));
  EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::EditRedo));
  EXPECT_DOUBLE_EQ(brightness(), 0.75);
  EXPECT_FALSE(m_controller->performMenuCommand(MenuCommand::EditRedo));

  // A handler set for a command takes the place of the controller's own.
  int undone = 0;
  m_controller->setMenuCommandHandler(MenuCommand::EditUndo, [&undone] { ++undone; });
  EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::EditUndo));
  EXPECT_EQ(undone, 1);
  EXPECT_DOUBLE_EQ(brightness(), 0.75);
}

TEST_F(MenuCommandForwardingTest, ResetAsksFirstAndGoesBackToTheNewProjectAsOneUndoStep) {
  struct Case {
    const char* answer;
    double brightnessAfter;
  };
  const Case cases[] = {{Controller::kCancelTitle, 0.875}, {Controller::kResetTitle, kDefaultBrightness}};
  showPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    changeBrightness(0.875);
    const std::size_t recorded = m_states.states().size();
    EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::EditReset));
    tk::AlertControllerPtr alert = m_alerts->current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), Controller::kResetQuestion);
    EXPECT_TRUE(alert->message().empty());
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->preferredAction()->title(), Controller::kResetTitle);
    EXPECT_EQ(alert->cancelAction()->title(), Controller::kCancelTitle);
    // Nothing else starts while the question is up, not even a second Reset.
    EXPECT_FALSE(m_controller->canPerformMenuCommand(MenuCommand::EditReset));
    EXPECT_FALSE(m_controller->canPerformMenuCommand(MenuCommand::EditUndo));

    const int renderQueueWaits = m_session.renderQueueRuns;
    ASSERT_TRUE(tap(c.answer));
    EXPECT_DOUBLE_EQ(brightness(), c.brightnessAfter);
    EXPECT_EQ(m_session.renderQueueRuns, renderQueueWaits) << "the reset waited for the render queue";
    EXPECT_TRUE(m_controller->canPerformMenuCommand(MenuCommand::EditReset));
    if (c.brightnessAfter == kDefaultBrightness) {
      EXPECT_EQ(m_states.states().size(), recorded + 1);
      // One undo brings the work back.
      EXPECT_TRUE(m_controller->performMenuCommand(MenuCommand::EditUndo));
      EXPECT_DOUBLE_EQ(brightness(), 0.875);
    } else {
      EXPECT_EQ(m_states.states().size(), recorded);
    }
  }
}

TEST_F(MenuCommandForwardingTest, ResetWithoutAPictureIsRefused) {
  CLogCapture log;
  EXPECT_FALSE(m_controller->performMenuCommand(MenuCommand::EditReset));
  m_controller->editReset();
  EXPECT_EQ(m_alerts->current(), nullptr);
  EXPECT_EQ(log.Count("no picture to reset"), 1);
}

TEST_F(MenuCommandForwardingTest, TheSideBarHearsOfEveryChangeOfTheStacksOnTheNextTurn) {
  showPicture();
  tk::MainQueue::drain();
  m_refreshes = 0;
  changeBrightness(0.25);
  // Not at once: the stacks' other listeners finish first.
  EXPECT_EQ(m_refreshes, 0);
  tk::MainQueue::drain();
  EXPECT_EQ(m_refreshes, 1);
  changeBrightness(0.75);
  m_states.popState();
  tk::MainQueue::drain();
  EXPECT_EQ(m_refreshes, 3);
  EXPECT_DOUBLE_EQ(brightness(), 0.25);
  // A recording equal to the newest state is no change.
  m_states.pushState();
  tk::MainQueue::drain();
  EXPECT_EQ(m_refreshes, 3);
}

TEST_F(MenuCommandForwardingTest, AdjustmentResetRecordsBeforeAndAfterAndRedrawsOnlyWhenAsked) {
  showPicture();
  for (bool render : {false, true}) {
    SCOPED_TRACE(render);
    m_session.values[StateAdjustment::Brightness] = 0.75;
    const int resetsBefore = m_window.screen->resets;
    const int redrawsBefore = m_window.screen->redraws;
    m_states.pushState();
    const std::size_t recorded = m_states.states().size();
    tk::MainQueue::drain();
    m_refreshes = 0;

    m_controller->resetAdjustments(render);
    tk::MainQueue::drain();
    EXPECT_EQ(m_window.screen->resets, resetsBefore + 1);
    EXPECT_EQ(m_window.screen->redraws, redrawsBefore + (render ? 1 : 0));
    EXPECT_DOUBLE_EQ(brightness(), kDefaultBrightness);
    // The state before the reset was the newest already; the one after is a new step.
    EXPECT_EQ(m_states.states().size(), recorded + 1);
    EXPECT_GE(m_refreshes, 1);

    m_states.popState();
    EXPECT_DOUBLE_EQ(brightness(), 0.75);
  }
}

TEST_F(MenuCommandForwardingTest, AdjustmentResetWithoutAWindowDoesNothing) {
  Controller lone;
  const std::size_t recorded = m_states.states().size();
  CLogCapture log;
  lone.setStateController(m_states);
  lone.resetAdjustments(true);
  EXPECT_EQ(log.Count("no window whose adjustments to reset"), 1);
  EXPECT_EQ(m_states.states().size(), recorded);
  EXPECT_EQ(m_window.screen->resets, 0);
}

// Through the real desktop window: the delegate's commands reach the controller that has the window.
class MenuCommandWindowTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_executableFolder.isValid());
    DeskBridge::setExecutableFolderForTesting(m_executableFolder.path());
    UsageAnalytics::sharedInstance().resetForTesting();
    m_delegate = std::make_unique<PigmoraAppDelegate>();
    m_delegate->didFinishLaunching();
    PigmoraAppSettings::sharedInstance().setFirstLaunch(false);
    ASSERT_TRUE(m_delegate->connectScene(1000.0));
    m_controller = std::make_unique<Controller>();
    m_controller->initializeWithWindow(*m_delegate->window());
  }

  void TearDown() override {
    m_controller.reset();
    m_delegate.reset();
    DeskBridge::setExecutableFolderForTesting(std::nullopt);
    ShellTest::TearDown();
  }

  QTemporaryDir m_executableFolder;
  std::unique_ptr<PigmoraAppDelegate> m_delegate;
  std::unique_ptr<Controller> m_controller;
};

TEST_F(MenuCommandWindowTest, ResetFromTheDelegateAsksOverTheWindowAndHoldsItsMenusMeanwhile) {
  MainWindow& window = *m_delegate->window();
  int opened = 0;
  window.setFileCommandHandler(AppWindow::FileCommand::OpenProject, [&opened] { ++opened; });
  m_controller->setMenuCommandHandler(MenuCommand::OpenProject, [&window] {
    window.fileCommandAction(AppWindow::FileCommand::OpenProject)->trigger();
  });
  window.revalidateMenus();
  QAction* openProject = window.fileCommandAction(AppWindow::FileCommand::OpenProject);
  EXPECT_TRUE(openProject->isEnabled());

  // No picture: nothing to reset.
  EXPECT_FALSE(m_delegate->canPerformMenuCommand(MenuCommand::EditReset));
  window.setPicture(tinyPicture(), "Harbour");
  tk::MainQueue::drain();
  ASSERT_TRUE(window.editingScreen().hasImage());
  EXPECT_TRUE(m_delegate->canPerformMenuCommand(MenuCommand::EditReset));

  EXPECT_TRUE(m_delegate->performMenuCommand(MenuCommand::EditReset));
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), Controller::kResetQuestion);
  // The window's own File menu waits for the answer too.
  EXPECT_FALSE(openProject->isEnabled());
  EXPECT_FALSE(m_delegate->performMenuCommand(MenuCommand::OpenProject));
  EXPECT_EQ(opened, 0);

  ASSERT_TRUE(m_alerts->tap(Controller::kCancelTitle));
  tk::MainQueue::drain();
  EXPECT_TRUE(openProject->isEnabled());
  EXPECT_TRUE(m_delegate->performMenuCommand(MenuCommand::OpenProject));
  EXPECT_EQ(opened, 1);
}

}  // namespace MenuCommandForwardingTests
