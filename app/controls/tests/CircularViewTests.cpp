#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/controls/CircularView.h"
#include "app/controls/tests/ControlPictures.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class CircularViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 200, 160));
    m_window->setBackgroundColor(tk::Color::whiteColor());
    m_window->makeKeyAndVisible();
    m_host = tk::View::make(tk::Rect(0, 0, 200, 160));
    m_window->addSubview(m_host);
    m_row = tk::View::make(tk::Rect(20, 10, 160, 120));
    m_window->addSubview(m_row);
    m_view = CircularView::make(tk::Rect(40, 20, 60, 60), 0.5);
    m_row->addSubview(m_view);
    m_view->setTarget(this, [this](CircularView& sender) {
      ++m_actions;
      m_sender = &sender;
    });
  }
  void TearDown() override {
    m_view.reset();
    m_row.reset();
    m_host.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  // A small picture of a white square, for the circle's image.
  static tk::ImagePtr square() {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return tk::Image::make(image);
  }
  void touch(tk::TouchPhase phase, double x, double y) { m_window->sendTouch(phase, tk::Point(x, y)); }

  tk::WindowPtr m_window;
  tk::ViewPtr m_host, m_row;
  CircularViewPtr m_view;
  int m_actions = 0;
  CircularView* m_sender = nullptr;
};

TEST_F(CircularViewTest, ADeclaredAlphaBecomesTheCirclesRestingOpacity) {
  EXPECT_DOUBLE_EQ(m_view->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_view->buttonAlpha(), 0.5);
  EXPECT_DOUBLE_EQ(m_view->button()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(m_view->buttonDarkness(), 0.15);
  EXPECT_FALSE(m_view->clipsToBounds());
  EXPECT_TRUE(m_view->button()->clipsToBounds());
  EXPECT_DOUBLE_EQ(m_view->button()->layer().cornerRadius(), 30.0);
  EXPECT_EQ(m_view->button()->backgroundColor(), AppAppearance::defaultHighlightColor());
  EXPECT_EQ(m_view->label()->font().pointSize(), AppAppearance::defaultSmallFont().pointSize());
  tk::View* veil = m_view->button()->viewWithTag(CircularView::kVeilTag);
  ASSERT_TRUE(veil);
  EXPECT_DOUBLE_EQ(veil->alpha(), 0.15);
  EXPECT_FALSE(veil->isUserInteractionEnabled());
  m_view->setButtonDarkness(0.4);
  EXPECT_EQ(m_view->button()->viewWithTag(CircularView::kVeilTag), veil);  // found again, not made anew
  EXPECT_DOUBLE_EQ(veil->alpha(), 0.4);
}

TEST_F(CircularViewTest, PressingShowsTheCircleAtFullOpacityAndATapCallsTheSelector) {
  const double cx = 20 + 40 + 30, cy = 10 + 20 + 30;  // the circle's centre in the window
  touch(tk::TouchPhase::Began, cx, cy);
  EXPECT_DOUBLE_EQ(m_view->button()->alpha(), 1.0);
  EXPECT_EQ(m_actions, 0);
  touch(tk::TouchPhase::Ended, cx, cy);
  EXPECT_DOUBLE_EQ(m_view->button()->alpha(), 0.5);
  EXPECT_EQ(m_actions, 1);
  EXPECT_EQ(m_sender, m_view.get());
  EXPECT_EQ(m_view->target(), this);

  // Lifted far outside: back to rest without the selector.
  touch(tk::TouchPhase::Began, cx, cy);
  touch(tk::TouchPhase::Moved, cx + 100, cy + 100);
  touch(tk::TouchPhase::Ended, cx + 100, cy + 100);
  EXPECT_DOUBLE_EQ(m_view->button()->alpha(), 0.5);
  EXPECT_EQ(m_actions, 1);

  // Cancelled: the same.
  touch(tk::TouchPhase::Began, cx, cy);
  EXPECT_DOUBLE_EQ(m_view->button()->alpha(), 1.0);
  m_window->cancelAllTouches();
  EXPECT_DOUBLE_EQ(m_view->button()->alpha(), 0.5);
  EXPECT_EQ(m_actions, 1);
}

TEST_F(CircularViewTest, AnImageAndAnInnerTextTakeTurns) {
  m_view->setViewText("4×6");
  EXPECT_TRUE(m_view->buttonImageView()->isHidden());
  EXPECT_FALSE(m_view->viewLabel()->isHidden());
  EXPECT_EQ(m_view->viewLabel()->center(), tk::Point(30, 30));
  m_view->setImage(square(), "Album");
  EXPECT_FALSE(m_view->buttonImageView()->isHidden());
  EXPECT_TRUE(m_view->viewLabel()->isHidden());
  EXPECT_EQ(m_view->label()->text(), "Album");
  m_view->setViewText("A4");
  EXPECT_TRUE(m_view->buttonImageView()->isHidden());
  EXPECT_EQ(m_view->viewLabel()->text(), "A4");
}

TEST_F(CircularViewTest, ASixtyPointCircleLaysOutItsPartsAndShadow) {
  m_view->setShadowView(m_host);
  EXPECT_EQ(m_view->buttonImageView()->frame(), tk::Rect(5, 5, 50, 50));
  EXPECT_EQ(m_view->label()->frame(), tk::Rect(0, 60, 60, 28));
  ASSERT_TRUE(m_view->shadow());
  EXPECT_EQ(m_view->shadow()->superview(), m_host.get());
  const tk::Rect shadow = m_view->shadow()->frame();
  // The view's origin in the host is (60, 30).
  EXPECT_NEAR(shadow.minX(), 60 + 1.4, 1e-9);
  EXPECT_NEAR(shadow.minY(), 30 - 0.6, 1e-9);
  EXPECT_NEAR(shadow.width(), 61.2, 1e-9);
  EXPECT_NEAR(shadow.height(), 61.2, 1e-9);
  EXPECT_DOUBLE_EQ(m_view->shadow()->alpha(), 0.08);

  // A new frame moves the parts and the shadow with it.
  m_view->setFrame(tk::Rect(0, 0, 100, 100));
  EXPECT_EQ(m_view->buttonImageView()->frame(), tk::Rect(5, 5, 90, 90));
  EXPECT_EQ(m_view->label()->frame(), tk::Rect(0, 100, 100, 28));
  EXPECT_DOUBLE_EQ(m_view->button()->layer().cornerRadius(), 50.0);
  EXPECT_NEAR(m_view->shadow()->frame().minX(), 20 + 1.0, 1e-9);
  EXPECT_NEAR(m_view->shadow()->frame().width(), 102, 1e-9);

  // A new host replaces the shadow; without a superview the shadow is empty.
  auto other = tk::View::make(tk::Rect(0, 0, 50, 50));
  const tk::ViewPtr old = m_view->shadow();
  m_view->setShadowView(other);
  EXPECT_EQ(old->superview(), nullptr);
  m_view->removeFromSuperview();
  m_view->setShadowFrame();
  EXPECT_EQ(m_view->shadow()->frame(), tk::Rect(2, 0, 0, 0));
}

TEST_F(CircularViewTest, HidingOrTurningTheViewDoesTheSameToItsShadow) {
  m_view->setShadowView(m_host);
  m_view->setHidden(true);
  EXPECT_TRUE(m_view->shadow()->isHidden());
  m_view->setShadowView(m_host);  // a shadow made while hidden starts hidden
  EXPECT_TRUE(m_view->shadow()->isHidden());
  m_view->setHidden(false);
  EXPECT_FALSE(m_view->shadow()->isHidden());
  const auto turn = tk::AffineTransform::makeScale(1.2, 1.2);
  m_view->setTransform(turn);
  EXPECT_EQ(m_view->shadow()->transform(), turn);
}

TEST_F(CircularViewTest, DrawsADimmedRoundCircleWithItsCaptionBelow) {
  m_view->setButtonColor(tk::Color::red());
  m_view->setButtonAlpha(1.0);
  m_view->setImage(square(), "Prints");
  m_view->setTextColor(tk::Color::black());
  m_view->setShadowView(m_host);
  const QImage image = m_window->renderToImage();
  controls_testing::keepPicture(image, "CircularView");
  // Red under a black veil at 0.15 (217 = 255 × 0.85), the white image in the middle, round corners.
  EXPECT_TRUE(colorNear(pixelAt(image, 90, 32), QColor(217, 0, 0), 6));
  EXPECT_TRUE(colorNear(pixelAt(image, 90, 60), QColor(255, 255, 255), 6));
  EXPECT_TRUE(colorNear(pixelAt(image, 62, 32), QColor(255, 255, 255), 30));
  // The caption under the circle has dark text.
  const QImage caption = image.copy(60, 90, 60, 28);
  EXPECT_GT(controls_testing::countPixels(caption, [](const QColor& c) { return c.lightness() < 100; }), 10);
}

}  // namespace
