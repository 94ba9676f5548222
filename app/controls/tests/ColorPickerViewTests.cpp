#include <gtest/gtest.h>

#include <vector>

#include "app/controls/ColorPickerView.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class ColorPickerViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 360, 220));
    m_window->makeKeyAndVisible();
    m_picker = ColorPickerView::make(tk::Rect(0, 20, 360, 200));
    m_window->addSubview(m_picker);
    m_picker->setColorChanged([this](const tk::Color& c) { m_reported.push_back(c); });
  }
  void TearDown() override {
    m_picker.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  static void hsb(const tk::Color& c, double& h, double& s, double& b) {
    double a = 0;
    ASSERT_TRUE(c.getHue(&h, &s, &b, &a));
    EXPECT_DOUBLE_EQ(a, 1.0);
  }

  tk::WindowPtr m_window;
  ColorPickerViewPtr m_picker;
  std::vector<tk::Color> m_reported;
};

TEST_F(ColorPickerViewTest, TheGreyRampRunsFromBlackToNearlyWhite) {
  EXPECT_EQ(ColorPickerView::grayPaletteRect(tk::Size(360, 200)), tk::Rect(0, 0, 360, 20));
  EXPECT_EQ(ColorPickerView::colorPaletteRect(tk::Size(360, 200)), tk::Rect(0, 20, 360, 180));
  double white = -1, alpha = 0;
  ASSERT_TRUE(m_picker->getColorAtPoint(tk::Point(0.5, 5)).getWhite(&white, &alpha));
  EXPECT_DOUBLE_EQ(white, 0.0);
  ASSERT_TRUE(m_picker->getColorAtPoint(tk::Point(359.5, 5)).getWhite(&white, &alpha));
  EXPECT_DOUBLE_EQ(white, 359.0 / 360.0);
  // Outside both areas the answer is a grey as well.
  ASSERT_TRUE(m_picker->getColorAtPoint(tk::Point(180, 500)).getWhite(&white, &alpha));
  EXPECT_DOUBLE_EQ(white, 0.5);
}

TEST_F(ColorPickerViewTest, TheFieldRunsFromWhiteThroughFullHuesToBlack) {
  struct Case {
    double y;  // in the view
    double saturation, brightness, tolerance;
  };
  // The field is 180 high from y = 20: its middle row is at 110.
  const Case cases[] = {
      {20.0, 0.0, 1.0, 1e-9},      // top row: white
      {110.0, 1.0, 1.0, 1e-9},     // middle row: full hue
      {65.0, 0.25, 1.0, 1e-6},     // a quarter down: t = 0.5, s = t²
      {199.0, 0.0, 0.011, 0.01},   // bottom row: nearly black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    double h = 0, s = 0, b = 0;
    hsb(m_picker->getColorAtPoint(tk::Point(90.5, c.y)), h, s, b);
    EXPECT_NEAR(s, c.saturation, std::max(c.tolerance, 1e-6));
    EXPECT_NEAR(b, c.brightness, std::max(c.tolerance, 1e-6));
    if (s > 0.01) {
      EXPECT_NEAR(h, 0.25, 1e-6);  // x = 90 of 360
    }
  }
}

TEST_F(ColorPickerViewTest, CellsOfTenPointsReportOneColourEach) {
  m_picker->setElementSize(10);
  EXPECT_EQ(m_picker->getColorAtPoint(tk::Point(121, 101)), m_picker->getColorAtPoint(tk::Point(129.9, 109.9)));
  EXPECT_FALSE(m_picker->getColorAtPoint(tk::Point(121, 101)) == m_picker->getColorAtPoint(tk::Point(131, 101)));
  m_picker->setElementSize(0);  // refused
  m_picker->setElementSize(-4);
  EXPECT_DOUBLE_EQ(m_picker->elementSize(), 10);

  const QImage image = m_window->renderToImage();
  controls_testing::keepPicture(image, "ColorPickerView");
  // Each square is one colour, the colour a touch in it reports.
  EXPECT_EQ(pixelAt(image, 120.5, 120.5), pixelAt(image, 129.5, 129.5));
  EXPECT_NE(pixelAt(image, 129.5, 120.5), pixelAt(image, 130.5, 120.5));
  EXPECT_TRUE(colorNear(pixelAt(image, 125, 125), m_picker->getColorAtPoint(tk::Point(125, 105)).toQt(), 2));
  EXPECT_EQ(m_picker->lastColorPaletteRect(), tk::Rect(0, 20, 360, 180));
}

TEST_F(ColorPickerViewTest, DrawsTheRampAndTheField) {
  const QImage image = m_window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(image, 0.5, 25), QColor(0, 0, 0)));
  EXPECT_TRUE(colorNear(pixelAt(image, 359.5, 25), QColor(254, 254, 254)));
  EXPECT_TRUE(colorNear(pixelAt(image, 0.5, 130.5), QColor(255, 0, 0)));     // red in the middle row
  EXPECT_TRUE(colorNear(pixelAt(image, 120.5, 130.5), QColor(0, 255, 0)));   // a third across: green
  EXPECT_TRUE(colorNear(pixelAt(image, 200, 40.5), QColor(255, 255, 255)));  // white at the top
  EXPECT_TRUE(colorNear(pixelAt(image, 200, 219.5), QColor(0, 0, 0), 4));    // black at the bottom
}

TEST_F(ColorPickerViewTest, ATouchAndADragReportOnEveryMove) {
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(0.5, 130.5));
  advance(0.0);
  ASSERT_EQ(m_reported.size(), 1u);
  double h = 0, s = 0, b = 0;
  hsb(m_reported[0], h, s, b);
  EXPECT_NEAR(h, 0.0, 1e-9);
  EXPECT_NEAR(s, 1.0, 1e-6);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(60.5, 130.5));
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(120.5, 130.5));
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(180.5, 5));
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(180.5, 5));
  ASSERT_EQ(m_reported.size(), 5u);
  hsb(m_reported[2], h, s, b);
  EXPECT_NEAR(h, 120.0 / 360.0, 1e-9);
  double white = 0, alpha = 0;
  // Dragged off the picker (above it), the reports are greys of the column's level.
  ASSERT_TRUE(m_reported[4].getWhite(&white, &alpha));
  EXPECT_DOUBLE_EQ(white, 0.5);
}

TEST_F(ColorPickerViewTest, TheControllersViewIsAPicker) {
  auto controller = std::make_shared<ColorPickerController>();
  const auto view = controller->view();
  ASSERT_TRUE(controller->colorPicker());
  EXPECT_EQ(view.get(), controller->colorPicker().get());
}

}  // namespace
