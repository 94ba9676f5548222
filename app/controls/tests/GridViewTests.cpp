#include <gtest/gtest.h>

#include "app/controls/GridView.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

class GridViewTest : public tk::testing::ToolkitTest {};

TEST_F(GridViewTest, LinesOfAPortraitPictureFallOnTheThirds) {
  struct Case {
    tk::Size size;
    double x1, x2, y1, y2;
  };
  const Case cases[] = {
      {tk::Size(640, 944), 210, 428, 313, 629},
      {tk::Size(0, 0), 0, 0, 0, 0},
      {tk::Size(320, 472), 105, 214, 156.5, 314.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height);
    const auto lines = GridView::gridLines(c.size);
    EXPECT_DOUBLE_EQ(lines[0].x1(), c.x1);
    EXPECT_DOUBLE_EQ(lines[1].x1(), c.x2);
    EXPECT_NEAR(lines[2].y1(), c.y1, 1e-3);
    EXPECT_NEAR(lines[3].y1(), c.y2, 1e-3);
    // Each line runs across the whole picture from 0.
    EXPECT_EQ(lines[0].p1().y(), 0.0);
    EXPECT_EQ(lines[0].p2().y(), c.size.height);
    EXPECT_EQ(lines[2].p1().x(), 0.0);
    EXPECT_EQ(lines[2].p2().x(), c.size.width);
  }
}

TEST_F(GridViewTest, IsAClearOverlayThatTakesNoTouches) {
  auto window = tk::Window::make(tk::Rect(0, 0, 100, 100));
  auto grid = GridView::make(tk::Rect(0, 0, 100, 100));
  window->addSubview(grid);
  EXPECT_FALSE(grid->isUserInteractionEnabled());
  EXPECT_FALSE(grid->isOpaque());
  EXPECT_NE(window->hitTest(tk::Point(50, 50), nullptr), grid.get());
}

TEST_F(GridViewTest, DrawsWhiteLinesWithADarkEdgeOverThePicture) {
  auto window = tk::Window::make(tk::Rect(0, 0, 640, 944));
  window->setBackgroundColor(tk::Color::rgb(0.0, 0.0, 1.0));
  window->addSubview(GridView::make(tk::Rect(0, 0, 640, 944)));
  const QImage image = window->renderToImage();
  ASSERT_FALSE(image.isNull());
  controls_testing::keepPicture(image, "GridView");
  using tk::testing::colorNear;
  using tk::testing::pixelAt;
  // A line at a whole coordinate covers half of the two pixels beside it: white over the grey edge
  // there (170 = half 255, half 85), and the grey edge half over the picture one pixel further out.
  const QColor onLine(170, 170, 170), besideLine(42, 42, 170);
  EXPECT_TRUE(colorNear(pixelAt(image, 209.5, 500), onLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 210.5, 500), onLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 211.5, 500), besideLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 208.5, 500), besideLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 427.5, 100), onLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 100, 312.5), onLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 100, 628.5), onLine, 12));
  EXPECT_TRUE(colorNear(pixelAt(image, 300, 450), QColor(0, 0, 255)));
  EXPECT_TRUE(colorNear(pixelAt(image, 215, 500), QColor(0, 0, 255)));
}

}  // namespace
