#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls/SliderView.h"
#include "platform/toolkit/services/SelectionFeedbackGenerator.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

// --- Geometry ---

TEST(SliderGeometryTest, ValueTextFollowsTheDefaultAndRounding) {
  struct Case {
    double value;
    double defaultValue;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.5, 0.5, ""},      {0.37, 0.5, "37"},   {0.504, 0.5, ""},  {0.511, 0.5, "51"}, {0.004, 0.5, ""},
      {-0.004, 0.5, ""},   {1.0, 0.5, "100"},   {0.0, 0.0, ""},    {1.25, 0.5, "125"}, {-0.2, 0.5, "-20"},
      {0.495, 0.5, ""},    {0.489, 0.5, "49"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliderGeometry::valueText(c.value, c.defaultValue), c.text) << c.value << " / " << c.defaultValue;
}

TEST(SliderGeometryTest, AValueAndItsKnobCentreGoBothWaysWithoutClamping) {
  const double w = 16.0 * SliderView::kSizeFactor;
  for (double v : {-0.25, 0.0, 0.2, 0.5, 0.75, 1.0, 1.5}) {
    const double x = SliderGeometry::knobCenterForValue(v, 200.0, w);
    EXPECT_NEAR(SliderGeometry::valueForKnobCenter(x, 200.0, w), v, 1e-12) << v;
  }
  EXPECT_DOUBLE_EQ(SliderGeometry::valueForKnobCenter(w / 2.0, 200.0, w), 0.0);
  // The right bound is exactly 1, whatever the rounding of the two differences.
  EXPECT_EQ(SliderGeometry::valueForKnobCenter(200.0 - w / 2.0, 200.0, w), 1.0);
  // A track no wider than the knob has no span to divide by.
  EXPECT_EQ(SliderGeometry::valueForKnobCenter(5.0, 10.0, 10.0), 0.0);
  EXPECT_DOUBLE_EQ(SliderGeometry::markCenterForValue(0.5, 200.0, 4.0), 100.0);
  EXPECT_DOUBLE_EQ(SliderGeometry::markCenterForValue(0.0, 200.0, 4.0), 2.0);
  EXPECT_DOUBLE_EQ(SliderGeometry::markCenterForValue(1.0, 200.0, 4.0), 198.0);
}

TEST(SliderGeometryTest, TheDefaultZoneAndTheDragBounds) {
  EXPECT_TRUE(SliderGeometry::isInDefaultZone(102.0, 100.0));
  EXPECT_TRUE(SliderGeometry::isInDefaultZone(97.1, 100.0));
  EXPECT_FALSE(SliderGeometry::isInDefaultZone(103.0, 100.0));
  EXPECT_FALSE(SliderGeometry::isInDefaultZone(96.9, 100.0));
  EXPECT_DOUBLE_EQ(SliderGeometry::dragTarget(-30.0, 10.0, 200.0), 5.0);
  EXPECT_DOUBLE_EQ(SliderGeometry::dragTarget(4.0, 10.0, 200.0), 5.0);
  EXPECT_DOUBLE_EQ(SliderGeometry::dragTarget(120.0, 10.0, 200.0), 120.0);
  EXPECT_DOUBLE_EQ(SliderGeometry::dragTarget(196.0, 10.0, 200.0), 195.0);
}

TEST(SliderGeometryTest, OnlyADragWithinFiftyDegreesOfTheHorizontalStarts) {
  struct Case {
    double vx, vy;
    bool starts;
  };
  const std::vector<Case> cases = {{100, 0, true},   {-100, 0, true},  {100, 119, true}, {-100, -119, true},
                                   {100, 120, false}, {-100, 120, false}, {0, 50, false}, {0, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(SliderGeometry::isHorizontalEnough(c.vx, c.vy), c.starts) << c.vx << ", " << c.vy;
}

TEST(SliderGeometryTest, EnteringTheZoneCountsOnlyFromOutsideInTheDirectionOfTravel) {
  EXPECT_TRUE(SliderGeometry::entersDefaultZone(50, 90, 98, 100));
  EXPECT_TRUE(SliderGeometry::entersDefaultZone(50, 90, 110, 100));  // across it
  EXPECT_FALSE(SliderGeometry::entersDefaultZone(50, 90, 96, 100));
  EXPECT_FALSE(SliderGeometry::entersDefaultZone(50, 99, 101, 100));  // already inside
  EXPECT_TRUE(SliderGeometry::entersDefaultZone(-50, 110, 102, 100));
  EXPECT_FALSE(SliderGeometry::entersDefaultZone(-50, 90, 80, 100));
  EXPECT_FALSE(SliderGeometry::entersDefaultZone(50, 110, 102, 100));  // moving right from the right
}

// --- The view ---

class SliderViewTest : public tk::testing::ToolkitTest {
protected:
  static constexpr double kLeft = 50.0;
  static constexpr double kMiddleY = 55.0;

  void SetUp() override {
    ToolkitTest::SetUp();
    tk::SelectionFeedbackGenerator::resetCounts();
    m_window = tk::Window::make(tk::Rect(0, 0, 300, 110));
    m_window->setBackgroundColor(tk::Color::rgb(0.1, 0.1, 0.3));
    m_window->makeKeyAndVisible();
    m_slider = SliderView::make(tk::Rect(kLeft, 40, 200, 30), false);
    m_window->addSubview(m_slider);
    m_window->layoutIfNeeded();
    m_slider->setValueBlock([this](double value) { m_values.push_back(value); });
    m_slider->setValueWillChangeBlock([this](bool finished) { m_changes.push_back(finished); });
  }
  void TearDown() override {
    m_slider.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }

  // A drag through window x positions at the slider's middle, step seconds apart, lifted at the last one.
  void drag(const std::vector<double>& xs, double y = kMiddleY, double step = 0.016) {
    m_window->sendTouch(tk::TouchPhase::Began, tk::Point(xs.front(), y));
    for (std::size_t i = 1; i < xs.size(); ++i) {
      advance(step);
      m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(xs[i], y));
    }
    advance(step);
    m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(xs.back(), y));
  }
  void click(double x) {
    m_window->sendTouch(tk::TouchPhase::Began, tk::Point(x, kMiddleY));
    m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(x, kMiddleY));
  }
  double knobX() const { return m_slider->sliderView()->center().x; }
  double w() const { return m_slider->sliderViewWidth(); }

  tk::WindowPtr m_window;
  SliderViewPtr m_slider;
  std::vector<double> m_values;
  std::vector<bool> m_changes;
};

TEST_F(SliderViewTest, SetUpGivesTheTrackTheKnobAndAHiddenMarkAtTheMiddle) {
  EXPECT_EQ(m_slider->sliderBackgroundView()->frame(), tk::Rect(0, 13, 200, 4));
  EXPECT_EQ(m_slider->sliderContentView()->layer().cornerRadius(), 2.0);
  EXPECT_NEAR(w(), 16.0 * 0.5 * 1.2987012987, 1e-9);
  EXPECT_NEAR(m_slider->knobView()->frame().size.height, 40.0 * 0.5 * 1.2987012987, 1e-9);
  EXPECT_NEAR(m_slider->centerView()->frame().size.width, 5.0 * 0.5 * 1.2987012987, 1e-9);
  EXPECT_DOUBLE_EQ(m_slider->centerViewCenterX(), 100.0);
  EXPECT_DOUBLE_EQ(knobX(), 100.0);
  EXPECT_DOUBLE_EQ(m_slider->value(), 0.5);
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 0.0);
  EXPECT_EQ(tk::SelectionFeedbackGenerator::prepareCount(), 1);
  EXPECT_FALSE(m_slider->gestureRecognizerIsDifferentView());
  EXPECT_EQ(m_slider->gestureRecognizers().size(), 2u);

  auto condensed = SliderView::make(tk::Rect(0, 0, 200, 30), true);
  EXPECT_NEAR(condensed->knobView()->frame().size.height, 32.0 * SliderView::kSizeFactor, 1e-9);
  EXPECT_NEAR(condensed->centerView()->frame().size.width, 4.0 * SliderView::kSizeFactor, 1e-9);
}

TEST_F(SliderViewTest, CodeSetsTheValueQuietlyOrTellsOnlyTheValueBlock) {
  m_slider->setSliderPositionWithValue(0.2);
  EXPECT_TRUE(m_values.empty());
  EXPECT_NEAR(m_slider->value(), 0.2, 1e-12);
  m_slider->setValue(0.75);
  ASSERT_EQ(m_values.size(), 1u);
  EXPECT_NEAR(m_values[0], 0.75, 1e-12);
  EXPECT_TRUE(m_changes.empty());

  bool completed = false;
  m_slider->setValue(0.3, false, [&](bool finished) { completed = finished; });
  EXPECT_TRUE(completed);
  completed = false;
  m_slider->setValue(0.6, true, [&](bool finished) { completed = finished; });
  EXPECT_NEAR(m_slider->value(), 0.6, 1e-12);  // the model value changes at once
  EXPECT_FALSE(completed);
  advance(0.31);
  EXPECT_TRUE(completed);
  // Out of range values are not clamped: the knob goes beyond the track.
  m_slider->setValue(1.5);
  EXPECT_GT(knobX(), 200.0);
  EXPECT_NEAR(m_slider->value(), 1.5, 1e-12);
}

TEST_F(SliderViewTest, TheMarkShowsOnlyWhileTheKnobIsAwayFromTheDefault) {
  m_slider->setValue(0.2);
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 1.0);
  m_slider->setValue(0.505);  // within 2.9 points of the mark
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 0.0);
  m_slider->setDefaultValue(0.25);
  EXPECT_NEAR(m_slider->centerViewCenterX(), 0.25 * (200.0 - m_slider->centerView()->frame().size.width) +
                                                 m_slider->centerView()->frame().size.width / 2.0,
              1e-9);
  m_slider->setValue(0.25);
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 0.0);
  EXPECT_EQ(m_slider->valueString(), "");
}

TEST_F(SliderViewTest, ValueStringUsesTheOwnersBlockWhenThereIsOne) {
  m_slider->setValue(0.37);
  EXPECT_EQ(m_slider->valueString(), "37");
  m_slider->setValue(0.5);
  EXPECT_EQ(m_slider->valueString(), "");
  m_slider->setValue(0.001);
  EXPECT_EQ(m_slider->valueString(), "");
  m_slider->setValueLabelBlock([](double value) { return "v" + std::to_string(static_cast<int>(value * 10)); });
  m_slider->setValue(0.5);
  EXPECT_EQ(m_slider->valueString(), "v5");
}

TEST_F(SliderViewTest, ADragMovesTheKnobAndReportsEveryMoveBetweenOneBeginAndOneEnd) {
  drag({kLeft + 100, kLeft + 120, kLeft + 140, kLeft + 150});
  EXPECT_DOUBLE_EQ(knobX(), 150.0);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));
  ASSERT_EQ(m_values.size(), 3u);
  EXPECT_NEAR(m_values.back(), (150.0 - w() / 2.0) / (200.0 - w()), 1e-12);
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 1.0);
  EXPECT_EQ(tk::SelectionFeedbackGenerator::selectionChangedCount(), 0);
}

TEST_F(SliderViewTest, ReleasingTwoPointsFromTheMarkSnapsButThreePointsDoesNot) {
  // Slow enough that the velocity at the release points back to the left.
  drag({kLeft + 100, kLeft + 130, kLeft + 115, kLeft + 102}, kMiddleY, 0.05);
  // The knob rests where it was released until the snap has run.
  EXPECT_EQ(m_changes, (std::vector<bool>{false}));
  advance(0.25);
  EXPECT_DOUBLE_EQ(m_slider->value(), 0.5);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));
  EXPECT_DOUBLE_EQ(m_values.back(), 0.5);
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 0.0);
  // Coming back from the right into the zone ticked once.
  EXPECT_EQ(tk::SelectionFeedbackGenerator::selectionChangedCount(), 1);

  m_changes.clear();
  drag({kLeft + 100, kLeft + 130, kLeft + 103});
  advance(0.25);
  EXPECT_DOUBLE_EQ(knobX(), 103.0);
  EXPECT_NEAR(m_slider->value(), (103.0 - w() / 2.0) / (200.0 - w()), 1e-12);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));
  EXPECT_DOUBLE_EQ(m_slider->centerView()->alpha(), 1.0);
}

TEST_F(SliderViewTest, DraggingPastAnEndHoldsTheKnobThereWithOneTick) {
  drag({kLeft + 100, kLeft + 60, kLeft - 20, kLeft - 40, kLeft - 60});
  EXPECT_DOUBLE_EQ(knobX(), w() / 2.0);
  EXPECT_EQ(m_values.back(), 0.0);
  EXPECT_EQ(tk::SelectionFeedbackGenerator::selectionChangedCount(), 1);

  tk::SelectionFeedbackGenerator::resetCounts();
  m_values.clear();
  drag({kLeft + 10, kLeft + 80, kLeft + 240, kLeft + 260});
  EXPECT_DOUBLE_EQ(knobX(), 200.0 - w() / 2.0);
  EXPECT_EQ(m_values.back(), 1.0);
  // Crossing the mark on the way ticks once, the end once.
  EXPECT_EQ(tk::SelectionFeedbackGenerator::selectionChangedCount(), 2);
}

TEST_F(SliderViewTest, ASteepDragDoesNotStartThePan) {
  drag({kLeft + 100, kLeft + 104, kLeft + 106}, kMiddleY);
  m_changes.clear();
  m_values.clear();
  const double before = knobX();
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(kLeft + 60, 45));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(kLeft + 68, 60));  // about 62 degrees
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(kLeft + 76, 75));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(kLeft + 76, 75));
  EXPECT_EQ(m_slider->panGestureRecognizer()->state(), tk::GestureRecognizerState::Possible);
  EXPECT_DOUBLE_EQ(knobX(), before);
  EXPECT_TRUE(m_changes.empty());
  EXPECT_TRUE(m_values.empty());
}

TEST_F(SliderViewTest, AClickMovesTheKnobAndEndsTheInteractionATenthOfASecondLater) {
  click(kLeft + 30);
  EXPECT_DOUBLE_EQ(knobX(), 30.0);
  ASSERT_EQ(m_values.size(), 1u);
  EXPECT_EQ(m_changes, (std::vector<bool>{false}));
  advance(0.09);
  EXPECT_EQ(m_changes, (std::vector<bool>{false}));
  advance(0.02);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));
  // A click in the knob's half-width at an end holds it inside the track.
  click(kLeft + 1);
  EXPECT_DOUBLE_EQ(knobX(), w() / 2.0);
  EXPECT_EQ(m_values.back(), 0.0);
  // Clicks give no ticks.
  EXPECT_EQ(tk::SelectionFeedbackGenerator::selectionChangedCount(), 0);
}

TEST_F(SliderViewTest, AClickOnTheMarkResetsToTheDefaultAtTheEndOfTheSpring) {
  m_slider->setValue(0.2);
  m_values.clear();
  click(kLeft + 101);
  EXPECT_EQ(m_changes, (std::vector<bool>{false}));
  EXPECT_DOUBLE_EQ(m_slider->value(), 0.5);
  advance(0.31);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));
  EXPECT_EQ(m_values, (std::vector<double>{0.5}));
}

TEST_F(SliderViewTest, ACancelledDragEndsTheInteractionOnce) {
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(kLeft + 100, kMiddleY));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(kLeft + 140, kMiddleY));
  advance(0.016);
  m_window->cancelAllTouches();
  EXPECT_DOUBLE_EQ(knobX(), 140.0);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));

  // Cancelled on the mark, it springs home first.
  m_changes.clear();
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(kLeft + 140, kMiddleY));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(kLeft + 160, kMiddleY));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(kLeft + 101, kMiddleY));
  advance(0.016);
  m_window->cancelAllTouches();
  EXPECT_EQ(m_changes, (std::vector<bool>{false}));
  advance(0.25);
  EXPECT_EQ(m_changes, (std::vector<bool>{false, true}));
  EXPECT_DOUBLE_EQ(m_slider->value(), 0.5);
}

TEST_F(SliderViewTest, TheKnobsShadowFollowsTheInterfaceStyle) {
  const tk::Color light = m_slider->knobView()->layer().shadowColor();
  m_slider->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  const tk::Color dark = m_slider->knobView()->layer().shadowColor();
  EXPECT_NE(light, dark);
  EXPECT_EQ(m_slider->knobView()->layer().shadowRadius(), 1.0);
  EXPECT_EQ(m_slider->knobView()->layer().cornerRadius(), w() / 2.0);
  // The knob's own fill is dynamic: grey in the dark style.
  const QImage image = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(image, kLeft + knobX(), kMiddleY - 6), QColor(0x94, 0x94, 0x97), 10));
}

TEST_F(SliderViewTest, RecognisersMoveToAnotherViewThatThenTakesTouches) {
  auto cell = tk::View::make(tk::Rect(0, 0, 300, 110));
  cell->setBackgroundColor(tk::Color::clear());
  m_window->insertSubview(cell, 0);
  m_slider->setUserInteractionEnabled(false);
  m_slider->addGestureRecognizersToView(cell.get());
  EXPECT_TRUE(m_slider->gestureRecognizerIsDifferentView());
  EXPECT_TRUE(m_slider->gestureRecognizers().empty());
  EXPECT_EQ(cell->gestureRecognizers().size(), 2u);
  ASSERT_TRUE(cell->backgroundColor());
  EXPECT_DOUBLE_EQ(cell->backgroundColor()->alpha(), 0.001);
  // The pan measures in the cell, which starts 50 points further left than the track.
  drag({150, 170, 190});
  EXPECT_DOUBLE_EQ(knobX(), 190.0);
  m_slider->addGestureRecognizersToView(nullptr);
  EXPECT_EQ(cell->gestureRecognizers().size(), 2u);
  // A slider that goes takes its recognisers off the other view.
  m_slider->removeFromSuperview();
  m_slider.reset();
  EXPECT_TRUE(cell->gestureRecognizers().empty());
}

TEST_F(SliderViewTest, DrawsTheTrackTheKnobAndTheMark) {
  m_slider->setSliderColor(tk::Color::rgb(1, 0, 0));
  m_slider->setSliderTickColor(tk::Color::rgb(0, 1, 0));
  m_slider->setValue(0.2);
  ASSERT_EQ(m_slider->sliderBackgroundView()->subviews().front(), m_slider->sliderContentView());
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/SliderView.png");
  const double knob = kLeft + knobX();
  EXPECT_TRUE(colorNear(pixelAt(image, kLeft + 150, kMiddleY), QColor(255, 0, 0), 10));  // track
  EXPECT_TRUE(colorNear(pixelAt(image, knob, kMiddleY), QColor(255, 255, 255), 10));    // knob
  EXPECT_TRUE(colorNear(pixelAt(image, knob, kMiddleY - 10), QColor(255, 255, 255), 10));
  EXPECT_TRUE(colorNear(pixelAt(image, kLeft + 100, kMiddleY - 3), QColor(0, 255, 0), 10));  // mark
  EXPECT_TRUE(colorNear(pixelAt(image, kLeft + 150, kMiddleY - 8), QColor(26, 26, 77), 10));  // ground
}

}  // namespace
