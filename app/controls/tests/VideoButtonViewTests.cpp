#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "app/controls/VideoButtonView.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Window.h"

namespace video_button_view_testing {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class VideoButtonViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    m_window = tk::Window::make(tk::Rect(0, 0, 300, 200));
    m_window->setBackgroundColor(tk::Color::rgb(0.55, 0.6, 0.65));
    m_window->makeKeyAndVisible();
  }
  void TearDown() override {
    m_window.reset();
    ToolkitTest::TearDown();
  }
  VideoButtonViewPtr Place(const tk::Rect& frame) {
    auto view = VideoButtonView::make(frame);
    view->setBlock([this] { ++m_taps; });
    m_window->addSubview(view);
    m_window->layoutIfNeeded();
    return view;
  }

  tk::WindowPtr m_window;
  int m_taps = 0;
};

TEST_F(VideoButtonViewTest, BuildsTheBackingUnderThePlayImageBothCentred) {
  const auto view = Place(tk::Rect(50, 20, 120, 90));
  ASSERT_EQ(view->subviews().size(), 2u);
  EXPECT_EQ(view->subviews().front(), view->effectView());
  EXPECT_EQ(view->subviews().back(), view->button());
  EXPECT_EQ(view->effectView()->frame(), tk::Rect(40, 25, 40, 40));
  EXPECT_EQ(view->button()->frame(), tk::Rect(25, 10, 70, 70));
  EXPECT_EQ(view->effectView()->backgroundColor(), VideoButtonView::defaultEffectViewColor());
  EXPECT_EQ(VideoButtonView::defaultEffectViewColor(), tk::Color::white(0.2, 0.3));
  EXPECT_EQ(VideoButtonView::defaultPressedEffectViewColor(), tk::Color::white(0.0, 0.4));
  ASSERT_TRUE(view->button()->imageForState(tk::ControlState::Normal));
  EXPECT_FALSE(view->button()->adjustsImageWhenHighlighted());
  EXPECT_EQ(view->backgroundColor(), tk::Color::clear());
  // A new size centres them again.
  view->setFrame(tk::Rect(0, 0, 200, 100));
  view->layoutIfNeeded();
  EXPECT_EQ(view->button()->center(), tk::Point(100, 50));
  EXPECT_EQ(view->effectView()->center(), tk::Point(100, 50));
}

TEST_F(VideoButtonViewTest, TheClassOperationsMakeA70PointButton) {
  const auto plain = VideoButtonView::videoButton();
  EXPECT_EQ(plain->frame(), tk::Rect(0, 0, 70, 70));
  EXPECT_TRUE(plain->button()->transform().isIdentity());
  const auto half = VideoButtonView::videoButtonWithScale(0.5);
  EXPECT_EQ(half->frame(), tk::Rect(0, 0, 70, 70));
  EXPECT_EQ(half->button()->transform(), tk::AffineTransform::makeScale(0.5, 0.5));
  EXPECT_EQ(half->effectView()->transform(), tk::AffineTransform::makeScale(0.5, 0.5));
  EXPECT_TRUE(half->transform().isIdentity());
}

TEST_F(VideoButtonViewTest, HalfScaleShrinksTheBackingAndTheImageAboutTheirCentres) {
  const auto view = Place(tk::Rect(0, 0, 120, 120));
  view->setButtonScale(0.5);
  EXPECT_EQ(view->button()->frame(), tk::Rect(42.5, 42.5, 35, 35));
  EXPECT_EQ(view->effectView()->frame(), tk::Rect(50, 50, 20, 20));
  // Touches follow the smaller image.
  EXPECT_TRUE(view->pointInside(tk::Point(60, 44), nullptr));
  EXPECT_FALSE(view->pointInside(tk::Point(60, 40), nullptr));
}

TEST_F(VideoButtonViewTest, ATapRunsTheBlockAndLeavesTheNormalColour) {
  const auto view = Place(tk::Rect(0, 0, 300, 200));
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(150, 100));
  EXPECT_EQ(view->effectView()->backgroundColor(), VideoButtonView::defaultPressedEffectViewColor());
  EXPECT_EQ(m_taps, 0);
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(150, 100));
  EXPECT_EQ(m_taps, 1);
  EXPECT_EQ(view->effectView()->backgroundColor(), VideoButtonView::defaultEffectViewColor());
}

TEST_F(VideoButtonViewTest, ATapDraggedOutAndReleasedOutsideRunsNothing) {
  const auto view = Place(tk::Rect(0, 0, 300, 200));
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(150, 100));
  // The toolkit's touch area reaches a little past the control: go well outside.
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(290, 190));
  EXPECT_EQ(view->effectView()->backgroundColor(), VideoButtonView::defaultEffectViewColor());
  // Dragging back in presses it again.
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(152, 100));
  EXPECT_EQ(view->effectView()->backgroundColor(), VideoButtonView::defaultPressedEffectViewColor());
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(290, 190));
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(290, 190));
  EXPECT_EQ(m_taps, 0);
  EXPECT_EQ(view->effectView()->backgroundColor(), VideoButtonView::defaultEffectViewColor());
}

TEST_F(VideoButtonViewTest, ASmallButtonTakesTouchesOverItsWholePlayImage) {
  const auto view = Place(tk::Rect(140, 90, 20, 20));
  // Its image reaches 25 points past every side of it.
  EXPECT_TRUE(view->pointInside(tk::Point(-24, -24), nullptr));
  EXPECT_TRUE(view->pointInside(tk::Point(44, 10), nullptr));
  EXPECT_FALSE(view->pointInside(tk::Point(46, 10), nullptr));
  m_window->sendTouch(tk::TouchPhase::Began, tk::Point(120, 75));
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(120, 75));
  EXPECT_EQ(m_taps, 1);
  // Beyond the image the window answers.
  EXPECT_NE(m_window->hitTest(tk::Point(100, 60), nullptr), view->button().get());
}

TEST_F(VideoButtonViewTest, AnInvisibleBackingAndAHiddenImageTakeNoTouches) {
  const auto view = Place(tk::Rect(0, 0, 120, 120));
  view->effectView()->setAlpha(0.0);
  view->button()->setHidden(true);
  for (const tk::Point& p : {tk::Point(60, 60), tk::Point(0, 0), tk::Point(30, 60), tk::Point(200, 200)})
    EXPECT_FALSE(view->pointInside(p, nullptr));
  // The backing alone, when visible, answers over its 40 points.
  view->effectView()->setAlpha(1.0);
  EXPECT_TRUE(view->pointInside(tk::Point(60, 60), nullptr));
  EXPECT_FALSE(view->pointInside(tk::Point(30, 60), nullptr));
}

TEST_F(VideoButtonViewTest, DrawsTheBackingAndTheTriangle) {
  const auto view = Place(tk::Rect(100, 50, 100, 100));
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/VideoButtonView.png");
  // The triangle is white; beside it the backing is lighter than the window; outside it the window shows.
  EXPECT_TRUE(colorNear(pixelAt(image, 152, 100), QColor(255, 255, 255), 10));
  const QColor backing = pixelAt(image, 150, 84);
  const QColor window = pixelAt(image, 150, 60);
  EXPECT_TRUE(colorNear(window, QColor::fromRgbF(0.55f, 0.6f, 0.65f), 4));
  EXPECT_FALSE(colorNear(backing, window, 6));
  // Pressed, the backing is darker.
  view->cameraButtonTouchDown();
  const QColor pressed = pixelAt(m_window->renderToImage(), 150, 84);
  EXPECT_LT(pressed.lightness() + 20, backing.lightness());
}

}  // namespace
}  // namespace video_button_view_testing
