#include <gtest/gtest.h>

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ActivityIndicatorView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class ActivityIndicatorViewTest : public tk::testing::ToolkitTest {};

TEST_F(ActivityIndicatorViewTest, TurnsOnTheClockWhileAnimating) {
  auto indicator = ActivityIndicatorView::make(ActivityIndicatorStyle::LargeWhite);
  EXPECT_EQ(indicator->bounds().size, Size(37, 37));
  EXPECT_TRUE(indicator->isHidden());  // stopped, and hidden when stopped
  EXPECT_EQ(indicator->leadingSpoke(), -1);
  indicator->startAnimating();
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_FALSE(indicator->isHidden());
  const double step = ActivityIndicatorView::kRevolutionDuration / ActivityIndicatorView::kSpokeCount;
  EXPECT_EQ(indicator->leadingSpoke(), 0);
  advance(step * 1.5);
  EXPECT_EQ(indicator->leadingSpoke(), 1);
  advance(step * 3);
  EXPECT_EQ(indicator->leadingSpoke(), 4);
  advance(ActivityIndicatorView::kRevolutionDuration);  // a whole turn later: the same spoke
  EXPECT_EQ(indicator->leadingSpoke(), 4);
  EXPECT_GE(Layer::runningAnimationCount(), 1);

  indicator->stopAnimating();
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_EQ(indicator->leadingSpoke(), -1);
  indicator->setHidesWhenStopped(false);
  EXPECT_FALSE(indicator->isHidden());
}

TEST_F(ActivityIndicatorViewTest, StylesSetSizeAndColour) {
  EXPECT_EQ(ActivityIndicatorView::sizeForStyle(ActivityIndicatorStyle::Medium), Size(20, 20));
  EXPECT_EQ(ActivityIndicatorView::sizeForStyle(ActivityIndicatorStyle::Large), Size(37, 37));
  auto indicator = ActivityIndicatorView::make(ActivityIndicatorStyle::LargeWhite);
  EXPECT_EQ(indicator->effectiveColor(), Color::whiteColor());
  indicator->setColor(Color::red());
  EXPECT_EQ(indicator->effectiveColor(), Color::red());

  // Drawn: red spokes around a clear centre.
  auto window = Window::make(Rect(0, 0, 37, 37));
  window->setBackgroundColor(Color::whiteColor());
  window->addSubview(indicator);
  indicator->startAnimating();
  const QImage image = window->renderToImage();
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, 18.5, 18.5), QColor(255, 255, 255)));
  const QColor top = tk::testing::pixelAt(image, 18.5, 4);  // the leading spoke, at full strength
  EXPECT_GT(top.red(), 200);
  EXPECT_LT(top.green(), 80);
}

}  // namespace
}  // namespace tk
