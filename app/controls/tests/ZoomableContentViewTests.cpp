#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "app/controls/CenteringScrollView.h"
#include "app/controls/ContentViewController.h"
#include "app/controls/ImageContentView.h"
#include "app/controls/ImageViewController.h"
#include "app/controls/ZoomableContentViewController.h"
#include "app/controls/ZoomableImageViewController.h"
#include "app/controls/ZoomableScrollView.h"
#include "app/utilities/DebounceUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/controls/Slider.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

using tk::EdgeInsets;
using tk::Point;
using tk::Rect;
using tk::Size;
using tk::TouchPhase;
using tk::testing::colorNear;
using tk::testing::pixelAt;

namespace {

// A picture red on its left half and blue on its right.
tk::ImagePtr twoColourImage(int width, int height) {
  QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(QColor(220, 30, 30));
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) pixels.setPixelColor(x, y, QColor(30, 30, 220));
  return tk::Image::make(pixels);
}

struct RecordingZoomDelegate final : ZoomableContentViewControllerDelegate {
  void zoomableContentViewControllerDidZoomContent(ZoomableContentViewController&, bool zoomed) override {
    zooms.push_back(zoomed);
  }
  void zoomableContentViewControllerDidTapContentView(ZoomableContentViewController&) override { ++taps; }
  std::vector<bool> zooms;
  int taps = 0;
};

class ZoomableContentTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ZoomableContentViewController::forgetRememberedOrientationForTesting();
    window = tk::Window::make(Rect(0, 0, 200, 200));
    window->makeKeyAndVisible();
    controller = ZoomableContentViewController::make();
    controller->view()->setFrame(Rect(0, 0, 200, 200));
    window->addSubview(controller->view());
    controller->setDelegate(&delegate);
  }
  void TearDown() override {
    controller.reset();
    window.reset();
    DeviceUtility::resetForTesting();
    DebounceUtility::resetForTesting();
    ToolkitTest::TearDown();
  }

  void tap(const Point& at) {
    window->sendTouch(TouchPhase::Began, at);
    window->sendTouch(TouchPhase::Ended, at);
  }

  tk::WindowPtr window;
  ZoomableContentViewControllerPtr controller;
  RecordingZoomDelegate delegate;
};

// --- The arithmetic ---

TEST(ZoomableContentArithmetic, TheMinimumZoomFitsLargeContentAndNeverEnlargesSmallContent) {
  struct Case {
    Size bounds, content;
    double minimum;
  };
  const Case cases[] = {
      {{200, 200}, {400, 300}, 0.5},   // the wider side decides
      {{300, 100}, {300, 400}, 0.25},  // the taller side decides
      {{200, 200}, {100, 50}, 1.0},    // smaller content stays at its own size
      {{200, 200}, {200, 200}, 1.0},
      {{200, 200}, {0, 300}, 1.0},     // content without area
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomableContentViewController::minimumZoomScaleFor(c.bounds, c.content), c.minimum)
        << c.bounds << " " << c.content;
  }
}

TEST(ZoomableContentArithmetic, CentringInsetsGrowOnTheAxisWhereTheZoomedContentIsSmaller) {
  struct Case {
    Size content;
    double scale;
    EdgeInsets inset;
  };
  const Case cases[] = {
      {{400, 300}, 0.5, {25, 0, -25, 0}},    // fitted: 200 × 150 in 200 × 200
      {{400, 300}, 1.0, {0, 0, 0, 0}},       // zoomed in: larger on both axes
      {{100, 50}, 1.0, {75, 50, -75, -50}},  // small content: centred on both
      {{100, 400}, 0.5, {0, 75, 0, -75}},    // tall content: centred across only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomableContentViewController::centredContentInset(Size(200, 200), c.content, c.scale), c.inset)
        << c.content << " at " << c.scale;
  }
  EXPECT_EQ(ZoomableContentViewController::centredContentCenter(Size(200, 200), Size(100, 50)), Point(100, 100));
  EXPECT_EQ(ZoomableContentViewController::centredContentCenter(Size(200, 200), Size(300, 50)), Point(150, 100));
}

TEST(ZoomableContentArithmetic, TheZoomRectangleIsTheBoundsDividedByTheScaleAroundTheCentre) {
  EXPECT_EQ(ZoomableScrollView::zoomRectForScale(Size(200, 100), 2.0f, Point(50, 50)), Rect(0, 25, 100, 50));
  EXPECT_EQ(ZoomableScrollView::zoomRectForScale(Size(200, 100), 0.5f, Point(0, 0)), Rect(-200, -100, 400, 200));
  // A scale that is not positive takes the bounds as they are.
  EXPECT_EQ(ZoomableScrollView::zoomRectForScale(Size(200, 100), 0.0f, Point(100, 50)), Rect(0, 0, 200, 100));
}

TEST(ZoomableContentArithmetic, OrientationsTurnByTheirAnglesAndUnknownCodesKeepTheLastOne) {
  ZoomableContentViewController::forgetRememberedOrientationForTesting();
  EXPECT_DOUBLE_EQ(ZoomableContentViewController::angleForOrientation(0), 0.0);
  EXPECT_DOUBLE_EQ(ZoomableContentViewController::angleForOrientation(3), 90.0);
  EXPECT_DOUBLE_EQ(ZoomableContentViewController::angleForOrientation(7), 90.0);
  EXPECT_DOUBLE_EQ(ZoomableContentViewController::angleForOrientation(4), -90.0);
  EXPECT_DOUBLE_EQ(ZoomableContentViewController::angleForOrientation(2), 180.0);
  EXPECT_DOUBLE_EQ(ZoomableContentViewController::angleForOrientation(1), 0.0);
  ZoomableContentViewController::forgetRememberedOrientationForTesting();
}

TEST(ZoomableContentArithmetic, TheContentTurnsFromItsOrientationToTheViews) {
  struct Case {
    int content;
    double angles[4];  // for the view orientations 1 to 4
  };
  const Case cases[] = {
      {2, {180, 0, -90, 90}},
      {3, {-90, 90, 0, 180}},
      {4, {90, -90, 180, 0}},
      {1, {0, 180, 90, -90}},
      {0, {0, 180, 90, -90}},  // unknown content counts as portrait
  };
  for (const Case& c : cases) {
    for (int view = 1; view <= 4; ++view) {
      EXPECT_DOUBLE_EQ(ContentViewController::rotationAngle(c.content, view), c.angles[view - 1])
          << "content " << c.content << " view " << view;
    }
  }
  EXPECT_DOUBLE_EQ(ContentViewController::rotationAngle(3, 5), 0.0);
  EXPECT_DOUBLE_EQ(ContentViewController::rotationAngle(3, 0), 0.0);
}

TEST(ZoomableContentArithmetic, ImageViewsCoverTheImageInTheViewsShape) {
  // 200 × 100 scaled by max(1000 / 200, 300 / 100) = 5.
  EXPECT_EQ(ZoomableImageViewController::coveringSize(Size(200, 100), Size(1000, 300)), Size(1000, 500));
  EXPECT_EQ(ZoomableImageViewController::coveringSize(Size(300, 300), Size(100, 50)), Size(100, 100));
  EXPECT_EQ(ZoomableImageViewController::coveringSize(Size(0, 100), Size(100, 50)), Size());
}

TEST_F(ZoomableContentTest, CenteringScrollViewCentresOnlyNarrowerContent) {
  auto scroll = CenteringScrollView::make(Rect(0, 0, 200, 100));
  scroll->setContentSize(Size(100, 400));
  scroll->setContentOffset(Point(30, 40));
  EXPECT_EQ(scroll->contentOffset(), Point(-50, 40));
  scroll->setContentSize(Size(300, 400));
  scroll->setContentOffset(Point(30, 40));
  EXPECT_EQ(scroll->contentOffset(), Point(30, 40));
  scroll->setContentSize(Size(0, 400));
  scroll->setContentOffset(Point(10, 20));
  EXPECT_EQ(scroll->contentOffset(), Point(10, 20));
}

// --- The controller ---

TEST_F(ZoomableContentTest, LargeContentFitsBelowOneAndIsCentredByInsets) {
  controller->setContent(tk::View::make(Rect(0, 0, 400, 300)));
  ZoomableScrollView& scroll = *controller->contentScrollView();
  EXPECT_DOUBLE_EQ(scroll.minimumZoomScale(), 0.5);
  EXPECT_DOUBLE_EQ(scroll.maximumZoomScale(), 2.0);  // the desktop answers the tablet idiom
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 0.5);
  EXPECT_EQ(scroll.contentInset(), EdgeInsets(25, 0, -25, 0));
  EXPECT_FALSE(controller->shouldUseCenteredContentInset());
  EXPECT_FALSE(controller->isZoomed());
  EXPECT_EQ(delegate.zooms, std::vector<bool>{false});
  // The fitted content lies in the middle of the view.
  const Rect shown = controller->contentView()->convertRect(controller->contentView()->bounds(), window.get());
  EXPECT_NEAR(shown.origin.y, 25.0, 1e-9);
  EXPECT_NEAR(shown.size.height, 150.0, 1e-9);
  EXPECT_NEAR(shown.origin.x, 0.0, 1e-9);
}

TEST_F(ZoomableContentTest, WithoutRoomToZoomSmallContentIsCentredByItsCentreUntilNewContentComes) {
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  auto small = tk::View::make(Rect(0, 0, 100, 50));
  controller->setContent(small);
  ZoomableScrollView& scroll = *controller->contentScrollView();
  EXPECT_DOUBLE_EQ(scroll.minimumZoomScale(), 1.0);
  EXPECT_DOUBLE_EQ(scroll.maximumZoomScale(), 1.0);
  EXPECT_TRUE(controller->shouldUseCenteredContentInset());
  EXPECT_EQ(scroll.contentInset(), EdgeInsets());
  EXPECT_EQ(small->center(), Point(100, 100));
  EXPECT_FALSE(controller->isZoomable());

  // The mode stays while the same content is laid out again, and ends with new content.
  controller->view()->setFrame(Rect(0, 0, 200, 300));
  controller->view()->layoutIfNeeded();
  EXPECT_TRUE(controller->shouldUseCenteredContentInset());
  EXPECT_EQ(small->center(), Point(100, 150));
  DeviceUtility::resetForTesting();
  controller->setContent(tk::View::make(Rect(0, 0, 600, 600)));
  EXPECT_FALSE(controller->shouldUseCenteredContentInset());
}

TEST_F(ZoomableContentTest, DoubleTapsZoomInAboutThePointAndBackOutAndPanningFollowsTheZoom) {
  controller->setUserZoomEnabled(true);
  controller->setContent(tk::View::make(Rect(0, 0, 400, 300)));
  ZoomableScrollView& scroll = *controller->contentScrollView();
  EXPECT_TRUE(controller->isZoomable());

  tap(Point(50, 100));
  advance(0.05);
  tap(Point(50, 100));
  advance(0.5);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 2.0);
  EXPECT_TRUE(controller->isZoomed());
  EXPECT_TRUE(scroll.panGestureRecognizer()->isEnabled());
  ASSERT_GE(delegate.zooms.size(), 2u);
  EXPECT_TRUE(delegate.zooms.back());
  // The window point (50, 100) lies over content point (100, 150); zoomed to 2 the visible part is the
  // 100 × 100 content square around it (as far as the edges allow).
  const Rect visible = scroll.convertRect(scroll.bounds(), controller->contentView());
  EXPECT_NEAR(visible.size.width, 100.0, 1e-6);
  EXPECT_NEAR(visible.midX(), 100.0, 1e-6);
  EXPECT_NEAR(visible.midY(), 150.0, 1e-6);
  EXPECT_EQ(delegate.taps, 0);

  advance(1.0);
  tap(Point(100, 100));
  advance(0.05);
  tap(Point(100, 100));
  advance(0.5);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 0.5);
  EXPECT_FALSE(controller->isZoomed());
  EXPECT_FALSE(scroll.panGestureRecognizer()->isEnabled());
  EXPECT_FALSE(delegate.zooms.back());
  EXPECT_EQ(scroll.contentInset(), EdgeInsets(25, 0, -25, 0));
}

TEST_F(ZoomableContentTest, ASingleTapIsReportedOnceTheDoubleTapHasFailedAndNeverFromASlider) {
  controller->setUserZoomEnabled(true);
  auto content = tk::View::make(Rect(0, 0, 400, 300));
  auto slider = std::make_shared<tk::Slider>(Rect(0, 0, 400, 60));
  content->addSubview(slider);
  controller->setContent(content);

  tap(Point(100, 120));
  EXPECT_EQ(delegate.taps, 0);
  advance(tk::kMultipleTapInterval + 0.1);
  EXPECT_EQ(delegate.taps, 1);

  tap(Point(100, 35));  // on the slider (content y 20)
  advance(tk::kMultipleTapInterval + 0.1);
  EXPECT_EQ(delegate.taps, 1);

  controller->setDisableDoubleTapToZoom(true);
  tap(Point(100, 120));
  advance(0.05);
  tap(Point(100, 120));
  advance(0.5);
  EXPECT_FALSE(controller->isZoomed());

  controller->setUserZoomEnabled(false);
  EXPECT_TRUE(controller->contentScrollView()->gestureRecognizers().size() <= 2u);
  EXPECT_FALSE(controller->view()->isUserInteractionEnabled());
}

TEST_F(ZoomableContentTest, ResizingKeepsAFittedViewFittedAndAZoomedViewZoomed) {
  controller->setContent(tk::View::make(Rect(0, 0, 400, 300)));
  ZoomableScrollView& scroll = *controller->contentScrollView();
  controller->view()->setFrame(Rect(0, 0, 100, 100));
  controller->view()->layoutIfNeeded();
  advance(0.5);
  EXPECT_DOUBLE_EQ(scroll.minimumZoomScale(), 0.25);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 0.25);

  controller->zoomToRelativeZoomScale(0.5, false);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 0.25 + (2.0 - 0.25) * 0.5);
  EXPECT_DOUBLE_EQ(controller->relativeZoomScale(), 0.5);
  controller->view()->setFrame(Rect(0, 0, 200, 200));
  controller->view()->layoutIfNeeded();
  advance(0.5);
  EXPECT_DOUBLE_EQ(scroll.minimumZoomScale(), 0.5);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1.125);
}

TEST_F(ZoomableContentTest, KeepingTheVisibleRegionScalesItWithTheContent) {
  auto content = tk::View::make(Rect(0, 0, 400, 300));
  controller->setContent(content);
  ZoomableScrollView& scroll = *controller->contentScrollView();
  scroll.zoomToRect(Rect(100, 100, 100, 100), false);
  ASSERT_TRUE(controller->isZoomed());
  bool sawFlag = false;
  controller->maintainContentViewZoomAndPositionWithBlock([&] {
    sawFlag = controller->maintainingContentViewZoomAndPosition();
    content->setBounds(Rect(0, 0, 800, 600));
  });
  EXPECT_TRUE(sawFlag);
  EXPECT_FALSE(controller->maintainingContentViewZoomAndPosition());
  // The same quarter-by-third part of the twice as large content.
  const Rect visible = scroll.convertRect(scroll.bounds(), content.get());
  EXPECT_NEAR(visible.origin.x, 200.0, 1e-6);
  EXPECT_NEAR(visible.origin.y, 200.0, 1e-6);
  EXPECT_NEAR(visible.size.width, 200.0, 1e-6);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1.0);

  // Not zoomed: the block just runs.
  controller->setContent(tk::View::make(Rect(0, 0, 400, 300)));
  int runs = 0;
  controller->maintainContentViewZoomAndPositionWithBlock([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(ZoomableContentTest, AnAnimatedRotationHoldsOffOthersUntilItCompletes) {
  controller->setContent(tk::View::make(Rect(0, 0, 400, 300)));
  controller->rotateToOrientation(3, Point(), true);
  EXPECT_TRUE(controller->isRotating());
  EXPECT_NEAR(controller->view()->transform().b, 1.0, 1e-6);  // a quarter turn
  controller->rotateToOrientation(2, Point(), true);
  EXPECT_NEAR(controller->view()->transform().b, 1.0, 1e-6);  // ignored
  advance(ZoomableContentViewController::kRotationDuration + 0.05);
  EXPECT_FALSE(controller->isRotating());
  controller->rotateToOrientation(1, Point(), false);
  advance(0.0);
  EXPECT_NEAR(controller->view()->transform().b, 0.0, 1e-6);
  EXPECT_FALSE(controller->isRotating());
  // Code 9 keeps the angle of the last orientation (portrait).
  controller->rotateToOrientation(9, Point(5, 0), false);
  EXPECT_NEAR(controller->view()->transform().a, 1.0, 1e-6);
  EXPECT_EQ(controller->contentOffset(), Point(5, 0));
}

// --- Image controllers and the image content view ---

TEST_F(ZoomableContentTest, AnImageControllerFitsTheImageAndDrawsItCentredOnBlack) {
  auto images = ImageViewController::make();
  images->view()->setFrame(Rect(0, 0, 200, 200));
  images->zoomableContentViewController()->view()->setFrame(Rect(0, 0, 200, 200));
  window->addSubview(images->view());
  images->setImage(twoColourImage(400, 300));
  ZoomableImageViewController* child = images->zoomableImageViewController();
  EXPECT_EQ(child->contentSize(), Size(400, 300));
  EXPECT_EQ(child->imageView()->bounds().size, Size(400, 300));
  EXPECT_TRUE(child->userZoomEnabled());
  EXPECT_DOUBLE_EQ(child->contentScrollView()->zoomScale(), 0.5);

  // The same picture again without a change keeps the image view.
  tk::ImageView* shown = child->imageView();
  images->setImage(twoColourImage(400, 300), false);
  EXPECT_EQ(child->imageView(), shown);

  const QImage picture = window->renderToImage();
  picture.save("/tmp/zoomable-image-view.png");
  EXPECT_TRUE(colorNear(pixelAt(picture, 100, 10), QColor(0, 0, 0)));    // letterbox above
  EXPECT_TRUE(colorNear(pixelAt(picture, 100, 190), QColor(0, 0, 0)));   // and below
  EXPECT_TRUE(colorNear(pixelAt(picture, 50, 100), QColor(220, 30, 30)));
  EXPECT_TRUE(colorNear(pixelAt(picture, 150, 100), QColor(30, 30, 220)));
  EXPECT_TRUE(colorNear(pixelAt(picture, 100, 30), QColor(30, 30, 220)));  // just inside the top edge

  // Landscape content in a portrait view keeps the toolbar where it is only when not zoomed.
  EXPECT_TRUE(images->shouldShiftToolbar());
  images->rotateToOrientation(3, false);
  EXPECT_DOUBLE_EQ(images->currentRotationAngle(), 90.0);
  EXPECT_EQ(images->viewOrientation(), 3);
  EXPECT_FALSE(images->shouldShiftToolbar());
  images->restoreToDefaultOrientation();
  EXPECT_EQ(images->viewOrientation(), 1);
  EXPECT_EQ(child->view()->transform(), tk::AffineTransform());
}

TEST_F(ZoomableContentTest, ImageContentViewKeepsItsImageViewForTheSameSizeOnly) {
  auto view = ImageContentView::make(Rect(0, 0, 100, 100));
  window->addSubview(view);
  view->setImage(twoColourImage(40, 30));
  tk::ImageView* first = view->imageView();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->contentMode(), tk::ContentMode::ScaleToFill);
  EXPECT_TRUE(first->clipsToBounds());

  auto same = twoColourImage(40, 30);
  view->setImage(same);
  EXPECT_EQ(view->imageView(), first);
  EXPECT_EQ(first->image(), same);

  view->setContentMode(tk::ContentMode::ScaleAspectFill);
  EXPECT_EQ(first->contentMode(), tk::ContentMode::ScaleAspectFill);
  view->setImage(twoColourImage(50, 30));
  ASSERT_TRUE(view->imageView());
  EXPECT_NE(view->imageView(), first);
  EXPECT_EQ(view->imageView()->contentMode(), tk::ContentMode::ScaleAspectFill);

  view->setImage(nullptr);
  EXPECT_FALSE(view->imageView());
  EXPECT_FALSE(view->contentView());
}

TEST_F(ZoomableContentTest, ADelayedImageContentViewShowsOnlyTheLastImageOfABurst) {
  auto view = ImageContentView::make(Rect(0, 0, 100, 100));
  view->setDelay(0.2);
  auto first = twoColourImage(40, 30);
  auto last = twoColourImage(20, 30);
  view->setImage(first);
  view->setImage(last);
  EXPECT_FALSE(view->imageView());
  advance(0.25);
  ASSERT_TRUE(view->imageView());
  EXPECT_EQ(view->image(), last);
  EXPECT_EQ(view->imageView()->image(), last);

  // A view that goes away before its delay ends is left alone.
  view->setImage(first);
  view.reset();
  advance(0.25);
}

}  // namespace
