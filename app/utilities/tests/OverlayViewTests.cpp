#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/utilities/DeviceUtility.h"
#include "app/utilities/PortraitAlignedView.h"
#include "app/utilities/TouchViewUtility.h"
#include "app/utilities/ViewUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::Point;
using tk::Rect;

class OverlayViewTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    ViewUtility::resetForTesting();
    TouchViewUtility::dismissTouchView();
    window = tk::Window::make(Rect(0, 0, 400, 300));
    window->makeKeyAndVisible();
    below = tk::View::make(Rect(0, 0, 400, 300));
    window->addSubview(below);
  }
  void TearDown() override {
    TouchViewUtility::dismissTouchView();
    ViewUtility::resetForTesting();
    window.reset();
    UtilitiesTest::TearDown();
  }
  void tap(const Point& at) {
    window->sendTouch(tk::TouchPhase::Began, at);
    window->sendTouch(tk::TouchPhase::Ended, at);
    tk::MainQueue::drain();
  }
  tk::WindowPtr window;
  tk::ViewPtr below;
};

// --- The dimming overlay ---

TEST_F(OverlayViewTest, TheDimmingOverlayFadesInOnceAndATapDismissesIt) {
  std::vector<tk::View*> presented;
  std::vector<tk::View*> senders;
  ViewUtility::presentFullScreenView([&](const tk::ViewPtr& overlay) { presented.push_back(overlay.get()); },
                                     [&](tk::View* sender) {
                                       senders.push_back(sender);
                                       ViewUtility::dismissFullScreenView();
                                     });
  tk::ViewPtr overlay = ViewUtility::fullScreenView();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->superview(), window.get());
  EXPECT_EQ(overlay->frame(), window->bounds());
  EXPECT_NEAR(overlay->backgroundColor()->alpha(), 0.4, 1e-9);
  EXPECT_TRUE(presented.empty());
  advance(0.2);
  EXPECT_EQ(presented, std::vector<tk::View*>{overlay.get()});
  // A second presentation only hears of the first overlay.
  ViewUtility::presentFullScreenView(false, [&](const tk::ViewPtr& o) { presented.push_back(o.get()); }, {});
  EXPECT_EQ(presented, (std::vector<tk::View*>{overlay.get(), overlay.get()}));

  // Code asks for the dismissal: no sender, the point untouched; the overlay fades and goes.
  ViewUtility::dismissFullScreenViewWithDismissAction();
  EXPECT_EQ(senders, std::vector<tk::View*>{nullptr});
  EXPECT_EQ(ViewUtility::lastTouchedPointInFullScreenView(), Point());
  advance(0.2);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
  ViewUtility::dismissFullScreenViewWithDismissAction();  // nothing left to run
  EXPECT_EQ(senders.size(), 1u);

  // A tap records where it touched and sends the overlay.
  ViewUtility::presentFullScreenView(false, [](const tk::ViewPtr&) {}, [&](tk::View* sender) {
    senders.push_back(sender);
    ViewUtility::dismissFullScreenViewAnimated(false);
  });
  tk::ViewPtr second = ViewUtility::fullScreenView();
  tap(Point(120, 80));
  EXPECT_EQ(senders.back(), second.get());
  EXPECT_EQ(ViewUtility::lastTouchedPointInFullScreenView(), Point(120, 80));
  EXPECT_EQ(second->superview(), nullptr);
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
}

TEST_F(OverlayViewTest, TheActivityOverlayShowsOnceAndHidesOnce) {
  std::vector<std::string> log;
  tk::ActivityIndicatorViewPtr indicator =
      ViewUtility::presentFullScreenActivityIndicator(true, tk::Color::red(), [&](bool) { log.push_back("shown"); });
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_EQ(indicator->center(), Point(200, 150));
  EXPECT_EQ(ViewUtility::presentFullScreenActivityIndicator(true, tk::Color::red(), [&](bool) { log.push_back("again"); }),
            nullptr);
  advance(0.2);
  EXPECT_EQ(log, std::vector<std::string>{"shown"});
  // It takes every touch: nothing below is hit.
  EXPECT_EQ(window->hitTest(Point(10, 10), nullptr), ViewUtility::activityOverlay().get());

  tk::ViewPtr overlay = ViewUtility::activityOverlay();
  EXPECT_EQ(ViewUtility::presentFullScreenActivityIndicator(false, tk::Color::red(), [&](bool) { log.push_back("hidden"); }),
            nullptr);
  advance(0.2);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(ViewUtility::activityOverlay(), nullptr);
  ViewUtility::presentFullScreenActivityIndicator(false, tk::Color::red(), [&](bool) { log.push_back("none"); });
  advance(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "hidden"}));
}

// --- Touch layers ---

TEST_F(OverlayViewTest, APassthroughLayerReportsTouchesLetsThemThroughAndGoes) {
  std::vector<Point> touches;
  TouchViewUtility::presentTouchPassthroughView([&](const Point& p) { touches.push_back(p); });
  tk::ViewPtr layer = TouchViewUtility::touchView();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->frame(), window->bounds());
  EXPECT_EQ(window->hitTest(Point(50, 60), nullptr), below.get());  // through to what lies below
  EXPECT_EQ(touches, std::vector<Point>{Point(50, 60)});
  EXPECT_EQ(TouchViewUtility::touchView(), nullptr);  // not manual: gone after reporting
  EXPECT_EQ(layer->superview(), nullptr);
}

TEST_F(OverlayViewTest, APassthroughLayerTakesTouchesOnItsCancellingViews) {
  auto button = tk::View::make(Rect(300, 200, 50, 50));
  below->addSubview(button);
  std::vector<Point> touches;
  TouchViewUtility::presentTouchPassthroughView([&](const Point& p) { touches.push_back(p); }, button);
  TouchViewUtility::requireManualDismiss();
  tk::ViewPtr layer = TouchViewUtility::touchView();
  EXPECT_EQ(window->hitTest(Point(310, 210), nullptr), layer.get());  // the button does not get it
  EXPECT_TRUE(touches.empty());  // reported on the next turn
  tk::MainQueue::drain();
  EXPECT_EQ(touches, std::vector<Point>{Point(310, 210)});
  EXPECT_EQ(TouchViewUtility::touchView(), layer);  // manual dismissal: still there
  TouchViewUtility::dismissTouchView();
  EXPECT_EQ(layer->superview(), nullptr);
  EXPECT_FALSE(TouchViewUtility::sharedInstance().touchBlock());
  EXPECT_TRUE(TouchViewUtility::sharedInstance().views().empty());
}

TEST_F(OverlayViewTest, AnInterceptLayerBlocksEverythingAndReportsOnlyItsViews) {
  auto target = tk::View::make(Rect(100, 100, 50, 50));
  below->addSubview(target);
  std::vector<Point> touches;
  TouchViewUtility::presentTouchInterceptView([&](const Point& p) { touches.push_back(p); }, {target}, true);
  tk::ViewPtr layer = TouchViewUtility::touchView();
  tap(Point(10, 10));
  EXPECT_TRUE(touches.empty());
  EXPECT_EQ(window->hitTest(Point(10, 10), nullptr), layer.get());  // blocked, and outside the views: nothing
  EXPECT_TRUE(touches.empty());
  tap(Point(120, 130));
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches.back(), Point(120, 130));
  EXPECT_EQ(TouchViewUtility::touchView(), layer);

  // Without views every touch is reported; presenting replaces the old layer.
  touches.clear();
  TouchViewUtility::presentTouchInterceptView([&](const Point& p) { touches.push_back(p); });
  EXPECT_EQ(layer->superview(), nullptr);
  tap(Point(10, 10));
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches.front(), Point(10, 10));
  EXPECT_EQ(TouchViewUtility::touchView(), nullptr);
}

class PortraitAlignedViewTest : public UtilitiesTest {};

TEST_F(PortraitAlignedViewTest, TheViewTurnsWithTheOrientationAndIsGivenBackItsFrame) {
  auto content = tk::View::make(tk::Rect(30, 40, 200, 100));
  {
    PortraitAlignedViewPtr container = PortraitAlignedView::viewWithView(content);
    EXPECT_EQ(container->frame(), tk::Rect(30, 40, 200, 100));
    EXPECT_EQ(container->alignedViewFrame(), tk::Rect(30, 40, 200, 100));
    EXPECT_EQ(content->superview(), container.get());
    EXPECT_TRUE(content->transform().isIdentity());
    struct Case {
      int orientation;
      double angle;
    };
    const Case cases[] = {{4, std::numbers::pi / 2}, {3, -std::numbers::pi / 2}, {2, std::numbers::pi}, {1, 0.0}};
    for (const Case& test : cases) {
      SCOPED_TRACE(test.orientation);
      DeviceUtility::setStatusBarOrientationForTesting(test.orientation);
      tk::NotificationCenter::defaultCenter().post(PortraitAlignedView::kOrientationDidChangeNotification, nullptr);
      const tk::AffineTransform expected = tk::AffineTransform::makeRotation(test.angle);
      EXPECT_NEAR(content->transform().a, expected.a, 1e-12);
      EXPECT_NEAR(content->transform().b, expected.b, 1e-12);
      EXPECT_EQ(content->center(), tk::Point(100, 50));
    }
    DeviceUtility::setStatusBarOrientationForTesting(4);
    container->setNeedsLayout();
    container->layoutIfNeeded();
    EXPECT_NEAR(content->transform().b, 1.0, 1e-12);
  }
  // The container went: the view is out, upright, at its old frame.
  EXPECT_EQ(content->superview(), nullptr);
  EXPECT_TRUE(content->transform().isIdentity());
  EXPECT_EQ(content->frame(), tk::Rect(30, 40, 200, 100));
}

}  // namespace
