#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/VisualEffectView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

// A window split red | blue at x = 100, with an effect pane over the split.
class VisualEffectViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 200, 100));
    auto red = View::make(Rect(0, 0, 100, 100)), blue = View::make(Rect(100, 0, 100, 100));
    red->setBackgroundColor(Color::red());
    blue->setBackgroundColor(Color::blue());
    window->addSubview(red);
    window->addSubview(blue);
    pane = VisualEffectView::make(VisualEffect::blur(BlurEffectStyle::Light), Rect(50, 20, 100, 60));
    window->addSubview(pane);
  }
  static bool mixed(const QColor& c) { return c.red() > 90 && c.blue() > 90; }

  WindowPtr window;
  VisualEffectViewPtr pane;
};

TEST_F(VisualEffectViewTest, BlursWhatLiesBehindIt) {
  const QImage image = window->renderToImage();
  EXPECT_TRUE(mixed(pixelAt(image, 100, 50))) << pixelAt(image, 100, 50).name().toStdString();
  EXPECT_TRUE(mixed(pixelAt(image, 95, 50)));
  // A little way from the split there is more of the near side, and some of the far one.
  const QColor left = pixelAt(image, 80, 50);
  EXPECT_GT(left.red(), left.blue());
  EXPECT_GT(left.blue(), left.green() + 3);
  // Outside the pane nothing changes.
  EXPECT_TRUE(colorNear(pixelAt(image, 20, 50), QColor(255, 0, 0)));
  EXPECT_TRUE(colorNear(pixelAt(image, 100, 10), QColor(0, 0, 255)));
}

TEST_F(VisualEffectViewTest, BlursInsideTranslucentGroupsAndRoundedCorners) {
  // A translucent pane is drawn apart from the window first; it still sees what lies behind it.
  pane->setAlpha(0.99);
  pane->layer().setCornerRadius(20);
  const QImage image = window->renderToImage();
  EXPECT_TRUE(mixed(pixelAt(image, 100, 50)));
  EXPECT_TRUE(colorNear(pixelAt(image, 51, 21), QColor(255, 0, 0)));  // cut off by the corner

  // So does a pane inside a translucent group of its own.
  auto group = View::make(Rect(0, 0, 200, 100));
  group->setAlpha(0.99);
  window->addSubview(group);
  group->addSubview(pane);
  EXPECT_TRUE(mixed(pixelAt(window->renderToImage(), 100, 50)));
}

TEST_F(VisualEffectViewTest, WithoutAnImageThePaneIsTinted) {
  QPixmap pixmap(200, 100);
  pixmap.fill(Qt::white);
  {
    QPainter painter(&pixmap);
    window->render(painter);
  }
  const QColor c = pixmap.toImage().pixelColor(75, 50);
  EXPECT_EQ(c.red(), 255);
  EXPECT_NEAR(c.blue(), c.green(), 3);  // no blue from across the split: nothing was blurred
  EXPECT_GT(c.green(), 100);            // but a strong light tint
  EXPECT_FALSE(window->renderToImage().isNull());
}

TEST_F(VisualEffectViewTest, VibrancyAndNoEffectAddNothing) {
  pane->setEffect(VisualEffect::vibrancy(BlurEffectStyle::Light));
  EXPECT_TRUE(colorNear(pixelAt(window->renderToImage(), 95, 50), QColor(255, 0, 0)));
  pane->setEffect(std::nullopt);
  EXPECT_TRUE(colorNear(pixelAt(window->renderToImage(), 105, 50), QColor(0, 0, 255)));
  // The content view fills the pane and follows its size.
  EXPECT_EQ(pane->contentView()->frame(), Rect(0, 0, 100, 60));
  pane->setFrame(Rect(0, 0, 150, 80));
  EXPECT_EQ(pane->contentView()->frame(), Rect(0, 0, 150, 80));
}

}  // namespace
}  // namespace tk
