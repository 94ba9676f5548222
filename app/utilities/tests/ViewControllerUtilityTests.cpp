#include <string>
#include <vector>

#include "app/utilities/NavigationBarUtility.h"
#include "app/utilities/ViewControllerUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::UtilitiesTest;

class ViewControllerUtilityTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    window = tk::Window::make({0, 0, 800, 600});
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window.reset();
    UtilitiesTest::TearDown();
  }
  void settle() {
    tk::MainQueue::drain();
    advance(1.5);
  }
  tk::WindowPtr window;
  std::vector<std::string> log;
};

// A screen that may refuse to leave.
class Guarded : public tk::ViewController, public NavigationViewDisappearing {
public:
  bool navigationViewShouldDisappear() override {
    ++asked;
    return allow;
  }
  bool allow = false;
  int asked = 0;
};

TEST_F(ViewControllerUtilityTest, AScreenWithoutAnOpinionIsPoppedOneMainQueueTurnAfterTheBackButton) {
  auto nav = tk::NavigationController::make(tk::ViewController::make());
  NavigationBarUtility::install(*nav);
  window->setRootViewController(nav);
  nav->pushViewController(tk::ViewController::make(), false);
  settle();
  window->layoutIfNeeded();
  ASSERT_NE(nav->navigationBar().backButton(), nullptr);
  nav->navigationBar().pressBackButton();
  EXPECT_EQ(nav->viewControllers().size(), 2u) << "not at once";
  EXPECT_EQ(nav->navigationBar().items().size(), 2u);
  tk::MainQueue::runPending();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  settle();
  EXPECT_EQ(nav->navigationBar().items().size(), 1u) << "the bar follows the controller";
}

TEST_F(ViewControllerUtilityTest, AScreenThatRefusesKeepsItselfAndItsBarItem) {
  auto nav = tk::NavigationController::make(tk::ViewController::make());
  NavigationBarUtility::install(*nav);
  window->setRootViewController(nav);
  auto guarded = std::make_shared<Guarded>();
  nav->pushViewController(guarded, false);
  settle();
  window->layoutIfNeeded();
  nav->navigationBar().pressBackButton();
  settle();
  EXPECT_EQ(guarded->asked, 1);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->navigationBar().items().size(), 2u);

  guarded->allow = true;
  nav->navigationBar().pressBackButton();
  settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->navigationBar().items().size(), 1u);
  // A pop the controller starts itself is not asked about.
  nav->pushViewController(guarded, false);
  settle();
  guarded->allow = false;
  nav->popViewController(false);
  settle();
  EXPECT_EQ(guarded->asked, 2);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->navigationBar().items().size(), 1u);
}

TEST_F(ViewControllerUtilityTest, ADismissalThatDoesNotWaitCompletesAMillisecondLater) {
  auto root = tk::ViewController::make();
  window->setRootViewController(root);
  settle();
  for (const bool wait : {false, true}) {
    log.clear();
    auto sheet = tk::ViewController::make();
    ViewControllerUtility::presentModalViewController(*root, sheet, true, [this] { log.push_back("presented"); });
    settle();
    ASSERT_EQ(root->presentedViewController(), sheet.get());
    const double start = now();
    double completedAt = -1;
    ViewControllerUtility::dismissModalViewController(*root, true, wait, [&] { completedAt = now() - start; });
    advance(0.002);
    if (wait) {
      EXPECT_EQ(completedAt, -1) << "waits for the animation";
      settle();
      EXPECT_GT(completedAt, 0.2);
    } else {
      EXPECT_NEAR(completedAt, 0.001, 1e-9);
      EXPECT_NE(root->presentedViewController(), nullptr) << "the dismissal is still running";
      settle();
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"presented"}));
  }
  // The two-argument form does not wait.
  auto sheet = tk::ViewController::make();
  ViewControllerUtility::presentModalViewController(*root, sheet, false);
  settle();
  bool done = false;
  ViewControllerUtility::dismissModalViewController(*root, true, [&] { done = true; });
  advance(0.001);
  EXPECT_TRUE(done);
  settle();
}

}  // namespace
