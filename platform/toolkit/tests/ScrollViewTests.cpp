#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/ScrollView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

// Writes down what the scroll view tells it. A run of scroll and zoom steps is written once per kind.
class RecordingDelegate : public ScrollViewDelegate {
public:
  void scrollViewDidScroll(ScrollView& s) override {
    offsets.push_back(s.contentOffset());
    step("didScroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView&, const Point& v, Point& target) override {
    note("willEndDragging");
    velocity = v;
    proposedTarget = target;
    if (targetOverride) target = *targetOverride;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    note(std::string("didEndDragging ") + (decelerate ? "decelerating" : "resting"));
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
  View* viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
  void scrollViewWillBeginZooming(ScrollView&, View* view) override {
    note(std::string("willBeginZooming") + (view == zoomView ? "" : " (another view)"));
  }
  void scrollViewDidZoom(ScrollView& s) override {
    scales.push_back(s.zoomScale());
    step("didZoom");
  }
  void scrollViewDidEndZooming(ScrollView&, View* view, double scale) override {
    note("didEndZooming " + std::to_string(scale).substr(0, 4) + (view == zoomView ? "" : " (another view)"));
  }

  // Forgets what it was told (keeps its zooming view and answers).
  void clear() {
    log.clear();
    m_steps.clear();
    offsets.clear();
    scales.clear();
  }

  Log log;
  View* zoomView = nullptr;
  std::optional<Point> targetOverride;
  Point velocity, proposedTarget;
  std::vector<Point> offsets;
  std::vector<double> scales;

private:
  void note(std::string entry) {
    log.push_back(std::move(entry));
    m_steps.clear();
  }
  void step(const std::string& entry) {
    for (const std::string& seen : m_steps)
      if (seen == entry) return;
    m_steps.push_back(entry);
    log.push_back(entry);
  }
  Log m_steps;
};

// Takes the wheel events the scroll view passes on.
class WheelCatcher : public View {
public:
  using View::View;
  void scrollWheel(const Event& event) override { caught.push_back(event.scrollDelta()); }
  std::vector<Point> caught;
};

class ScrollViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 300, 500));
    window->makeKeyAndVisible();
    outer = std::make_shared<WheelCatcher>(Rect(0, 0, 300, 500));
    window->addSubview(outer);
    scrollView = ScrollView::make(Rect(0, 0, 200, 400));
    outer->addSubview(scrollView);
    content = View::make(Rect(0, 0, 600, 2000));
    scrollView->addSubview(content);
    scrollView->setContentSize(Size(600, 2000));
    scrollView->setDelegate(&delegate);
  }
  void TearDown() override {
    scrollView->setDelegate(nullptr);
    ToolkitTest::TearDown();
  }

  // Drags touch id from a to b in steps, one per display frame, rests, and lifts it at b.
  void drag(Point a, Point b, int steps, double restBeforeLift = 0.0, int id = 0) {
    window->sendTouch(TouchPhase::Began, a, id);
    for (int i = 1; i <= steps; ++i) {
      advance(kFrame);
      window->sendTouch(TouchPhase::Moved, a + (b - a) * (double(i) / steps), id);
    }
    if (restBeforeLift > 0) advance(restBeforeLift);
    window->sendTouch(TouchPhase::Ended, b, id);
  }
  // A quick drag let go while still moving.
  void fling(Point a, Point b) { drag(a, b, 10); }
  // A drag that comes to a stop before it lifts.
  void slowDrag(Point a, Point b) { drag(a, b, 10, 0.3); }

  WindowPtr window;
  std::shared_ptr<WheelCatcher> outer;
  ScrollViewPtr scrollView;
  ViewPtr content;
  RecordingDelegate delegate;
};

// --- Dragging ---

TEST_F(ScrollViewTest, DragsCallTheDelegateInTheToolkitsOrder) {
  struct Case {
    const char* name;
    std::optional<Point> delegatesTarget;
    Point from, to;
    bool quick;
    Log expected;
    Point restingOffset;
  };
  const Case cases[] = {
      {"stopped before lifting", {}, Point(100, 300), Point(100, 200), false,
       {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging resting"}, Point(0, 100)},
      {"let go while moving", {}, Point(100, 350), Point(100, 150), true,
       {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging decelerating", "willBeginDecelerating",
        "didScroll", "didEndDecelerating"},
       Point(0, 200 + 1.2 * (-1.0 / std::log(0.998)))},
      {"the delegate keeps it where it is let go", Point(0, 200), Point(100, 350), Point(100, 150), true,
       {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging resting"}, Point(0, 200)},
      {"pulled past the top, it springs back", {}, Point(100, 100), Point(100, 200), false,
       {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging decelerating", "willBeginDecelerating",
        "didScroll", "didEndDecelerating"},
       Point(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollView->setContentOffset(Point(0, 0));
    delegate = RecordingDelegate();
    delegate.targetOverride = c.delegatesTarget;
    c.quick ? fling(c.from, c.to) : slowDrag(c.from, c.to);
    EXPECT_FALSE(scrollView->isDragging());
    EXPECT_FALSE(scrollView->isTracking());
    advance(5.0);
    EXPECT_EQ(delegate.log, c.expected);
    EXPECT_NEAR(scrollView->contentOffset().x, c.restingOffset.x, 1e-9);
    EXPECT_NEAR(scrollView->contentOffset().y, c.restingOffset.y, 1e-6);
    EXPECT_FALSE(scrollView->isDecelerating());
  }
}

TEST_F(ScrollViewTest, TrackingAndDraggingFollowTheTouches) {
  window->sendTouch(TouchPhase::Began, Point(100, 300));
  EXPECT_TRUE(scrollView->isTracking());
  EXPECT_FALSE(scrollView->isDragging());
  window->sendTouch(TouchPhase::Moved, Point(100, 295));  // within the pan's hysteresis
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
  window->sendTouch(TouchPhase::Moved, Point(100, 280));
  EXPECT_TRUE(scrollView->isDragging());
  // The content stays under the touch from where it went down.
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 20));
  advance(0.5);
  window->sendTouch(TouchPhase::Ended, Point(100, 280));
  EXPECT_FALSE(scrollView->isTracking());
  EXPECT_FALSE(scrollView->isDragging());
}

TEST_F(ScrollViewTest, PastTheEdgesTheContentGivesWayOnlyWhenItBounces) {
  // Content 600 x 2000 in 200 x 400: both axes scroll, the offset rests within (0...400, 0...1600).
  const double band100 = (1.0 - 1.0 / (100 * 0.55 / 400 + 1.0)) * 400;  // a pull of 100 on 400 points
  struct Case {
    const char* name;
    bool bounces;
    Point start, from, to;
    Point shown;
  };
  const Case cases[] = {
      {"within the range", true, Point(0, 100), Point(100, 300), Point(60, 250), Point(40, 150)},
      {"past the top, bouncing", true, Point(0, 0), Point(100, 100), Point(100, 200), Point(0, -band100)},
      {"past the bottom, bouncing", true, Point(0, 1600), Point(100, 300), Point(100, 200), Point(0, 1600 + band100)},
      {"past the top, not bouncing", false, Point(0, 0), Point(100, 100), Point(100, 200), Point(0, 0)},
      {"past the left and the bottom, not bouncing", false, Point(0, 1600), Point(100, 300), Point(150, 200),
       Point(0, 1600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollView->setBounces(c.bounces);
    scrollView->setContentOffset(c.start);
    window->sendTouch(TouchPhase::Began, c.from);
    for (int i = 1; i <= 4; ++i) window->sendTouch(TouchPhase::Moved, c.from + (c.to - c.from) * (i / 4.0));
    EXPECT_NEAR(scrollView->contentOffset().x, c.shown.x, 1e-9);
    EXPECT_NEAR(scrollView->contentOffset().y, c.shown.y, 1e-9);
    advance(0.5);
    window->sendTouch(TouchPhase::Ended, c.to);
    advance(3.0);
    // Wherever it was pulled, it rests within the range.
    const Point rest = scrollView->contentOffset();
    EXPECT_GE(rest.y, 0.0);
    EXPECT_LE(rest.y, 1600.0);
  }
}

TEST_F(ScrollViewTest, AnAxisThatDoesNotScrollLeavesTheDragToOthers) {
  // Content as wide as the scroll view: only vertical drags are its own.
  scrollView->setContentSize(Size(200, 2000));
  auto outerPan = PanGestureRecognizer::make();
  outer->addGestureRecognizer(outerPan);
  slowDrag(Point(150, 200), Point(60, 190));
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
  EXPECT_TRUE(delegate.log.empty());

  // Bouncing on that axis makes it the scroll view's: it gives way and springs back.
  scrollView->setAlwaysBounceHorizontal(true);
  window->sendTouch(TouchPhase::Began, Point(150, 200));
  window->sendTouch(TouchPhase::Moved, Point(100, 200));
  EXPECT_GT(scrollView->contentOffset().x, 0.0);
  EXPECT_LT(scrollView->contentOffset().x, 50.0);
  window->sendTouch(TouchPhase::Ended, Point(100, 200));
  advance(3.0);
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, TheOffsetSetterOfASubclassDecidesEveryMove) {
  // Centres content narrower than itself, as a screen's scroll view does.
  class CenteringScrollView : public ScrollView {
  public:
    using ScrollView::ScrollView;
    using ScrollView::setContentOffset;
    void setContentOffset(const Point& offset) override {
      Point centred = offset;
      if (contentSize().width != 0 && contentSize().width < bounds().size.width)
        centred.x = -(bounds().size.width - contentSize().width) * 0.5;
      ScrollView::setContentOffset(centred);
    }
  };
  auto centring = std::make_shared<CenteringScrollView>(Rect(0, 0, 200, 400));
  scrollView->removeFromSuperview();
  outer->addSubview(centring);
  centring->setContentSize(Size(100, 1000));
  centring->setContentOffset(Point(0, 0));
  EXPECT_EQ(centring->contentOffset(), Point(-50, 0));
  slowDrag(Point(100, 300), Point(100, 200));
  EXPECT_EQ(centring->contentOffset(), Point(-50, 100));
  // Shrinking the content pulls the offset back into range through the subclass.
  centring->setContentSize(Size(100, 300));
  EXPECT_EQ(centring->contentOffset(), Point(-50, 0));
}

TEST_F(ScrollViewTest, ADragTakesTheTouchFromTheContentATapLeavesIt) {
  class TouchLog : public View {
  public:
    using View::View;
    void touchesBegan(const TouchSet&, const Event&) override { log.push_back("began"); }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }
    Log log;
  };
  auto button = std::make_shared<TouchLog>(Rect(50, 250, 100, 100));
  content->addSubview(button);
  window->sendTouch(TouchPhase::Began, Point(100, 300));
  window->sendTouch(TouchPhase::Ended, Point(100, 300));
  slowDrag(Point(100, 300), Point(100, 200));
  EXPECT_EQ(button->log, (Log{"began", "ended", "began", "cancelled"}));
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 100));
}

// --- Gliding and paging ---

TEST_F(ScrollViewTest, AGlideDecaysByTheRateAndEndsAtTheTarget) {
  struct Case {
    const char* name;
    double rate;
    Point start;
    bool bounces;
    double target;  // where it comes to rest
    bool overshoots;
  };
  const double normal = 1.2 * -1.0 / std::log(ScrollView::kDecelerationRateNormal);
  const double fast = 1.2 * -1.0 / std::log(ScrollView::kDecelerationRateFast);
  const Case cases[] = {
      {"normal rate", ScrollView::kDecelerationRateNormal, Point(0, 0), true, 200 + normal, false},
      {"fast rate", ScrollView::kDecelerationRateFast, Point(0, 0), true, 200 + fast, false},
      {"into the end, bouncing", ScrollView::kDecelerationRateNormal, Point(0, 1300), true, 1600, true},
      {"into the end, not bouncing", ScrollView::kDecelerationRateNormal, Point(0, 1300), false, 1600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollView->setDecelerationRate(c.rate);
    scrollView->setBounces(c.bounces);
    scrollView->setContentOffset(c.start);
    delegate = RecordingDelegate();
    fling(Point(100, 350), Point(100, 150));  // 1200 points per second upwards
    EXPECT_NEAR(delegate.velocity.y, 1.2, 1e-9);
    EXPECT_NEAR(delegate.proposedTarget.y, c.target, 1e-6);
    EXPECT_TRUE(scrollView->isDecelerating());
    delegate.offsets.clear();
    advance(0.1);
    const double early = scrollView->contentOffset().y;
    EXPECT_GT(early, c.start.y + 200);
    advance(5.0);
    EXPECT_EQ(scrollView->contentOffset().y, delegate.proposedTarget.y);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "didEndDecelerating"), 1);
    double furthest = 0;
    for (const Point& p : delegate.offsets) furthest = std::max(furthest, p.y);
    EXPECT_EQ(furthest > c.target + 1, c.overshoots);
  }
}

TEST_F(ScrollViewTest, ATouchStopsAGlideWhereItIs) {
  fling(Point(100, 350), Point(100, 150));
  advance(0.1);
  window->sendTouch(TouchPhase::Began, Point(100, 200));
  EXPECT_FALSE(scrollView->isDecelerating());
  const Point stopped = scrollView->contentOffset();
  advance(1.0);
  EXPECT_EQ(scrollView->contentOffset(), stopped);
  window->sendTouch(TouchPhase::Ended, Point(100, 200));
  advance(1.0);
  EXPECT_EQ(scrollView->contentOffset(), stopped);
  EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "didEndDecelerating"), 0);
}

TEST_F(ScrollViewTest, PagingEndsOnTheNextPageInTheDirectionOfTheRelease) {
  // Five pages of 200 side by side.
  scrollView->setContentSize(Size(1000, 400));
  scrollView->setPagingEnabled(true);
  struct Case {
    const char* name;
    double start;
    double dx;  // how far the touches move (negative: to the left, towards later pages)
    bool quick;
    double page;  // where it comes to rest
  };
  const Case cases[] = {
      {"a short drag that stops goes back", 0, -60, false, 0},
      {"a drag past half a page that stops goes on", 0, -120, false, 200},
      {"a short flick goes on", 0, -40, true, 200},
      {"a short flick back", 400, 40, true, 200},
      {"a long drag that stops lands on the nearest page", 200, -330, false, 600},
      {"a flick at the last page stays", 800, -40, true, 800},
      {"a flick at the first page backwards stays", 0, 40, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollView->setContentOffset(Point(c.start, 0));
    delegate = RecordingDelegate();
    const Point from(c.dx < 0 ? 180 : 20, 200);
    c.quick ? fling(from, from + Point(c.dx, 0)) : slowDrag(from, from + Point(c.dx, 0));
    EXPECT_EQ(delegate.proposedTarget, Point(c.page, 0));
    advance(3.0);
    EXPECT_EQ(scrollView->contentOffset(), Point(c.page, 0));
  }
}

TEST_F(ScrollViewTest, TheLastPageOfContentOnePointShortIsStillReached) {
  // Pages laid out as n widths less one point: the last page rests one point short of its place.
  scrollView->setContentSize(Size(3 * 200 - 1, 400));
  scrollView->setPagingEnabled(true);
  scrollView->setContentOffset(Point(200, 0));
  fling(Point(180, 200), Point(140, 200));
  advance(3.0);
  EXPECT_EQ(scrollView->contentOffset(), Point(399, 0));
  EXPECT_EQ(std::floor((scrollView->contentOffset().x - 100) / 200) + 1, 2);  // the page a screen computes
}

// --- Code ---

TEST_F(ScrollViewTest, AnAnimatedOffsetMovesOnTheClock) {
  scrollView->setContentOffset(Point(0, 600), true);
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
  advance(ScrollView::kAnimationDuration / 2);
  EXPECT_GT(scrollView->contentOffset().y, 100.0);
  EXPECT_LT(scrollView->contentOffset().y, 500.0);
  advance(ScrollView::kAnimationDuration);
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 600));
  EXPECT_EQ(delegate.log, (Log{"didScroll", "didEndScrollingAnimation"}));

  // Setting the offset stops an animation without its closing call; the same offset animates nothing.
  delegate = RecordingDelegate();
  scrollView->setContentOffset(Point(0, 0), true);
  advance(0.1);
  scrollView->setContentOffset(Point(0, 300));
  advance(1.0);
  scrollView->setContentOffset(Point(0, 300), true);
  advance(1.0);
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 300));
  EXPECT_EQ(delegate.log, (Log{"didScroll"}));
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndPullARestingOffsetIntoIt) {
  EXPECT_EQ(scrollView->minimumContentOffset(), Point(0, 0));
  EXPECT_EQ(scrollView->maximumContentOffset(), Point(400, 1600));
  scrollView->setContentInset(EdgeInsets(10, 20, 30, 40));
  EXPECT_EQ(scrollView->adjustedContentInset(), EdgeInsets(10, 20, 30, 40));
  EXPECT_EQ(scrollView->minimumContentOffset(), Point(-20, -10));
  EXPECT_EQ(scrollView->maximumContentOffset(), Point(440, 1630));
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));  // still within: it stays

  // A small picture centred by insets (top and left positive, bottom and right negative): the range
  // closes to one offset, and the resting offset moves there.
  scrollView->setContentSize(Size(100, 200));
  scrollView->setContentInset(EdgeInsets(100, 50, -100, -50));
  EXPECT_EQ(scrollView->maximumContentOffset(), scrollView->minimumContentOffset());
  EXPECT_EQ(scrollView->contentOffset(), Point(-50, -100));

  // Code may put the offset anywhere.
  scrollView->setContentOffset(Point(500, 500));
  EXPECT_EQ(scrollView->contentOffset(), Point(500, 500));
  EXPECT_EQ(scrollView->bounds().origin, Point(500, 500));
}

TEST_F(ScrollViewTest, ScrollingARectIntoViewMovesAsLittleAsNeeded) {
  struct Case {
    Rect rect;
    Point offset;
  };
  const Case cases[] = {
      {Rect(10, 10, 50, 50), Point(0, 0)},          // already visible
      {Rect(10, 500, 50, 50), Point(0, 150)},       // below: its bottom edge at the bottom
      {Rect(300, 100, 50, 50), Point(150, 0)},      // to the right
      {Rect(0, 1900, 50, 500), Point(0, 1600)},     // taller than the view, past the end: the range holds
  };
  for (const Case& c : cases) {
    scrollView->setContentOffset(Point(0, 0));
    scrollView->scrollRectToVisible(c.rect, false);
    EXPECT_EQ(scrollView->contentOffset(), c.offset) << c.rect;
  }
}

TEST_F(ScrollViewTest, BadValuesAreRefusedWithALogLine) {
  QV::Foundation::CLogCapture capture;
  scrollView->setContentOffset(Point(NAN, 0));
  scrollView->setContentSize(Size(-1, 10));
  scrollView->setDecelerationRate(1.5);
  scrollView->setMinimumZoomScale(0);
  scrollView->setZoomScale(-2);
  scrollView->zoomToRect(Rect(0, 0, 0, 10), false);
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
  EXPECT_EQ(scrollView->contentSize(), Size(600, 2000));
  EXPECT_EQ(scrollView->decelerationRate(), ScrollView::kDecelerationRateNormal);
  EXPECT_EQ(scrollView->minimumZoomScale(), 1.0);
  EXPECT_EQ(scrollView->zoomScale(), 1.0);
  EXPECT_EQ(capture.Count("ScrollView:"), 5);  // no zooming view: zooming to a rectangle does nothing
}

// --- Wheel ---

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheRangeAndPassesOnWhatItCannotUse) {
  struct Case {
    const char* name;
    Point start;
    Point delta;
    unsigned flags;
    Point offset;
    bool passedOn;
  };
  const Case cases[] = {
      {"down", Point(0, 100), Point(0, -40), 0, Point(0, 140), false},
      {"up, stopping at the top", Point(0, 30), Point(0, 40), 0, Point(0, 0), false},
      {"up at the top", Point(0, 0), Point(0, 40), 0, Point(0, 0), true},
      {"down at the bottom", Point(0, 1600), Point(0, -40), 0, Point(0, 1600), true},
      {"sideways", Point(0, 0), Point(-40, 0), 0, Point(40, 0), false},
      {"with Shift, sideways", Point(0, 0), Point(0, -40), KeyModifierFlags::Shift, Point(40, 0), false},
      {"with Control, a zoom", Point(0, 100), Point(0, -40), KeyModifierFlags::Control, Point(0, 100), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollView->setContentOffset(c.start);
    outer->caught.clear();
    EXPECT_TRUE(window->sendScroll(Point(100, 200), c.delta, c.flags));
    EXPECT_EQ(scrollView->contentOffset(), c.offset);
    EXPECT_EQ(outer->caught.size(), c.passedOn ? 1u : 0u);
  }
  // A scroll view that scrolls only sideways passes vertical turns on; one that may not scroll, all.
  scrollView->setContentSize(Size(600, 400));
  outer->caught.clear();
  window->sendScroll(Point(100, 200), Point(0, -40));
  scrollView->setScrollEnabled(false);
  window->sendScroll(Point(100, 200), Point(-40, 0));
  EXPECT_EQ(outer->caught.size(), 2u);
}

// --- The pan's settings ---

TEST_F(ScrollViewTest, ThePansTouchCountsDecideWhichDragsScroll) {
  struct Case {
    const char* name;
    int minimum, maximum;
    bool enabled;
    int fingers;  // the first moves 100 points up; a second, if any, moves along or stays
    bool secondMoves;
    double offset;
  };
  const Case cases[] = {
      {"one finger", 1, 10, true, 1, false, 100},
      {"one finger where two are needed", 2, 10, true, 1, false, 0},
      {"two fingers where two are needed", 2, 10, true, 2, true, 100},
      {"two fingers, one resting: the centre moves half", 1, 10, true, 2, false, 50},
      {"two fingers, one resting, at most one counted", 1, 1, true, 2, false, 100},
      {"disabled", 1, 10, false, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scrollView->setContentOffset(Point(0, 0));
    auto pan = scrollView->panGestureRecognizer();
    pan->setMinimumNumberOfTouches(c.minimum);
    pan->setMaximumNumberOfTouches(c.maximum);
    pan->setEnabled(c.enabled);
    window->sendTouch(TouchPhase::Began, Point(80, 300), 0);
    if (c.fingers == 2) window->sendTouch(TouchPhase::Began, Point(120, 300), 1);
    for (int i = 1; i <= 5; ++i) {
      window->sendTouch(TouchPhase::Moved, Point(80, 300 - 20 * i), 0);
      if (c.fingers == 2 && c.secondMoves) window->sendTouch(TouchPhase::Moved, Point(120, 300 - 20 * i), 1);
    }
    EXPECT_NEAR(scrollView->contentOffset().y, c.offset, 1e-9);
    advance(0.5);
    window->sendTouch(TouchPhase::Ended, Point(80, 200), 0);
    if (c.fingers == 2) window->sendTouch(TouchPhase::Ended, Point(120, 300), 1);
    advance(3.0);
  }
}

TEST_F(ScrollViewTest, SwitchingScrollingOffCancelsADragAndKeepsThePanAsTheScreenSetIt) {
  window->sendTouch(TouchPhase::Began, Point(100, 300));
  window->sendTouch(TouchPhase::Moved, Point(100, 250));
  EXPECT_TRUE(scrollView->isDragging());
  scrollView->setScrollEnabled(false);
  EXPECT_FALSE(scrollView->isDragging());
  EXPECT_TRUE(scrollView->panGestureRecognizer()->isEnabled());
  window->sendTouch(TouchPhase::Moved, Point(100, 150));
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 50));
  window->sendTouch(TouchPhase::Ended, Point(100, 150));
  // A new drag does not begin while scrolling is off.
  slowDrag(Point(100, 300), Point(100, 200));
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 50));
}

// --- Zooming ---

class ScrollViewZoomTest : public ScrollViewTest {
protected:
  void SetUp() override {
    ScrollViewTest::SetUp();
    delegate.zoomView = content.get();  // 600 x 2000
    scrollView->setMinimumZoomScale(0.25);
    scrollView->setMaximumZoomScale(4.0);
  }
  // Two fingers about centre, apart by from and then to points, in steps.
  void pinch(Point centre, double from, double to, int steps = 8) {
    window->sendTouch(TouchPhase::Began, centre - Point(from / 2, 0), 0);
    window->sendTouch(TouchPhase::Began, centre + Point(from / 2, 0), 1);
    for (int i = 1; i <= steps; ++i) {
      advance(kFrame);
      const double d = from + (to - from) * i / steps;
      window->sendTouch(TouchPhase::Moved, centre - Point(d / 2, 0), 0);
      window->sendTouch(TouchPhase::Moved, centre + Point(d / 2, 0), 1);
    }
    window->sendTouch(TouchPhase::Ended, centre - Point(to / 2, 0), 0);
    window->sendTouch(TouchPhase::Ended, centre + Point(to / 2, 0), 1);
  }
};

TEST_F(ScrollViewZoomTest, ThePinchIsThereOnlyWhileZoomingIsPossible) {
  EXPECT_TRUE(scrollView->pinchGestureRecognizer());
  scrollView->setMaximumZoomScale(0.25);
  EXPECT_FALSE(scrollView->pinchGestureRecognizer());
  scrollView->setMaximumZoomScale(2.0);
  EXPECT_TRUE(scrollView->pinchGestureRecognizer());
  RecordingDelegate noZoom;
  scrollView->setDelegate(&noZoom);
  EXPECT_FALSE(scrollView->pinchGestureRecognizer());
  scrollView->setDelegate(&delegate);
  EXPECT_TRUE(scrollView->pinchGestureRecognizer());
}

TEST_F(ScrollViewZoomTest, TheZoomScaleStaysWithinItsLimitsAndScalesTheZoomingView) {
  struct Case {
    double asked, scale;
  };
  for (const Case& c : {Case{2.0, 2.0}, Case{10.0, 4.0}, Case{0.1, 0.25}, Case{0.5, 0.5}}) {
    SCOPED_TRACE(c.asked);
    scrollView->setZoomScale(c.asked);
    EXPECT_EQ(scrollView->zoomScale(), c.scale);
    EXPECT_EQ(content->transform(), AffineTransform::makeScale(c.scale, c.scale));
    // Its frame begins at the content origin, and the content size follows it.
    EXPECT_EQ(content->frame(), Rect(0, 0, 600 * c.scale, 2000 * c.scale));
    EXPECT_EQ(scrollView->contentSize(), Size(600 * c.scale, 2000 * c.scale));
    EXPECT_EQ(content->bounds().size, Size(600, 2000));
  }
  // Changing the limits leaves the scale alone.
  scrollView->setMinimumZoomScale(1.0);
  EXPECT_EQ(scrollView->zoomScale(), 0.5);
}

TEST_F(ScrollViewZoomTest, ZoomingByCodeKeepsTheMiddleOfTheVisiblePartInRange) {
  scrollView->setContentOffset(Point(100, 300));  // the middle shows content point (200, 500)
  scrollView->setZoomScale(2.0);
  EXPECT_EQ(scrollView->contentOffset(), Point(300, 800));
  scrollView->setZoomScale(0.25);  // 150 x 500: the middle would want (-50, -75); the range holds it
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
  EXPECT_EQ(delegate.log, (Log{"didScroll", "didZoom"}));
}

TEST_F(ScrollViewZoomTest, ZoomingToARectangleFillsTheViewWithIt) {
  struct Case {
    Rect rect;
    double scale;
    Point offset;
  };
  const Case cases[] = {
      {Rect(100, 100, 100, 200), 2.0, Point(200, 200)},    // fills exactly
      {Rect(100, 100, 200, 200), 1.0, Point(100, 0)},      // the narrower side decides, centred
      {Rect(0, 0, 10, 10), 4.0, Point(0, 0)},              // the maximum holds, the range too
      {Rect(0, 0, 6000, 6000), 0.25, Point(0, 100)},       // the minimum holds
      {Rect(500, 1900, 100, 100), 2.0, Point(1000, 3600)}, // at the far corner, back within the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rect));
    scrollView->setZoomScale(1.0);
    scrollView->zoomToRect(c.rect, false);
    EXPECT_EQ(scrollView->zoomScale(), c.scale);
    EXPECT_EQ(scrollView->contentOffset(), c.offset);
  }
}

TEST_F(ScrollViewZoomTest, AnAnimatedZoomReachesItsScaleOnTheClock) {
  scrollView->setZoomScale(2.0, true);
  EXPECT_EQ(scrollView->zoomScale(), 1.0);
  advance(ScrollView::kAnimationDuration / 2);
  EXPECT_GT(scrollView->zoomScale(), 1.1);
  EXPECT_LT(scrollView->zoomScale(), 1.9);
  advance(ScrollView::kAnimationDuration);
  EXPECT_EQ(scrollView->zoomScale(), 2.0);
  EXPECT_EQ(content->transform(), AffineTransform::makeScale(2, 2));
  EXPECT_EQ(scrollView->contentOffset(), Point(100, 200));  // about the middle
  EXPECT_EQ(delegate.log, (Log{"didScroll", "didZoom", "didEndZooming 2.00"}));

  // Zooming to a rectangle animates the same way.
  delegate.clear();
  scrollView->zoomToRect(Rect(0, 0, 200, 400), true);
  advance(1.0);
  EXPECT_EQ(scrollView->zoomScale(), 1.0);
  EXPECT_EQ(scrollView->contentOffset(), Point(0, 0));
  EXPECT_EQ(delegate.log.back(), "didEndZooming 1.00");
}

TEST_F(ScrollViewZoomTest, AZoomScaleSetInsideABlockAnimationAnimatesWithTheBlock) {
  std::optional<bool> finished;
  View::animate(0.2, [&] { scrollView->setZoomScale(2.0); }, [&](bool f) { finished = f; });
  EXPECT_EQ(scrollView->zoomScale(), 2.0);  // the model at once
  advance(0.1);
  const double shown = content->layer().presentation().transform.affine().a;
  EXPECT_GT(shown, 1.1);
  EXPECT_LT(shown, 1.9);
  advance(0.2);
  EXPECT_EQ(finished, std::optional<bool>(true));
  EXPECT_EQ(content->layer().presentation().transform.affine().a, 2.0);
}

TEST_F(ScrollViewZoomTest, APinchZoomsAboutItsLocation) {
  scrollView->setContentOffset(Point(100, 100));
  delegate.clear();
  // About window point (100, 100): content point (200, 200) stays under it. The fingers move 1.5 points
  // each a step, so the pinch begins once both have moved, with its centre where it was.
  pinch(Point(100, 100), 40, 79, 13);
  EXPECT_NEAR(scrollView->zoomScale(), 1.975, 1e-9);
  EXPECT_NEAR(scrollView->contentOffset().x, 200 * 1.975 - 100, 1e-6);
  EXPECT_NEAR(scrollView->contentOffset().y, 200 * 1.975 - 100, 1e-6);
  EXPECT_FALSE(scrollView->isZooming());
  EXPECT_EQ(delegate.log, (Log{"willBeginZooming", "didScroll", "didZoom", "didEndZooming 1.97"}));
}

TEST_F(ScrollViewZoomTest, TwoFingersPanWhileTheyPinch) {
  scrollView->setContentOffset(Point(100, 100));
  delegate.clear();
  // Apart from 40 to 80 points while their centre moves from (100, 100) to (100, 160).
  window->sendTouch(TouchPhase::Began, Point(80, 100), 0);
  window->sendTouch(TouchPhase::Began, Point(120, 100), 1);
  for (int i = 1; i <= 12; ++i) {
    advance(kFrame);
    const double d = 40 + 40.0 * i / 12, y = 100 + 60.0 * i / 12;
    window->sendTouch(TouchPhase::Moved, Point(100 - d / 2, y), 0);
    window->sendTouch(TouchPhase::Moved, Point(100 + d / 2, y), 1);
  }
  EXPECT_TRUE(scrollView->isZooming());
  EXPECT_TRUE(scrollView->isDragging());
  window->sendTouch(TouchPhase::Ended, Point(60, 160), 0);
  window->sendTouch(TouchPhase::Ended, Point(140, 160), 1);
  advance(2.0);
  // The pinch began at the first step, with its centre at (100, 105): content point (200, 205) stays
  // under the centre, to (100, 160) at twice the size. The drag that began meanwhile did not move it.
  EXPECT_NEAR(scrollView->zoomScale(), 2.0, 1e-9);
  EXPECT_NEAR(scrollView->contentOffset().x, 200 * 2 - 100, 1e-6);
  EXPECT_NEAR(scrollView->contentOffset().y, 205 * 2 - 160, 1e-6);
  EXPECT_FALSE(scrollView->isZooming());
  EXPECT_FALSE(scrollView->isDecelerating());
  EXPECT_EQ(delegate.log.front(), "willBeginZooming");
  EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "willBeginDragging"), 1);
  EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "didEndZooming 2.00"), 1);
}

TEST_F(ScrollViewZoomTest, PastTheMaximumAPinchGivesWayAndSpringsBack) {
  struct Case {
    bool bouncesZoom;
    double largest;  // the largest scale shown while pinching
  };
  for (const Case& c : {Case{true, 4.0 * std::sqrt(6.0 / 4.0)}, Case{false, 4.0}}) {
    SCOPED_TRACE(c.bouncesZoom);
    scrollView->setZoomScale(1.0);
    scrollView->setBouncesZoom(c.bouncesZoom);
    delegate.clear();
    pinch(Point(100, 100), 20, 120);  // six times
    EXPECT_NEAR(*std::max_element(delegate.scales.begin(), delegate.scales.end()), c.largest, 1e-9);
    advance(1.0);
    EXPECT_EQ(scrollView->zoomScale(), 4.0);
    EXPECT_FALSE(scrollView->isZooming());
    EXPECT_EQ(delegate.log.back(), "didEndZooming 4.00");
    EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "didEndZooming 4.00"), 1);
  }
}

TEST_F(ScrollViewZoomTest, TheTouchpadsPinchZoomsAboutThePointer) {
  scrollView->setContentOffset(Point(100, 100));
  delegate.clear();
  window->sendTransform(GesturePhase::Began, Point(50, 150), 1.0, 0.0);
  window->sendTransform(GesturePhase::Changed, Point(50, 150), 1.5, 0.0);
  window->sendTransform(GesturePhase::Changed, Point(50, 150), 2.0, 0.0);
  EXPECT_TRUE(scrollView->isZooming());
  window->sendTransform(GesturePhase::Ended, Point(50, 150), 1.0, 0.0);
  EXPECT_NEAR(scrollView->zoomScale(), 3.0, 1e-12);
  // Content point (150, 250) stays under the pointer: (450, 750) - (50, 150).
  EXPECT_NEAR(scrollView->contentOffset().x, 400, 1e-9);
  EXPECT_NEAR(scrollView->contentOffset().y, 600, 1e-9);
  EXPECT_EQ(delegate.log.front(), "willBeginZooming");
  EXPECT_EQ(delegate.log.back(), "didEndZooming 3.00");
}

TEST_F(ScrollViewZoomTest, APinchThatMovesCarriesTheContentWithIt) {
  window->sendTransform(GesturePhase::Began, Point(50, 150), 1.0, 0.0);
  window->sendTransform(GesturePhase::Changed, Point(50, 150), 2.0, 0.0);
  window->sendTransform(GesturePhase::Changed, Point(70, 170), 1.1, 0.0);
  window->sendTransform(GesturePhase::Ended, Point(70, 170), 1.0, 0.0);
  // Content point (50, 150) follows the pointer to (70, 170) while it grows 2.2 times.
  EXPECT_NEAR(scrollView->zoomScale(), 2.2, 1e-12);
  EXPECT_NEAR(scrollView->contentOffset().x, 50 * 2.2 - 70, 1e-9);
  EXPECT_NEAR(scrollView->contentOffset().y, 150 * 2.2 - 170, 1e-9);
}

TEST_F(ScrollViewZoomTest, InsetsSetAsItZoomsCentreASmallPicture) {
  // A screen's delegate centres the zooming view with insets whenever it is smaller than the view.
  class CentringDelegate : public RecordingDelegate {
  public:
    void scrollViewDidZoom(ScrollView& s) override {
      RecordingDelegate::scrollViewDidZoom(s);
      const double z = s.zoomScale(), w = zoomView->bounds().size.width * z, h = zoomView->bounds().size.height * z;
      const double dx = w < s.bounds().size.width ? (s.bounds().size.width - w) / 2 : 0;
      const double dy = h < s.bounds().size.height ? (s.bounds().size.height - h) / 2 : 0;
      s.setContentInset(EdgeInsets(dy, dx, -dy, -dx));
    }
  };
  CentringDelegate centring;
  centring.zoomView = content.get();
  scrollView->setDelegate(&centring);
  scrollView->setMinimumZoomScale(0.1);
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated);
    scrollView->setZoomScale(2.0);
    scrollView->setContentOffset(Point(500, 700));
    scrollView->setZoomScale(0.1, animated);  // 60 x 200 in 200 x 400
    advance(1.0);
    EXPECT_EQ(scrollView->contentInset(), EdgeInsets(100, 70, -100, -70));
    EXPECT_EQ(scrollView->contentOffset(), Point(-70, -100));
    for (const Point& p : centring.offsets) {  // never past the range while it zoomed
      EXPECT_GE(p.x, -70.0);
      EXPECT_GE(p.y, -100.0);
    }
    centring.clear();
  }
  scrollView->setDelegate(&delegate);
}

TEST_F(ScrollViewZoomTest, AnAnimatedZoomToWhereItIsDoesNothing) {
  scrollView->setZoomScale(2.0);
  delegate.clear();
  scrollView->setZoomScale(2.0, true);
  advance(1.0);
  EXPECT_TRUE(delegate.log.empty());
  scrollView->setZoomScale(7.0, true);  // to the maximum
  advance(1.0);
  scrollView->setZoomScale(4.0, true);
  advance(1.0);
  EXPECT_EQ(delegate.log, (Log{"didScroll", "didZoom", "didEndZooming 4.00"}));
}

TEST_F(ScrollViewZoomTest, APinchWithoutAZoomingViewDoesNotBegin) {
  delegate.zoomView = nullptr;  // the pinch is still there, but may not begin
  window->sendTransform(GesturePhase::Began, Point(50, 150), 1.0, 0.0);
  window->sendTransform(GesturePhase::Changed, Point(50, 150), 2.0, 0.0);
  window->sendTransform(GesturePhase::Ended, Point(50, 150), 1.0, 0.0);
  EXPECT_EQ(scrollView->zoomScale(), 1.0);
  EXPECT_TRUE(delegate.log.empty());
}

// --- Drawing ---

TEST_F(ScrollViewZoomTest, AScrolledZoomedImageShowsTheRightPart) {
  // A picture of four colours meeting at its middle (300, 1000).
  QImage pixels(600, 2000, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&pixels);
    painter.fillRect(0, 0, 300, 1000, Qt::red);
    painter.fillRect(300, 0, 300, 1000, Qt::green);
    painter.fillRect(0, 1000, 300, 1000, Qt::blue);
    painter.fillRect(300, 1000, 300, 1000, Qt::yellow);
    painter.setPen(QPen(Qt::black, 4));
    for (int y = 0; y < 2000; y += 100) painter.drawLine(0, y, 600, y);
  }
  auto imageView = ImageView::make(Rect(0, 0, 600, 2000));
  imageView->setImage(Image::make(pixels));
  content->removeFromSuperview();
  scrollView->addSubview(imageView);
  delegate.zoomView = imageView.get();
  window->setBackgroundColor(Color::whiteColor());
  scrollView->setZoomScale(0.5);
  scrollView->setContentOffset(Point(50, 425));  // content (50...250, 425...825): the middle at (100, 75)
  // A turn of the wheel shows the indicators.
  window->sendScroll(Point(100, 200), Point(0, -25));
  EXPECT_EQ(scrollView->contentOffset(), Point(50, 450));
  const QImage image = window->renderToImage();
  image.save("/tmp/scrollview-zoomed.png");
  using tk::testing::colorNear;
  using tk::testing::pixelAt;
  EXPECT_TRUE(colorNear(pixelAt(image, 40, 20), QColor(Qt::red), 8));
  EXPECT_TRUE(colorNear(pixelAt(image, 160, 20), QColor(Qt::green), 8));
  EXPECT_TRUE(colorNear(pixelAt(image, 40, 120), QColor(Qt::blue), 8));
  EXPECT_TRUE(colorNear(pixelAt(image, 160, 120), QColor(Qt::yellow), 8));
  // The scroll view clips: the window shows beside and below it.
  EXPECT_TRUE(colorNear(pixelAt(image, 250, 100), QColor(Qt::white), 3));
  EXPECT_TRUE(colorNear(pixelAt(image, 100, 450), QColor(Qt::white), 3));
  // The vertical indicator is a dark bar at the right edge; it fades once the wheel rests.
  const QColor bar = pixelAt(image, 200 - 2.5 - 1.5, 5 + 400 * 450.0 / 600.0);
  EXPECT_LT(bar.red(), 200);
  advance(ScrollView::kIndicatorFadeDelay + ScrollView::kIndicatorFadeDuration + 0.1);
  const QImage faded = window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(faded, 200 - 2.5 - 1.5, 5 + 400 * 450.0 / 600.0),
                        pixelAt(faded, 200 - 10, 5 + 400 * 450.0 / 600.0), 3));
}

}  // namespace
}  // namespace tk
