#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "app/controls/PanningViewController.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

using tk::Point;
using tk::Rect;
using tk::TouchPhase;
using tk::testing::colorNear;
using tk::testing::pixelAt;

namespace {

using Move = PanningPanelMove;

struct CountingDelegate final : PanningViewControllerDelegate {
  void panningViewControllerViewFrameChanged(PanningViewController&, bool animated) override {
    (animated ? animatedChanges : plainChanges)++;
  }
  int animatedChanges = 0;
  int plainChanges = 0;
};

// A 320 × 480 view: the top view 200 high, the panel 280 high, expanded at y 200 and collapsed 200
// points lower (kept from the bottom edge, since 400 lies in the lower half).
class PanningViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = tk::Window::make(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    controller = PanningViewController::make();
    controller->view()->setFrame(Rect(0, 0, 320, 480));
    window->addSubview(controller->view());
    top = tk::View::make(Rect(0, 0, 320, 200));
    top->setBackgroundColor(tk::Color::rgb(0.9, 0.1, 0.1));
    bottom = tk::View::make(Rect(0, 200, 320, 280));
    bottom->setBackgroundColor(tk::Color::rgb(0.1, 0.1, 0.9));
    controller->setDelegate(&delegate);
    controller->setBottomView(bottom, top, 200.0);
    auto& centre = tk::NotificationCenter::defaultCenter();
    willBegin = centre.addObserver(PanningViewController::kAnimationWillBeginNotification, nullptr,
                                   [this](const tk::Notification&) { ++begins; });
    didFinish = centre.addObserver(PanningViewController::kAnimationDidFinishNotification, nullptr,
                                   [this](const tk::Notification&) { ++finishes; });
  }
  void TearDown() override {
    auto& centre = tk::NotificationCenter::defaultCenter();
    centre.removeObserver(willBegin);
    centre.removeObserver(didFinish);
    controller.reset();
    window.reset();
    ToolkitTest::TearDown();
  }

  // A drag from start in steps of step, one every interval seconds, then a rest of rest seconds
  // before the touch lifts.
  void drag(const Point& start, const Point& step, int steps, double interval, double rest) {
    window->sendTouch(TouchPhase::Began, start);
    Point at = start;
    for (int i = 0; i < steps; ++i) {
      advance(interval);
      at = at + step;
      window->sendTouch(TouchPhase::Moved, at);
    }
    advance(rest);
    window->sendTouch(TouchPhase::Ended, at);
  }
  double panelY() const { return bottom->frame().origin.y; }

  tk::WindowPtr window;
  PanningViewControllerPtr controller;
  tk::ViewPtr top, bottom;
  CountingDelegate delegate;
  tk::NotificationCenter::Token willBegin = 0, didFinish = 0;
  int begins = 0, finishes = 0;
};

TEST(PanningPanelRules, AReleaseFlingsAbove300PointsPerSecondAndSnapsByPositionOtherwise) {
  struct Case {
    double velocity, y;
    bool opposite, expandedAtStart;
    Move move;
  };
  // Expanded at 200, collapsed at 400.
  const Case cases[] = {
      {-301, 390, false, false, Move::Expand},     // a fling up expands wherever the panel is
      {301, 210, false, true, Move::Collapse},     // a fling down collapses
      {-300, 390, false, false, Move::Collapse},   // exactly 300: the position decides
      {300, 210, false, true, Move::Expand},
      {0, 300, false, false, Move::Expand},        // exactly half way expands
      {0, 301, false, false, Move::Collapse},
      {0, 399, false, false, Move::Stay},          // within a point of a rest position
      {0, 201, false, false, Move::Stay},
      {0, 202, false, false, Move::Expand},
      {0, 250, true, false, Move::Expand},         // opposite to where the drag started
      {0, 350, true, true, Move::Collapse},
      {0, 393, true, false, Move::Collapse},       // within 8 points of a rest position: the closest
      {0, 208, true, true, Move::Expand},
      {0, 390, true, false, Move::Expand},         // 10 points away: still the opposite
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanningViewController::releaseMove(c.velocity, c.y, 200, 400, c.opposite, c.expandedAtStart), c.move)
        << "velocity " << c.velocity << " at " << c.y << (c.opposite ? " opposite" : " closest");
  }
}

TEST_F(PanningViewControllerTest, LaysOutAtTheDefaultPositionAndCachesBothRestFrames) {
  EXPECT_EQ(top->frame(), Rect(0, 0, 320, 200));
  EXPECT_EQ(bottom->frame(), Rect(0, 200, 320, 280));
  EXPECT_EQ(controller->bottomViewExpandedFrame(), Rect(0, 200, 320, 280));
  EXPECT_EQ(controller->bottomViewCollapsedFrame(), Rect(0, 400, 320, 280));
  EXPECT_EQ(controller->topViewCollapsedFrame(), Rect(0, 0, 320, 200));
  EXPECT_EQ(controller->topViewExpandedFrame(), Rect(0, 200, 320, 200));
  EXPECT_TRUE(controller->bottomViewExpanded());
  EXPECT_EQ(delegate.plainChanges, 1);
  EXPECT_EQ(controller->view()->subviews().back(), top);  // the top view lies in front

  // Sizes that follow the panel.
  controller->setTopViewAdjustsSize(true);
  controller->setBottomViewAdjustsSize(true);
  controller->layoutViews();
  EXPECT_EQ(controller->bottomViewCollapsedFrame(), Rect(0, 400, 320, 80));
  EXPECT_EQ(controller->topViewExpandedFrame(), Rect(0, 0, 320, 400));
  EXPECT_EQ(controller->topViewCollapsedFrame(), Rect(0, 0, 320, 200));
}

TEST_F(PanningViewControllerTest, APositionKeptFromTheBottomFollowsTheBottomWhenTheViewGrows) {
  EXPECT_EQ(controller->closestOrigin(200), PanningViewController::kTopEdge);
  EXPECT_EQ(controller->closestOrigin(241), PanningViewController::kBottomEdge);
  EXPECT_DOUBLE_EQ(controller->convertFromOrigin(400, PanningViewController::kBottomEdge), 80.0);
  EXPECT_DOUBLE_EQ(controller->convertFromOrigin(80, PanningViewController::kBottomEdge), 400.0);
  controller->view()->setFrame(Rect(0, 0, 320, 580));
  controller->view()->layoutIfNeeded();
  EXPECT_EQ(controller->bottomViewExpandedFrame().origin.y, 200.0);  // from the top
  EXPECT_EQ(controller->bottomViewCollapsedFrame().origin.y, 500.0);  // still 80 from the bottom
}

TEST_F(PanningViewControllerTest, ASlowDragPastHalfWayCollapsesWithBothNotifications) {
  controller->enablePanning(bottom);
  // Down 12 to begin, then 20 points every 0.1 s: 100 points (the panel at 300 + 40), then at rest.
  drag(Point(200, 250), Point(0, 12), 1, 0.1, 0.0);
  EXPECT_DOUBLE_EQ(panelY(), 200.0);  // the first movement only begins the drag
  window->sendTouch(TouchPhase::Began, Point(200, 250));
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, Point(200, 262));
  Point at(200, 262);
  for (int i = 0; i < 7; ++i) {
    advance(0.1);
    at = at + Point(0, 20);
    window->sendTouch(TouchPhase::Moved, at);
  }
  EXPECT_DOUBLE_EQ(panelY(), 340.0);
  EXPECT_EQ(top->frame(), Rect(0, 140, 320, 200));  // the top view moves with the panel
  EXPECT_TRUE(controller->isExpandingCollapsing());
  advance(0.3);
  window->sendTouch(TouchPhase::Ended, at);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(finishes, 0);
  advance(PanningViewController::kDefaultAnimationDuration + 0.05);
  EXPECT_EQ(bottom->frame(), controller->bottomViewCollapsedFrame());
  EXPECT_EQ(top->frame(), controller->topViewExpandedFrame());
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(controller->bottomViewExpanded());
  EXPECT_FALSE(controller->isExpandingCollapsing());
  EXPECT_GE(delegate.animatedChanges, 1);
}

TEST_F(PanningViewControllerTest, AFastFlingUpExpandsFromNearTheCollapsedPosition) {
  controller->showBottomView(false, false);
  advance(0.01);
  ASSERT_EQ(bottom->frame(), controller->bottomViewCollapsedFrame());
  controller->enablePanning(bottom);
  // 20 points up every 10 ms: 2000 points per second, released at once near the collapsed position.
  window->sendTouch(TouchPhase::Began, Point(200, 450));
  advance(0.01);
  window->sendTouch(TouchPhase::Moved, Point(200, 430));
  advance(0.01);
  window->sendTouch(TouchPhase::Moved, Point(200, 410));
  EXPECT_DOUBLE_EQ(panelY(), 380.0);
  window->sendTouch(TouchPhase::Ended, Point(200, 410));
  advance(0.2);
  EXPECT_TRUE(controller->bottomViewExpanded());
}

TEST_F(PanningViewControllerTest, AStepPastALimitIsDroppedWholeNotClamped) {
  controller->enablePanning(bottom);
  window->sendTouch(TouchPhase::Began, Point(200, 250));
  advance(0.05);
  window->sendTouch(TouchPhase::Moved, Point(200, 238));  // begins upwards
  advance(0.05);
  window->sendTouch(TouchPhase::Moved, Point(200, 218));  // would be 180: dropped
  EXPECT_DOUBLE_EQ(panelY(), 200.0);
  Point at(200, 218);
  for (int i = 0; i < 6; ++i) {
    advance(0.1);
    at = at + Point(0, 30);
    window->sendTouch(TouchPhase::Moved, at);
  }
  EXPECT_DOUBLE_EQ(panelY(), 380.0);
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, at + Point(0, 30));  // 410: dropped, the panel stays at 380
  EXPECT_DOUBLE_EQ(panelY(), 380.0);
  advance(0.3);
  window->sendTouch(TouchPhase::Ended, at + Point(0, 30));
  advance(0.2);
  EXPECT_EQ(bottom->frame(), controller->bottomViewCollapsedFrame());
}

TEST_F(PanningViewControllerTest, OnlyDragsAtLeastAsVerticalAsHorizontalBegin) {
  controller->enablePanning(bottom);
  window->sendTouch(TouchPhase::Began, Point(150, 250));
  advance(0.05);
  window->sendTouch(TouchPhase::Moved, Point(180, 255));
  advance(0.05);
  window->sendTouch(TouchPhase::Moved, Point(200, 280));
  window->sendTouch(TouchPhase::Ended, Point(200, 280));
  EXPECT_NE(controller->panRecognizer()->state(), tk::GestureRecognizerState::Changed);
  EXPECT_DOUBLE_EQ(panelY(), 200.0);
  EXPECT_EQ(begins, 0);

  advance(0.5);
  window->sendTouch(TouchPhase::Began, Point(150, 250));
  advance(0.05);
  window->sendTouch(TouchPhase::Moved, Point(162, 262));  // exactly diagonal: begins
  advance(0.05);
  window->sendTouch(TouchPhase::Moved, Point(162, 282));
  EXPECT_DOUBLE_EQ(panelY(), 220.0);
  advance(0.3);
  window->sendTouch(TouchPhase::Ended, Point(162, 282));
}

TEST_F(PanningViewControllerTest, WithOppositeSnappingAShortDragGoesToTheOtherPosition) {
  controller->setAutoSnapViewToOppositeEdge(true);
  controller->enablePanning(bottom);
  window->sendTouch(TouchPhase::Began, Point(200, 250));
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, Point(200, 262));
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, Point(200, 292));  // the panel at 230, far from both
  advance(0.3);
  window->sendTouch(TouchPhase::Ended, Point(200, 292));
  advance(0.2);
  EXPECT_EQ(bottom->frame(), controller->bottomViewCollapsedFrame());
}

TEST_F(PanningViewControllerTest, TapsToggleExceptNearTheLeftEdge) {
  controller->setTapToExpandCollapse(true);
  controller->enablePanning(bottom);
  ASSERT_TRUE(controller->tapRecognizer());
  window->sendTouch(TouchPhase::Began, Point(50, 300));
  window->sendTouch(TouchPhase::Ended, Point(50, 300));
  advance(0.5);
  EXPECT_TRUE(controller->bottomViewExpanded());
  EXPECT_EQ(begins, 0);

  window->sendTouch(TouchPhase::Began, Point(200, 300));
  window->sendTouch(TouchPhase::Ended, Point(200, 300));
  advance(0.5);
  EXPECT_EQ(bottom->frame(), controller->bottomViewCollapsedFrame());
  window->sendTouch(TouchPhase::Began, Point(200, 450));
  window->sendTouch(TouchPhase::Ended, Point(200, 450));
  advance(0.5);
  EXPECT_TRUE(controller->bottomViewExpanded());
  EXPECT_EQ(finishes, 2);

  controller->disablePanning();
  EXPECT_FALSE(controller->panningView());
  EXPECT_EQ(controller->panRecognizer()->view(), nullptr);
}

TEST_F(PanningViewControllerTest, WithAPreviewingContextTheDragAndTheTapWaitForItsPress) {
  // Previewing over the whole view, with something to preview everywhere.
  struct Everywhere : tk::ViewControllerPreviewingDelegate {
    tk::ViewControllerPtr previewingContextViewControllerForLocation(tk::ViewControllerPreviewing&,
                                                                     const Point&) override {
      return tk::ViewController::make();
    }
    void previewingContextCommitViewController(tk::ViewControllerPreviewing&, tk::ViewController&) override {}
  } everywhere;
  const tk::ViewControllerPreviewingPtr context = controller->registerForPreviewing(&everywhere, controller->view());
  AppConstants::setPreviewingContext(context);
  controller->setTapToExpandCollapse(true);
  controller->enablePanning(bottom);

  // A drag wanders off at once: the press fails and the panel follows.
  drag(Point(200, 250), Point(0, 12), 10, 0.02, 0.2);
  advance(0.5);
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_EQ(bottom->frame(), controller->bottomViewCollapsedFrame());
  // A tap lifts before the press's time: it toggles.
  window->sendTouch(TouchPhase::Began, Point(200, 450));
  window->sendTouch(TouchPhase::Ended, Point(200, 450));
  advance(0.5);
  EXPECT_TRUE(controller->bottomViewExpanded());
  // A press held still previews, and what follows moves no panel: the drag waits for the press even where
  // it would begin (as far as the press may wander).
  window->sendTouch(TouchPhase::Began, Point(200, 250));
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, Point(200, 250 + tk::DesktopFacts::kPreviewingAllowableMovement));
  advance(tk::DesktopFacts::kPreviewingPressDuration);
  EXPECT_TRUE(context->isPreviewShowing());
  EXPECT_TRUE(controller->bottomViewExpanded());
  for (int step = 1; step <= 10; ++step) {
    advance(0.02);
    window->sendTouch(TouchPhase::Moved, Point(200, 250 + 12 * step));
  }
  window->sendTouch(TouchPhase::Ended, Point(200, 370));
  advance(0.5);
  EXPECT_TRUE(controller->bottomViewExpanded());
  AppConstants::setPreviewingContext(nullptr);
  controller->unregisterForPreviewing(context);
}

TEST_F(PanningViewControllerTest, NothingHappensAtTheTargetOrOutsideASuperview) {
  int completions = 0;
  controller->showBottomView(true, true, [&](bool) { ++completions; });
  advance(0.5);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(begins, 0);

  controller->view()->removeFromSuperview();
  controller->showBottomView(false, true, [&](bool) { ++completions; });
  advance(0.5);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(controller->bottomViewExpanded());

  window->addSubview(controller->view());
  controller->showBottomView(false, true, [&](bool finished) { completions += finished ? 1 : 100; });
  advance(0.5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(finishes, 1);
}

TEST_F(PanningViewControllerTest, ACollapsedPanelShowsMoreOfWhatLiesBehindItAndAGrowingPanelLeavesNoGap) {
  controller->setBottomViewAdjustsSize(true);
  controller->setTopViewAdjustsSize(true);
  controller->layoutViews();
  controller->view()->setBackgroundColor(tk::Color::rgb(0.1, 0.8, 0.1));
  controller->collapseBottomView();
  advance(0.3);
  QImage picture = window->renderToImage();
  picture.save("/tmp/panning-collapsed.png");
  EXPECT_TRUE(colorNear(pixelAt(picture, 160, 300), QColor(230, 26, 26), 4));  // the top view has grown
  EXPECT_TRUE(colorNear(pixelAt(picture, 160, 450), QColor(26, 26, 230), 4));
  EXPECT_EQ(bottom->frame(), Rect(0, 400, 320, 80));  // and stays collapsed through layout passes

  // Halfway through expanding, the panel already has its full height: nothing green shows below it.
  controller->expandBottomView();
  EXPECT_EQ(bottom->frame().size.height, 280.0);
  advance(PanningViewController::kDefaultAnimationDuration / 2.0);
  picture = window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(picture, 160, 476), QColor(26, 26, 230), 4));
  advance(0.2);
  picture = window->renderToImage();
  picture.save("/tmp/panning-expanded.png");
  EXPECT_TRUE(colorNear(pixelAt(picture, 160, 150), QColor(230, 26, 26), 4));
  EXPECT_TRUE(colorNear(pixelAt(picture, 160, 300), QColor(26, 26, 230), 4));
}

}  // namespace
