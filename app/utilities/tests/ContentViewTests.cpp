#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "app/utilities/ContentView.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/services/Cursor.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/controls/Slider.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::FakeDesktopWindowFacts;
using tk::Point;
using tk::Rect;
using tk::Size;
using tk::TouchPhase;

// Screen pixels per point at desktop scale factor 1: actual size is one picture pixel per screen pixel.
constexpr double kContentScale = 1.0;

class ContentViewTest : public dabwork::testing::UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    window = tk::Window::make(Rect(0, 0, 1000, 1000));
    window->makeKeyAndVisible();
    view = ContentView::make(Rect(0, 0, 1000, 1000));
    window->addSubview(view);
    content = tk::View::make(Rect(0, 0, 2000, 1000));
    content->setBackgroundColor(tk::Color::rgb(1, 0, 0));
    tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
    for (const char* name : {ContentView::kZoomNotification, ContentView::kTapNotification})
      center.addObserver(name, nullptr, [this](const tk::Notification& n) { posted.push_back(n.name); }, this);
  }
  void TearDown() override {
    tk::NotificationCenter::defaultCenter().removeObservers(this);
    ContentView::animateResetZoomScale(true);
    tk::Cursor::arrow().set();
    UtilitiesTest::TearDown();
  }
  // Zooming on, with the 2000 x 1000 content.
  void zoomingContent() {
    view->setZoomEnabled(true);
    view->setContentView(content);
  }
  void tap(Point at) {
    window->sendTouch(TouchPhase::Began, at);
    window->sendTouch(TouchPhase::Ended, at);
  }
  int count(const char* name) const { return int(std::count(posted.begin(), posted.end(), std::string(name))); }

  tk::WindowPtr window;
  ContentViewPtr view;
  tk::ViewPtr content;
  std::vector<std::string> posted;
};

TEST_F(ContentViewTest, WithoutZoomingTheContentFillsTheView) {
  int changed = 0;
  view->setContentChanged([&](ContentView& v) {
    EXPECT_EQ(&v, view.get());
    ++changed;
  });
  view->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  view->setContentView(content);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(view->scrollView(), nullptr);
  EXPECT_EQ(view->contentViewSize(), Size(2000, 1000));
  EXPECT_EQ(content->superview(), view.get());
  EXPECT_EQ(content->frame(), Rect(0, 0, 1000, 1000));
  EXPECT_EQ(content->autoresizingMask(), tk::AutoresizingMask::FlexibleWidth);
  EXPECT_FALSE(view->clipsToBounds());
  EXPECT_TRUE(view->scaleContentToFit());

  // A new content view gives the old one back at its own size.
  view->setContentView(tk::View::make(Rect(0, 0, 10, 10)));
  EXPECT_EQ(content->superview(), nullptr);
  EXPECT_EQ(content->frame(), Rect(0, 0, 2000, 1000));
  EXPECT_EQ(changed, 2);
}

TEST_F(ContentViewTest, FitScaleAndCentring) {
  zoomingContent();
  ASSERT_NE(view->scrollView(), nullptr);
  EXPECT_EQ(view->scrollView()->frame(), Rect(0, 0, 1000, 1000));
  EXPECT_EQ(content->superview(), view->scrollView());
  EXPECT_DOUBLE_EQ(view->zoomToFitZoomScale(), 0.5);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 0.5);
  EXPECT_TRUE(view->zoomedToFit());
  EXPECT_FALSE(view->zoomed());
  // 1000 x 500 in the middle of 1000 x 1000.
  EXPECT_EQ(content->frame(), Rect(0, 250, 1000, 500));

  // Rendered: red in the middle band, nothing above it.
  const QImage image = window->renderToImage();
  image.save("/tmp/util-s-contentview-fit.png");
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, 500, 500), QColor(255, 0, 0)));
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, 10, 260), QColor(255, 0, 0)));
  EXPECT_FALSE(tk::testing::colorNear(tk::testing::pixelAt(image, 500, 240), QColor(255, 0, 0)));
  EXPECT_FALSE(tk::testing::colorNear(tk::testing::pixelAt(image, 500, 760), QColor(255, 0, 0)));
}

TEST_F(ContentViewTest, ZoomLimitsFollowTheDesktopScaleFactor) {
  struct Case {
    double factor;
    bool scaleToFit;
    Size content;
    double start, maximum;
  };
  const double actual1 = 1.0 / kContentScale, actual2 = 1.0 / (2.0 * kContentScale);
  const Case cases[] = {
      {1.0, true, Size(2000, 1000), 0.5, 2.0 / kContentScale},
      {2.0, true, Size(2000, 1000), 0.5, 2.0 * 2.0 / (2.0 * kContentScale)},
      // Not scaled to fit: small content starts at actual size, and the maximum reaches the fit scale.
      {2.0, false, Size(100, 50), actual2, 10.0},
      {1.0, false, Size(2000, 1000), 0.5, 2.0 / kContentScale},
      {1.0, false, Size(400, 400), actual1, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    FakeDesktopWindowFacts::install(c.factor);
    auto other = ContentView::make(Rect(0, 0, 1000, 1000));
    window->addSubview(other);
    other->setScaleContentToFit(c.scaleToFit);
    other->setZoomEnabled(true);
    other->setContentView(tk::View::make(Rect(Point(), c.content)));
    EXPECT_DOUBLE_EQ(other->zoomToActualSizeZoomScale(), 1.0 / (c.factor * kContentScale));
    EXPECT_DOUBLE_EQ(other->scrollView()->minimumZoomScale(), static_cast<double>(0.05f) / (c.factor * kContentScale));
    EXPECT_DOUBLE_EQ(other->scrollView()->maximumZoomScale(), c.maximum);
    EXPECT_DOUBLE_EQ(other->absoluteZoomScale(), c.start);
    other->removeFromSuperview();
  }
}

TEST_F(ContentViewTest, ZoomedOnlyBeyondTheTolerance) {
  zoomingContent();
  struct Case {
    double above;
    bool zoomed, toFit;
  };
  for (const Case& c : {Case{0.0, false, true}, Case{0.004, false, true}, Case{0.006, true, false},
                        Case{-0.004, false, true}, Case{-0.006, false, false}}) {
    view->setAbsoluteZoomScale(0.5 + c.above, false);
    EXPECT_EQ(view->zoomed(), c.zoomed) << c.above;
    EXPECT_EQ(view->zoomedToFit(), c.toFit) << c.above;
  }
}

TEST_F(ContentViewTest, DoubleTapTogglesFitAndActualSize) {
  zoomingContent();
  // A double tap in the middle of the content: actual size, centred on the tap.
  tap(Point(500, 500));
  advance(0.1);
  tap(Point(500, 500));
  EXPECT_NEAR(view->absoluteZoomScale(), 1.0 / kContentScale, 1e-6);
  EXPECT_TRUE(view->zoomed());
  const Rect visible = view->scrollView()->convertRect(view->scrollView()->bounds(), content.get());
  EXPECT_NEAR(visible.midX(), 1000.0, 1e-6);
  EXPECT_NEAR(visible.midY(), 500.0, 1e-6);
  EXPECT_GE(count(ContentView::kZoomNotification), 1);
  advance(1.0);
  EXPECT_EQ(count(ContentView::kTapNotification), 0) << "the taps made a double tap";

  // A second double tap goes back to fit.
  tap(Point(300, 300));
  advance(0.1);
  tap(Point(300, 300));
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 0.5);
  EXPECT_EQ(content->frame(), Rect(0, 250, 1000, 500));

  // Switched off, double taps do nothing.
  view->setDisableDoubleTapToZoom(true);
  tap(Point(500, 500));
  advance(0.1);
  tap(Point(500, 500));
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 0.5);
}

TEST_F(ContentViewTest, ASingleTapPostsOnceTheDoubleTapHasFailed) {
  zoomingContent();
  tap(Point(500, 500));
  EXPECT_EQ(count(ContentView::kTapNotification), 0);
  advance(tk::kMultipleTapInterval + 0.05);
  EXPECT_EQ(count(ContentView::kTapNotification), 1);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 0.5);
}

TEST_F(ContentViewTest, LongPressReportsBeginAndEnd) {
  zoomingContent();
  std::vector<bool> calls;
  view->setLongPressBlock([&](bool began) { calls.push_back(began); });
  window->sendTouch(TouchPhase::Began, Point(500, 500));
  advance(0.15);
  EXPECT_TRUE(calls.empty());
  advance(0.1);
  EXPECT_EQ(calls, std::vector<bool>{true});
  window->sendTouch(TouchPhase::Ended, Point(500, 500));
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  advance(1.0);
  EXPECT_EQ(count(ContentView::kTapNotification), 0);
}

TEST_F(ContentViewTest, RecognisersAreMadeOnceAndRemovedWithZooming) {
  zoomingContent();
  const auto& recognizers = view->scrollView()->gestureRecognizers();
  std::vector<const tk::GestureRecognizer*> own;
  for (const auto& r : recognizers)
    if (r->delegate() == view.get()) own.push_back(r.get());
  const std::vector<const tk::GestureRecognizer*> order = {
      view->panGestureRecognizer(), view->hoverGestureRecognizer(), view->tapGestureRecognizer(),
      view->doubleTapGestureRecognizer(), view->longPressGestureRecognizer()};
  EXPECT_EQ(own, order);
  EXPECT_DOUBLE_EQ(view->longPressGestureRecognizer()->minimumPressDuration(), static_cast<double>(0.2f));
  view->setGesturesEnabled(true);
  EXPECT_EQ(view->scrollView()->gestureRecognizers().size(), recognizers.size());
  view->setGesturesEnabled(false);
  EXPECT_EQ(view->tapGestureRecognizer(), nullptr);
  EXPECT_FALSE(view->scrollView()->isUserInteractionEnabled());

  view->setZoomEnabled(false);
  EXPECT_EQ(view->scrollView(), nullptr);
  EXPECT_EQ(content->superview(), view.get());
  EXPECT_EQ(content->frame(), Rect(0, 0, 1000, 1000));
}

TEST_F(ContentViewTest, TouchesOnSlidersAreLeftToThem) {
  zoomingContent();
  auto slider = std::make_shared<tk::Slider>(Rect(10, 10, 100, 30));
  ContentView& cv = *view;
  tk::Window& w = *window;
  content->addSubview(slider);
  w.sendTouch(TouchPhase::Began, Point(30, 260));  // on the slider (content is scaled by 0.5 from y 250)
  advance(0.3);
  w.sendTouch(TouchPhase::Ended, Point(30, 260));
  advance(1.0);
  EXPECT_EQ(count(ContentView::kTapNotification), 0);
  EXPECT_EQ(cv.longPressGestureRecognizer()->state(), tk::GestureRecognizerState::Possible);
}

TEST_F(ContentViewTest, RelativeZoomAnimatesInsideAViewAnimation) {
  zoomingContent();
  tk::ScrollView& scroll = *view->scrollView();
  std::optional<bool> finished;
  view->setRelativeZoomScale(0.5, true, [&](bool f) { finished = f; });
  const double expected = (scroll.maximumZoomScale() - scroll.minimumZoomScale()) * 0.5 + scroll.minimumZoomScale();
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), expected);  // the model at once
  EXPECT_NEAR(view->relativeZoomScale(), 0.5, 1e-12);
  advance(0.1);
  const double shown = content->layer().presentation().transform.affine().a;
  EXPECT_GT(shown, 0.5);
  EXPECT_LT(shown, expected);
  EXPECT_FALSE(finished.has_value());
  advance(0.15);
  EXPECT_EQ(finished, std::optional<bool>(true));

  // Reset: back to the minimum, animated because it was zoomed; the completion comes at the end. (Its
  // flag is false here: the centring moves the content a second time within the block, and the
  // toolkit reports a replaced animation as unfinished.)
  finished.reset();
  view->resetZoomScale([&](bool f) { finished = f; });
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), scroll.minimumZoomScale());
  advance(0.1);
  EXPECT_NE(content->layer().presentation().transform.affine().a, scroll.minimumZoomScale());
  advance(0.2);
  EXPECT_TRUE(finished.has_value());
  EXPECT_EQ(content->layer().presentation().transform.affine().a, scroll.minimumZoomScale());

  // With the class-wide switch off the zoom is immediate and the completion runs at once.
  ContentView::animateResetZoomScale(false);
  finished.reset();
  view->setRelativeZoomScale(1.0, true, [&](bool f) { finished = f; });
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), scroll.maximumZoomScale());
  EXPECT_EQ(finished, std::optional<bool>(true));
  EXPECT_DOUBLE_EQ(content->layer().presentation().transform.affine().a, scroll.maximumZoomScale());
}

TEST_F(ContentViewTest, DraggingMovesZoomedContentAndSettlesWithinBounds) {
  zoomingContent();
  tk::ScrollView& scroll = *view->scrollView();
  // At fit, a drag moves nothing.
  window->sendTouch(TouchPhase::Began, Point(500, 500));
  for (int i = 1; i <= 5; ++i) {
    advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, Point(500 - 20 * i, 500));
  }
  window->sendTouch(TouchPhase::Ended, Point(400, 500));
  advance(1.0);
  EXPECT_EQ(scroll.contentOffset(), Point(0, 0));

  view->setAbsoluteZoomScale(1.0, false);  // 2000 x 1000
  scroll.setContentOffset(Point(500, 0));
  scroll.panGestureRecognizer()->setEnabled(false);  // only the view's own pan drags
  view->setDisableScrollingConstraints(true);
  window->sendTouch(TouchPhase::Began, Point(500, 500));
  for (int i = 1; i <= 5; ++i) {
    advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, Point(500 + 40 * i, 500));
  }
  // Own pan only acts while the scroll view's pan is enabled: nothing moved.
  window->sendTouch(TouchPhase::Ended, Point(700, 500));
  EXPECT_EQ(scroll.contentOffset(), Point(500, 0));

  scroll.panGestureRecognizer()->setEnabled(true);
  scroll.panGestureRecognizer()->setMinimumNumberOfTouches(2);  // the scroll view's own drag stays out
  view->setDisableScrollingConstraints(false);
  window->sendTouch(TouchPhase::Began, Point(500, 500));
  for (int i = 1; i <= 5; ++i) {
    advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, Point(500 - 100 * i, 500));
  }
  EXPECT_EQ(tk::Cursor::current().shape(), tk::Cursor::Shape::ClosedHand);
  // Dragged by 500 minus the pan's start distance, at most: past the right edge of 1000.
  EXPECT_GT(scroll.contentOffset().x, 900.0);
  window->sendTouch(TouchPhase::Ended, Point(0, 500));
  EXPECT_EQ(tk::Cursor::current().shape(), tk::Cursor::Shape::Arrow);
  advance(1.0);
  EXPECT_EQ(scroll.contentOffset(), Point(1000, 0)) << "pulled back within the content";
}

TEST_F(ContentViewTest, ConstrainingPullsTheOffsetIntoTheContent) {
  zoomingContent();
  view->setAbsoluteZoomScale(1.0, false);
  tk::ScrollView& scroll = *view->scrollView();
  struct Case {
    Point offset, constrained;
  };
  for (const Case& c : {Case{Point(-50, 20), Point(0, 0)}, Case{Point(1200, 0), Point(1000, 0)},
                        Case{Point(300, 0), Point(300, 0)}}) {
    scroll.setContentOffset(c.offset);
    view->constrainContentViewToBounds();
    EXPECT_EQ(scroll.contentOffset(), c.constrained);
  }
  view->setDisableScrollingConstraints(true);
  scroll.setContentOffset(Point(-50, 20));
  view->constrainContentViewToBounds();
  EXPECT_EQ(scroll.contentOffset(), Point(-50, 20));
}

TEST_F(ContentViewTest, RelayoutKeepsFitOrZoom) {
  zoomingContent();
  view->setFrame(Rect(0, 0, 500, 1000));
  view->layoutIfNeeded();
  EXPECT_EQ(view->layoutBounds(), Rect(0, 0, 500, 1000));
  EXPECT_DOUBLE_EQ(view->zoomToFitZoomScale(), 0.25);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 0.25) << "at fit it stays at the new fit";

  view->setAbsoluteZoomScale(1.0, false);
  view->setFrame(Rect(0, 0, 1000, 1000));
  view->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(view->zoomToFitZoomScale(), 0.5);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 1.0) << "zoomed in it keeps its zoom";
}

TEST_F(ContentViewTest, MaintainingZoomAndPositionAcrossAContentResize) {
  zoomingContent();
  view->setAbsoluteZoomScale(2.0, false);
  view->scrollView()->setContentOffset(Point(800, 400));  // shows content (400, 200, 500, 500)
  bool maintainingInside = false;
  view->maintainContentViewZoomAndPositionWithBlock([&] {
    maintainingInside = view->maintainingContentViewZoomAndPosition();
    content->setBounds(Rect(0, 0, 4000, 2000));
  });
  EXPECT_TRUE(maintainingInside);
  EXPECT_FALSE(view->maintainingContentViewZoomAndPosition());
  const Rect visible = view->scrollView()->convertRect(view->scrollView()->bounds(), content.get());
  // The same part of the content, in its new size: (800, 400, 1000, 1000).
  EXPECT_NEAR(visible.origin.x, 800.0, 1e-6);
  EXPECT_NEAR(visible.origin.y, 400.0, 1e-6);
  EXPECT_NEAR(visible.size.width, 1000.0, 1e-6);
  EXPECT_NEAR(view->absoluteZoomScale(), 1.0, 1e-9);

  // At fit the block simply runs.
  view->setAbsoluteZoomScale(view->zoomToFitZoomScale(), false);
  int runs = 0;
  view->maintainContentViewZoomAndPositionWithBlock([&] {
    ++runs;
    EXPECT_FALSE(view->maintainingContentViewZoomAndPosition());
  });
  EXPECT_EQ(runs, 1);
}

TEST_F(ContentViewTest, ZoomStateCopiesFromAZoomedView) {
  zoomingContent();
  auto other = ContentView::make(Rect(0, 0, 1000, 1000));
  window->addSubview(other);
  other->setZoomEnabled(true);
  other->setContentView(tk::View::make(Rect(0, 0, 2000, 1000)));
  view->setZoomScaleWithContentView(*other);  // the other is at fit: nothing
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 0.5);
  other->setAbsoluteZoomScale(1.5, false);
  other->scrollView()->setContentOffset(Point(700, 300));
  view->setZoomScaleWithContentView(*other);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), 1.5);
  EXPECT_EQ(view->scrollView()->contentOffset(), Point(700, 300));
  // The end of a zoom enables the scroll view's drag only when zoomed in.
  view->scrollViewDidEndZooming(*view->scrollView(), content.get(), 1.5);
  EXPECT_TRUE(view->scrollView()->panGestureRecognizer()->isEnabled());
  view->setAbsoluteZoomScale(0.5, false);
  view->scrollViewDidEndZooming(*view->scrollView(), content.get(), 0.5);
  EXPECT_FALSE(view->scrollView()->panGestureRecognizer()->isEnabled());
  view->setUseTwoTouchPanning(true);
  EXPECT_EQ(view->scrollView()->panGestureRecognizer()->minimumNumberOfTouches(), 2);
}


TEST_F(ContentViewTest, AtRestThePictureLiesOnWholeScreenPixels) {
  for (const double screenScale : {1.0, 2.0}) {
    SCOPED_TRACE(screenScale);
    window->setContentScaleFactor(screenScale);
    // Content narrower than the view by an odd number of points: centred on a whole pixel, not between two.
    auto small = tk::View::make(Rect(0, 0, 333, 201));
    view->setZoomEnabled(true);
    view->setScaleContentToFit(false);
    view->setContentView(small);
    const Rect shown = small->convertRect(small->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(shown.origin.x * screenScale, std::round(shown.origin.x * screenScale)) << shown;
    EXPECT_DOUBLE_EQ(shown.origin.y * screenScale, std::round(shown.origin.y * screenScale)) << shown;
    // Content larger than the view, zoomed about its middle to scales that leave the offset between
    // pixels: once the zoom has ended the offset is whole.
    view->setScaleContentToFit(true);
    view->setContentView(content);
    for (const double zoom : {0.73, 1.0 / 0.77, 1.0}) {
      view->setAbsoluteZoomScale(zoom, true);
      advance(1.0);
      const Point offset = view->scrollView()->contentOffset();
      EXPECT_DOUBLE_EQ(offset.x * screenScale, std::round(offset.x * screenScale)) << zoom;
      EXPECT_DOUBLE_EQ(offset.y * screenScale, std::round(offset.y * screenScale)) << zoom;
    }
    view->setZoomEnabled(false);
  }
}

}  // namespace
