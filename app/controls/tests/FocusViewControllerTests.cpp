#include <gtest/gtest.h>

#include "app/controls/ExposureView.h"
#include "app/controls/FocusViewController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace focus_view_controller_testing {
namespace {

using tk::Point;
using tk::Rect;

TEST(ExposureViewMathsTest, TheValueIsEasedAboutTheMidpoint) {
  const struct {
    double value;
    double midpoint;
    double position;
    double eased;
  } rows[] = {
      {0.0, 0.0, 0.0, 0.0},    // midpoint 0 and value 0: the bottom
      {0.1, 0.0, 0.55, 0.55 * 0.55 * (3.0 - 1.1)},  // any value above a midpoint of 0 lies above the middle
      {1.0, 1.0, 0.5, 0.5},    // value not above a midpoint of 1: the middle
      {0.5, 0.5, 0.5, 0.5},    // value at the midpoint: the middle
      {0.3, 0.3, 0.5, 0.5},
      {1.0, 0.5, 1.0, 1.0},
      {0.0, 0.5, 0.0, 0.0},
      {0.25, 0.5, 0.25, 0.15625},
      {0.75, 0.5, 0.75, 0.84375},
  };
  for (const auto& row : rows) {
    EXPECT_NEAR(ExposureView::positionForValue(row.value, row.midpoint), row.position, 1e-12) << row.value;
    EXPECT_NEAR(ExposureView::easedValueForValue(row.value, row.midpoint), row.eased, 1e-12) << row.value;
  }
}

class ExposureViewTest : public tk::testing::ToolkitTest {};

TEST_F(ExposureViewTest, ANewScaleSitsInTheMiddleWithHiddenLines) {
  const ExposureViewPtr scale = ExposureView::exposureView();
  EXPECT_EQ(scale->frame(), Rect(0.0, 0.0, 25.0, 144.0));
  EXPECT_DOUBLE_EQ(scale->value(), 0.5);
  EXPECT_DOUBLE_EQ(scale->midpointValue(), 0.5);
  EXPECT_FALSE(scale->showValueLines());
  EXPECT_DOUBLE_EQ(scale->topView()->alpha(), 0.0);
  EXPECT_DOUBLE_EQ(scale->imageView()->center().x, 12.5);
  EXPECT_DOUBLE_EQ(scale->imageView()->center().y, 72.0);
  EXPECT_DOUBLE_EQ(scale->imageView()->transform().a, 1.0);
}

TEST_F(ExposureViewTest, TheMarkerMovesAndScalesWithTheValue) {
  const ExposureViewPtr scale = ExposureView::exposureView();
  const double r = scale->imageView()->bounds().size.height / 2.0;
  scale->setValue(1.0, true);
  EXPECT_DOUBLE_EQ(scale->value(), 1.0);
  EXPECT_DOUBLE_EQ(scale->imageView()->center().y, r);  // the top
  EXPECT_DOUBLE_EQ(scale->imageView()->transform().a, 1.15);
  // The marker's top is within 4 points of the scale's top: the upper line is hidden.
  EXPECT_TRUE(scale->topView()->isHidden());
  EXPECT_FALSE(scale->bottomView()->isHidden());
  scale->setValue(0.0);
  EXPECT_DOUBLE_EQ(scale->imageView()->center().y, 144.0 - r);  // the bottom
  EXPECT_DOUBLE_EQ(scale->imageView()->transform().a, 0.85);
  scale->setValue(0.5);
  EXPECT_FALSE(scale->topView()->isHidden());
  EXPECT_DOUBLE_EQ(scale->topView()->frame().origin.x, 12.5);
  EXPECT_DOUBLE_EQ(scale->topView()->frame().size.width, 1.0);
}

TEST_F(ExposureViewTest, ValueLinesFadeWhenAsked) {
  const ExposureViewPtr scale = ExposureView::exposureView();
  scale->setShowValueLines(true, true);
  EXPECT_TRUE(scale->showValueLines());
  advance(ExposureView::kLineFadeDuration);
  EXPECT_DOUBLE_EQ(scale->bottomView()->alpha(), 1.0);
  scale->setShowValueLines(false);
  EXPECT_DOUBLE_EQ(scale->bottomView()->alpha(), 0.0);
}

class FocusViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    controller = std::make_shared<FocusViewController>();
    controller->view()->setFrame(Rect(0.0, 0.0, 400.0, 300.0));
  }

  FocusViewControllerPtr controller;
};

TEST_F(FocusViewControllerTest, IndicatorsStartHiddenAndThePointOneCarriesTheScale) {
  EXPECT_FALSE(controller->isFocusViewActive());
  ASSERT_TRUE(FocusViewController::useExposureAdjustment());
  ASSERT_NE(controller->exposureView(), nullptr);
  EXPECT_EQ(controller->exposureView()->superview(), controller->pointFocusView().get());
}

TEST_F(FocusViewControllerTest, PresentingGrowsInFromTwiceTheSizeThenPulses) {
  const double w = FocusViewController::kPointFocusSide;
  controller->presentPointFocusView(Point(100.0, 100.0));
  EXPECT_TRUE(controller->isPointFocusViewActive());
  EXPECT_DOUBLE_EQ(controller->pointFocusView()->alpha(), 1.0);  // the model value; the animation runs 0.2 s
  EXPECT_EQ(controller->pointFocusView()->frame(), Rect(100.0 - w / 2.0, 100.0 - w / 2.0, w, w));
  EXPECT_TRUE(controller->pointFocusView()->layer().animationKeys().size() > 0);
  advance(0.1);
  const std::vector<std::string> during = controller->pointFocusView()->layer().animationKeys();
  EXPECT_EQ(std::count(during.begin(), during.end(), FocusViewController::kPulseAnimationKey), 0);
  advance(0.11);
  const std::vector<std::string> after = controller->pointFocusView()->layer().animationKeys();
  EXPECT_EQ(std::count(after.begin(), after.end(), FocusViewController::kPulseAnimationKey), 1);
  // The scale went to the right: the indicator's right edge lies within the view.
  EXPECT_GT(controller->exposureView()->center().x, w);
  EXPECT_DOUBLE_EQ(controller->exposureView()->center().x,
                   w + FocusViewController::kExposureViewGap + ExposureView::kWidth / 2.0);
}

TEST_F(FocusViewControllerTest, TheScaleGoesLeftNearTheRightEdge) {
  controller->presentPointFocusView(Point(390.0, 100.0));
  EXPECT_DOUBLE_EQ(controller->exposureView()->center().x,
                   -ExposureView::kWidth / 2.0 - FocusViewController::kExposureViewGap);
}

TEST_F(FocusViewControllerTest, TheAutoIndicatorEndsThePointOne) {
  controller->presentPointFocusView(Point(100.0, 100.0));
  advance(0.3);
  controller->presentAutoFocusView(Point(200.0, 150.0));
  EXPECT_TRUE(controller->isAutoFocusViewActive());
  advance(FocusViewController::kDismissDuration + 0.01);
  EXPECT_FALSE(controller->isPointFocusViewActive());
  EXPECT_TRUE(controller->isAutoFocusViewActive());
  controller->dismissFocusView();
  advance(FocusViewController::kDismissDuration + 0.01);
  EXPECT_FALSE(controller->isFocusViewActive());
  // Dismissing with nothing active changes nothing.
  controller->dismissFocusView(false);
  EXPECT_FALSE(controller->isFocusViewActive());
}

TEST_F(FocusViewControllerTest, ExposureChangesKeepTheIndicatorBrightForOneAndAHalfSeconds) {
  controller->presentPointFocusView(Point(100.0, 100.0));
  advance(0.3);
  controller->setExposureViewMidpointValue(0.4);
  EXPECT_TRUE(controller->isDimmingScheduled());
  advance(1.0);
  controller->setExposureViewValue(0.8);  // the last change: dimming moves to 1.5 s from now
  EXPECT_TRUE(controller->exposureView()->showValueLines());
  advance(1.4);
  EXPECT_DOUBLE_EQ(controller->pointFocusView()->alpha(), 1.0);
  advance(0.11);
  EXPECT_FALSE(controller->isDimmingScheduled());
  EXPECT_DOUBLE_EQ(controller->pointFocusView()->alpha(), FocusViewController::kDimmedAlpha);
  EXPECT_FALSE(controller->exposureView()->showValueLines());
  EXPECT_TRUE(controller->isPointFocusViewActive());
  EXPECT_DOUBLE_EQ(controller->exposureView()->midpointValue(), 0.4);
}

TEST_F(FocusViewControllerTest, ResettingPutsTheScaleBackToTheMiddle) {
  controller->setExposureViewMidpointValue(0.2);
  controller->setExposureViewValue(0.9);
  controller->resetExposureViewMidpointAndValue();
  EXPECT_DOUBLE_EQ(controller->exposureView()->midpointValue(), 0.5);
  EXPECT_DOUBLE_EQ(controller->exposureView()->value(), 0.5);
}

TEST_F(FocusViewControllerTest, DismissingThePointIndicatorDimsItWithExposureAdjustment) {
  controller->presentPointFocusView(Point(100.0, 100.0));
  advance(0.3);
  controller->dismissPointFocusView();
  advance(FocusViewController::kDimDuration);
  EXPECT_TRUE(controller->isPointFocusViewActive());
  EXPECT_DOUBLE_EQ(controller->pointFocusView()->alpha(), FocusViewController::kDimmedAlpha);
  controller->dismissFocusView(false);
  EXPECT_FALSE(controller->isPointFocusViewActive());
}

}  // namespace
}  // namespace focus_view_controller_testing
