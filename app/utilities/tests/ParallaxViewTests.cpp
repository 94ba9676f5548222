#include <memory>
#include <optional>

#include "app/utilities/ParallaxView.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"

namespace {

using dabwork::testing::UtilitiesTest;

// Motion samples fed by the test.
class FakeMotionSource : public ParallaxView::MotionSource {
public:
  void startDeviceMotionUpdates() override { ++starts; }
  void stopDeviceMotionUpdates() override { ++stops; }
  std::optional<ParallaxView::RotationRate> rotationRate() const override { return rate; }

  int starts = 0;
  int stops = 0;
  std::optional<ParallaxView::RotationRate> rate;
};

class ParallaxViewTest : public UtilitiesTest {
protected:
  // A 200 × 100 view with a background of scale 1.5 (300 × 150, centred), a middle layer and a front
  // view: subviews background, middle, front.
  void SetUp() override {
    UtilitiesTest::SetUp();
    parallax = ParallaxView::make(tk::Rect(0, 0, 200, 100));
    parallax->setBackgroundView(tk::View::make(tk::Rect(0, 0, 30, 30)), 1.5);
    parallax->layoutIfNeeded();
    front = tk::View::make(tk::Rect(90, 40, 20, 20));
    parallax->setFrontView(front);
    middle = tk::View::make(tk::Rect(40, 40, 20, 20));
    parallax->addSubview(middle);
  }

  ParallaxViewPtr parallax;
  tk::ViewPtr front;
  tk::ViewPtr middle;
};

TEST_F(ParallaxViewTest, ANewViewIsBlackUnclippedAndResizing) {
  auto view = ParallaxView::make(tk::Rect(0, 0, 10, 10));
  EXPECT_EQ(view->backgroundColor(), tk::Color::black());
  EXPECT_FALSE(view->clipsToBounds());
  EXPECT_EQ(view->autoresizingMask(), tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  EXPECT_FLOAT_EQ(view->parallaxDistanceFactor(), 2.0f);
  EXPECT_FLOAT_EQ(view->parallaxFrontFactor(), 20.0f);
  view->setParallaxDistanceFactor(-1.0f);
  view->setParallaxFrontFactor(-3.0f);
  EXPECT_FLOAT_EQ(view->parallaxDistanceFactor(), 0.0f);
  EXPECT_FLOAT_EQ(view->parallaxFrontFactor(), 0.0f);
  // No depth: offsets move nothing, and nothing breaks.
  view->setBackgroundView(tk::View::make());
  view->setContentOffset(tk::Point(5, 5));
  EXPECT_EQ(view->backgroundView()->center(), tk::Point(5, 5));
}

TEST_F(ParallaxViewTest, TheBackgroundIsACentredContainerAndSubviewsGoBelowTheFront) {
  tk::View* container = parallax->backgroundView();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->frame(), tk::Rect(-50, -25, 300, 150));
  EXPECT_EQ(container->subviews().front()->center(), tk::Point(150, 75));
  ASSERT_EQ(parallax->subviews().size(), 3u);
  EXPECT_EQ(parallax->subviews()[0].get(), container);
  EXPECT_EQ(parallax->subviews()[1], middle);
  EXPECT_EQ(parallax->subviews()[2], front);

  // A new background replaces the old container.
  parallax->setBackgroundImage(tk::Image::make(QImage(40, 20, QImage::Format_RGBA8888)));
  EXPECT_EQ(parallax->subviews().size(), 3u);
  EXPECT_EQ(parallax->subviews().back(), front);
}

TEST_F(ParallaxViewTest, AnOffsetMovesEachLayerByItsDepth) {
  parallax->setContentOffset(tk::Point(12, 6));
  // Background: D = 2 × 3 subviews; y is turned.
  EXPECT_EQ(parallax->backgroundView()->center(), tk::Point(100 + 2, 50 - 1));
  // Middle (index 1 of 3): (3 − 1) × 2 = 4.
  EXPECT_EQ(middle->center(), tk::Point(50 + 3, 50 - 1.5));
  // Front: −20, the other way.
  EXPECT_EQ(front->center(), tk::Point(100 - 0.6, 50 + 0.3));
  EXPECT_EQ(parallax->contentOffset(), tk::Point(12, 6));

  // The next move counts from the stored offset.
  parallax->setContentOffset(tk::Point(12, 6));
  EXPECT_EQ(middle->center(), tk::Point(53, 48.5));
}

TEST_F(ParallaxViewTest, AMoveThatWouldUncoverAnEdgeLeavesThatDirectionAlone) {
  // The container reaches 50 past each side: moving it right by more uncovers the left edge.
  parallax->setContentOffset(tk::Point(6 * 60, 6));
  EXPECT_EQ(parallax->backgroundView()->center().x, 100);
  EXPECT_EQ(middle->center().x, 50);
  EXPECT_EQ(front->center().x, 100);
  // Vertical moves still happen.
  EXPECT_EQ(parallax->backgroundView()->center().y, 49);
  EXPECT_EQ(middle->center().y, 48.5);
  EXPECT_EQ(parallax->contentOffset(), tk::Point(360, 6));
}

TEST_F(ParallaxViewTest, RotationRatesBecomeOffsetsByOrientation) {
  parallax->setContentOffset(tk::Point(1, 1));
  struct Case {
    const char* label;
    double rx, ry;
    int orientation;
    tk::Point expected;
  };
  const Case cases[] = {
      {"below the threshold", 0.05, 0.05, 1, {1, 1}},
      {"at the threshold", 0.1, -0.1, 1, {1, 1}},
      {"portrait", 0.4, 0.2, 1, {1 + 0.5, 1 + 1.0}},
      {"upside down", 0.4, 0.2, 2, {1 - 0.5, 1 - 1.0}},
      {"landscape left", 0.4, 0.2, 3, {1 + 1.0, 1 - 0.5}},
      {"landscape right", 0.4, 0.2, 4, {1 - 1.0, 1 + 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const tk::Point offset = parallax->contentOffsetWithRotationRate({c.rx, c.ry, 0.0}, c.orientation);
    EXPECT_NEAR(offset.x, c.expected.x, 1e-6);
    EXPECT_NEAR(offset.y, c.expected.y, 1e-6);
  }
}

TEST_F(ParallaxViewTest, MotionControlTicksWithASourceAndSurvivesOffAndOn) {
  // The desktop has no source: the switch is kept, nothing ticks.
  parallax->setMotionControl(true);
  EXPECT_TRUE(parallax->motionControl());
  EXPECT_EQ(parallax->displayLink(), nullptr);
  parallax->setMotionControl(false);

  auto source = std::make_shared<FakeMotionSource>();
  parallax->setMotionSource(source);
  parallax->setMotionControl(true);
  EXPECT_EQ(source->starts, 1);
  ASSERT_NE(parallax->displayLink(), nullptr);
  advance(0.1);  // no sample yet: nothing moves
  EXPECT_EQ(parallax->contentOffset(), tk::Point(0, 0));

  source->rate = ParallaxView::RotationRate{0.0, 0.2, 0.0};
  advance(1.0 / 60.0);
  const double afterOne = parallax->contentOffset().x;
  EXPECT_GT(afterOne, 0.0);

  parallax->setMotionControl(false);
  EXPECT_EQ(source->stops, 1);
  EXPECT_EQ(parallax->displayLink(), nullptr);
  advance(0.1);
  EXPECT_EQ(parallax->contentOffset().x, afterOne);

  parallax->setMotionControl(true);
  advance(0.1);
  EXPECT_GT(parallax->contentOffset().x, afterOne);
  parallax.reset();  // going away stops the updates
  EXPECT_EQ(source->stops, 2);
}

TEST_F(ParallaxViewTest, DraggingMovesTheOffsetWithYTurned) {
  parallax->dragBy(tk::Point(8, 4));
  EXPECT_EQ(parallax->contentOffset(), tk::Point(8, -4));
  EXPECT_EQ(middle->center(), tk::Point(52, 51));

  parallax->setPanningEnabled(true);
  ASSERT_EQ(parallax->gestureRecognizers().size(), 1u);
  EXPECT_NE(dynamic_cast<tk::PanGestureRecognizer*>(parallax->gestureRecognizers().front().get()), nullptr);
  parallax->setPanningEnabled(false);
  EXPECT_TRUE(parallax->gestureRecognizers().empty());
  parallax->setPanningEnabled(false);  // none left: nothing
}

}  // namespace
