#include <gtest/gtest.h>

#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/controls/PageControl.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class PageControlTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 300, 100));
    window->makeKeyAndVisible();
    control = PageControl::make(Rect(0, 0, 300, 30));
    window->addSubview(control);
    control->setNumberOfPages(5);
    control->addAction(ControlEvents::ValueChanged, [this](Control& sender, const Event*) {
      pages.push_back(static_cast<PageControl&>(sender).currentPage());
    });
  }
  void tap(double x) {
    advance(1.0);
    window->sendTouch(TouchPhase::Began, Point(x, 15));
    window->sendTouch(TouchPhase::Ended, Point(x, 15));
  }

  WindowPtr window;
  PageControlPtr control;
  std::vector<int> pages;
};

TEST_F(PageControlTest, TapsBesideTheCurrentDotStepThePages) {
  control->setCurrentPage(2);
  const double dot = control->dotCenter(2).x;
  EXPECT_DOUBLE_EQ(dot, 150);  // the middle of five dots in the middle
  struct Step {
    double x;
    int page;
  };
  // Right, right, right again at the end, then left twice.
  const std::vector<Step> steps = {{280, 3}, {290, 4}, {295, 4}, {10, 3}, {control->dotCenter(3).x - 3, 2}};
  for (const Step& step : steps) {
    tap(step.x);
    EXPECT_EQ(control->currentPage(), step.page) << step.x;
  }
  EXPECT_EQ(pages, (std::vector<int>{3, 4, 3, 2}));  // the tap at the end changed nothing
}

TEST_F(PageControlTest, PagesAreClampedAndASinglePageMayHide) {
  control->setCurrentPage(9);
  EXPECT_EQ(control->currentPage(), 4);
  control->setNumberOfPages(3);
  EXPECT_EQ(control->currentPage(), 2);
  control->setCurrentPage(-1);
  EXPECT_EQ(control->currentPage(), 0);
  QV::Foundation::CLogCapture log;
  control->setNumberOfPages(-2);
  EXPECT_EQ(control->numberOfPages(), 0);
  EXPECT_EQ(log.Lines().size(), 1u);

  control->setNumberOfPages(1);
  control->setHidesForSinglePage(true);
  EXPECT_NE(window->hitTest(Point(150, 15), nullptr), control.get());
  control->setNumberOfPages(2);
  EXPECT_EQ(window->hitTest(Point(150, 15), nullptr), control.get());
  EXPECT_TRUE(pages.empty());
}

TEST_F(PageControlTest, SizeForPagesAndDrawnDots) {
  const Size three = control->sizeForNumberOfPages(3), four = control->sizeForNumberOfPages(4);
  EXPECT_DOUBLE_EQ(four.width - three.width, PageControl::kDotPitch);
  EXPECT_DOUBLE_EQ(three.height, PageControl::kPreferredHeight);
  EXPECT_EQ(control->sizeThatFits(Size()), control->sizeForNumberOfPages(5));

  control->setCurrentPage(1);
  control->setPageIndicatorTintColor(Color::blue());
  control->setCurrentPageIndicatorTintColor(Color::red());
  const QImage image = window->renderToImage();
  const Point current = control->dotCenter(1), other = control->dotCenter(3);
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, current.x, current.y), QColor(255, 0, 0), 10));
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, other.x, other.y), QColor(0, 0, 255), 10));
}

}  // namespace
}  // namespace tk
