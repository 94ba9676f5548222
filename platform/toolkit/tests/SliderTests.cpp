#include <gtest/gtest.h>

#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/controls/Slider.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class SliderTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 400, 100));
    window->makeKeyAndVisible();
    slider = Slider::make(Rect(50, 30, 200, 31));
    window->addSubview(slider);
    slider->addAction(ControlEvents::ValueChanged, [this](Control& sender, const Event*) {
      changes.push_back(static_cast<Slider&>(sender).value());
    });
  }
  // The thumb's centre in the window for a value of 0...1 (the plain thumb travels 200 - 26 points).
  static double thumbX(double value) { return 50 + 13 + 174 * value; }
  void drag(const std::vector<double>& xs) {
    window->sendTouch(TouchPhase::Began, Point(xs.front(), 45));
    for (std::size_t i = 1; i + 1 < xs.size(); ++i) window->sendTouch(TouchPhase::Moved, Point(xs[i], 45));
    window->sendTouch(TouchPhase::Ended, Point(xs.back(), 45));
  }

  WindowPtr window;
  SliderPtr slider;
  std::vector<double> changes;
};

TEST_F(SliderTest, ValuesStayWithinTheRange) {
  struct Case {
    double minimum, maximum, value, expected;
  };
  const std::vector<Case> cases = {
      {0, 1, 0.5, 0.5}, {0, 1, 2, 1}, {0, 1, -1, 0}, {10, 20, 5, 10}, {-5, -1, 0, -1},
  };
  for (const Case& c : cases) {
    auto s = Slider::make();
    s->setMinimumValue(c.minimum);
    s->setMaximumValue(c.maximum);
    s->setValue(c.value);
    EXPECT_DOUBLE_EQ(s->value(), c.expected) << c.minimum << "..." << c.maximum << " " << c.value;
  }
  // Moving one end past the other takes the other end and the value along.
  slider->setValue(0.5);
  slider->setMinimumValue(3);
  EXPECT_DOUBLE_EQ(slider->maximumValue(), 3);
  EXPECT_DOUBLE_EQ(slider->value(), 3);
  slider->setMaximumValue(-2);
  EXPECT_DOUBLE_EQ(slider->minimumValue(), -2);
  EXPECT_DOUBLE_EQ(slider->value(), -2);
  QV::Foundation::CLogCapture log;
  slider->setValue(std::nan(""));
  EXPECT_DOUBLE_EQ(slider->value(), -2);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(changes.empty());  // values set from code send nothing
}

TEST_F(SliderTest, AContinuousSliderReportsEveryChange) {
  drag({thumbX(0), thumbX(0.5), thumbX(1) + 100, thumbX(1) + 120, thumbX(1) + 120});
  EXPECT_EQ(changes, (std::vector<double>{0.5, 1.0}));  // no change, no report
  EXPECT_DOUBLE_EQ(slider->value(), 1.0);
}

TEST_F(SliderTest, ASliderThatIsNotContinuousReportsOnceAtTheEnd) {
  slider->setContinuous(false);
  drag({thumbX(0), thumbX(0.25), thumbX(0.75), thumbX(0.5)});
  EXPECT_EQ(changes, (std::vector<double>{0.5}));
  changes.clear();
  drag({thumbX(0.5), thumbX(0.75), thumbX(0.5)});  // back where it started
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, TheThumbKeepsWhereItWasGrabbedAndTheTrackDoesNotJump) {
  drag({thumbX(0) + 6, thumbX(0.5) + 6, thumbX(0.5) + 6});
  EXPECT_DOUBLE_EQ(slider->value(), 0.5);
  changes.clear();
  drag({thumbX(1), thumbX(0.9), thumbX(0.9)});  // off the thumb: nothing moves
  EXPECT_DOUBLE_EQ(slider->value(), 0.5);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, AnimatedValuesMoveTheThumbOnTheClock) {
  window->renderToImage();  // shown once: from now on changes may animate
  slider->layoutIfNeeded();
  const Layer& thumb = slider->subviews().back()->layer();
  const double start = thumb.position().x;
  slider->setValue(1.0, true);
  const double end = thumb.position().x;  // the model moves at once
  EXPECT_DOUBLE_EQ(end - start, 174);
  advance(Slider::kAnimationDuration / 2);
  const double midway = thumb.presentation().position.x;
  EXPECT_GT(midway, start + 10);
  EXPECT_LT(midway, end - 10);
  advance(Slider::kAnimationDuration);
  EXPECT_DOUBLE_EQ(thumb.presentation().position.x, end);
}

TEST_F(SliderTest, ImagesPerStateFallBackToNormal) {
  QImage pixels(30, 30, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::gray);
  auto normal = Image::make(pixels), pressed = Image::make(pixels);
  slider->setThumbImage(normal, ControlState::Normal);
  slider->setThumbImage(pressed, ControlState::Highlighted);
  EXPECT_EQ(slider->thumbImageForState(ControlState::Disabled), normal);
  EXPECT_EQ(slider->currentThumbImage(), normal);
  slider->setHighlighted(true);
  EXPECT_EQ(slider->currentThumbImage(), pressed);
  // The thumb image sets the thumb's size, and so its travel.
  slider->setHighlighted(false);
  const Rect track = slider->trackRectForBounds(slider->bounds());
  EXPECT_DOUBLE_EQ(slider->thumbRectForBounds(slider->bounds(), track, 1.0).maxX(), 200);
  EXPECT_DOUBLE_EQ(slider->thumbRectForBounds(slider->bounds(), track, 0.0).width(), 30);
}

}  // namespace
}  // namespace tk
