#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/LogUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/views/Window.h"

namespace {

using QV::Foundation::CLogCapture;
using tk::testing::RecordingAlertPresenter;

class ApplicationServicesTest : public dabwork::testing::UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    presenter = RecordingAlertPresenter::install(&previous);
    window = tk::Window::make(tk::Rect(0, 0, 400, 300));
    root = tk::ViewController::make();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    ErrorUtility::sharedInstance().resetForTesting();
    ErrorUtility::setErrorDelimiter("");
    tk::AlertPresenter::setShared(previous);
    UtilitiesTest::TearDown();
  }

  std::shared_ptr<RecordingAlertPresenter> presenter;
  std::shared_ptr<tk::AlertPresenter> previous;
  tk::WindowPtr window;
  tk::ViewControllerPtr root;
};

TEST_F(ApplicationServicesTest, ApplicationUtilityAnswersForTheKeyWindow) {
  EXPECT_EQ(ApplicationUtility::keyWindow(), window.get());
  EXPECT_EQ(ApplicationUtility::rootViewController(), root.get());
  EXPECT_EQ(ApplicationUtility::statusBarOrientation(), 1);
  EXPECT_EQ(&ApplicationUtility::sharedApplication(), &tk::Application::shared());

  ApplicationUtility::beginIgnoringInteractionEvents();
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  ApplicationUtility::endIgnoringInteractionEvents();
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());

  ApplicationUtility::disableIdleTimer();
  EXPECT_TRUE(tk::Application::shared().isIdleTimerDisabled());
  ApplicationUtility::enableIdleTimer();
  EXPECT_FALSE(tk::Application::shared().isIdleTimerDisabled());

  auto delegate = std::make_shared<tk::Object>();
  ApplicationUtility::setDelegate(delegate);
  EXPECT_EQ(ApplicationUtility::delegate(), delegate);
  delegate.reset();
  EXPECT_EQ(ApplicationUtility::delegate(), nullptr);
}

TEST_F(ApplicationServicesTest, OpenURLAnswersYesAtOnceAndOpensLater) {
  std::vector<std::string> opened;
  tk::Application::shared().setURLOpener([&opened](const QUrl& url) {
    opened.push_back(url.toString().toStdString());
    return true;
  });
  EXPECT_TRUE(ApplicationUtility::canOpenURL(QUrl("https://example.org")));
  EXPECT_FALSE(ApplicationUtility::canOpenURL(QUrl("file:///etc/passwd")));
  EXPECT_TRUE(ApplicationUtility::openURL(QUrl("https://example.org")));
  tk::MainQueue::drain();
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
  tk::Application::shared().setURLOpener({});
}

TEST_F(ApplicationServicesTest, ErrorMessages) {
  struct Case {
    AppError error;
    const char* delimiter;
    const char* message;
  };
  const Case cases[] = {
      {{"D", 1, "The file could not be saved.", ""}, "", "The file could not be saved."},
      {{"D", 1, "The file could not be saved.", "The disk is full."}, "", "The file could not be saved.The disk is full."},
      {{"D", 1, "The file could not be saved.", "The disk is full."}, " ", "The file could not be saved. The disk is full."},
  };
  for (const Case& c : cases) {
    ErrorUtility::setErrorDelimiter(c.delimiter);
    EXPECT_EQ(ErrorUtility::messageForError(c.error), c.message);
  }
}

TEST_F(ApplicationServicesTest, OneErrorAlertAtATime) {
  ErrorUtility& errors = ErrorUtility::sharedInstance();
  const AppError error{"Share", 3, "The image could not be shared.", ""};
  errors.showAlertForShareError(&error);
  ASSERT_EQ(presenter->presented().size(), 1u);
  const tk::AlertControllerPtr alert = presenter->current();
  EXPECT_EQ(alert->title(), "Share Error");
  EXPECT_EQ(alert->message(), "The image could not be shared.");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->actions()[0]->style(), tk::AlertActionStyle::Cancel);
  EXPECT_EQ(alert->preferredAction(), alert->actions()[0]);
  EXPECT_TRUE(errors.alertShowing());

  // A second alert while the first shows, and a null error, show nothing.
  errors.showAlertForError(&error, "Other");
  errors.showAlertForError(nullptr);
  EXPECT_EQ(presenter->presented().size(), 1u);

  ASSERT_TRUE(presenter->tap("OK"));
  tk::MainQueue::drain();
  EXPECT_FALSE(errors.alertShowing());
  errors.showAlertForError(&error);
  ASSERT_EQ(presenter->presented().size(), 2u);
  EXPECT_EQ(presenter->current()->title(), "Error");
}

TEST_F(ApplicationServicesTest, ErrorAlertOverAPresentedControllerAndWithoutAWindow) {
  ErrorUtility& errors = ErrorUtility::sharedInstance();
  const AppError error{"D", 1, "Failed.", ""};
  // While the root presents a sheet, the alert comes from the sheet.
  auto sheet = tk::ViewController::make();
  root->present(sheet, false);
  tk::MainQueue::drain();
  errors.showAlertForError(&error);
  ASSERT_NE(presenter->current(), nullptr);
  EXPECT_EQ(presenter->current()->presentingViewController(), sheet.get());
  ASSERT_TRUE(presenter->tap("OK"));
  tk::MainQueue::drain();

  // Without a key window nothing shows and nothing stays blocked.
  window.reset();
  CLogCapture log;
  errors.showAlertForError(&error);
  EXPECT_FALSE(errors.alertShowing());
  EXPECT_EQ(log.Count("ErrorUtility"), 1);
}

TEST_F(ApplicationServicesTest, TimingFollowsTheClock) {
  LogUtility::startTiming();
  advance(1.5);
  EXPECT_DOUBLE_EQ(LogUtility::timingDuration(), 1.5);
  CLogCapture log;
  LogUtility::stopTiming();
  LogUtility::stopTiming("render");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"1.500000", "render: 1.500000"}));
}

TEST_F(ApplicationServicesTest, InstanceDumpListsPropertiesAndUnreadableOnes) {
  const std::vector<LogUtility::ClassProperties> classes = {
      {"PaintingView", {{"style", [] { return std::string("2"); }}, {"broken", []() -> std::string { throw std::runtime_error("no"); }}}},
      {"View", {{"alpha", [] { return std::string("1.0"); }}}},
  };
  EXPECT_EQ(LogUtility::stringForInstance(classes), "style = 2\nbroken = ???\nalpha = 1.0\n");
  int object = 0;
  const std::string dump = LogUtility::stringForInstance(&object, classes);
  EXPECT_EQ(dump.rfind("\nPaintingView (0x", 0), 0u) << dump;
  EXPECT_NE(dump.find("): \nstyle = 2\n"), std::string::npos) << dump;
  EXPECT_EQ(LogUtility::stringForInstance(&object, {}).rfind("\n? (", 0), 0u);
}

}  // namespace
