#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "app/controls/StyleDetailButtonView.h"
#include "app/utilities/DebounceUtility.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Window.h"

namespace style_detail_button_testing {
namespace {

void expectTransformNear(const tk::AffineTransform& actual, const tk::AffineTransform& expected) {
  EXPECT_NEAR(actual.a, expected.a, 1e-9);
  EXPECT_NEAR(actual.b, expected.b, 1e-9);
  EXPECT_NEAR(actual.c, expected.c, 1e-9);
  EXPECT_NEAR(actual.d, expected.d, 1e-9);
  EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
  EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
}

tk::AffineTransform crossArm(double angle) {
  return tk::AffineTransform::makeRotation(angle).scaled(0.9, 0.9);
}

class StyleDetailButtonViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    DebounceUtility::resetForTesting();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    m_window = tk::Window::make(tk::Rect(0, 0, 300, 300));
    m_window->makeKeyAndVisible();
    m_switch = StyleDetailButtonView::make(tk::Rect(100, 150, 44, 44));
    m_window->addSubview(m_switch);
    m_window->layoutIfNeeded();
    m_switch->setBlock([this](bool showing, bool animated) { m_told.emplace_back(showing, animated); });
    m_switch->setPanDidBeginBlock([this](const tk::Point& p) { m_began.push_back(p); });
    m_switch->setPanChangedBlock([this](const tk::Point& p) { m_changed.push_back(p); });
    m_switch->setPanDidFinishBlock([this](const tk::Point& p) { m_finished.push_back(p); });
  }
  void TearDown() override {
    m_switch.reset();
    m_window.reset();
    DebounceUtility::resetForTesting();
    ToolkitTest::TearDown();
  }

  // A point of the switch in the window.
  tk::Point at(double x, double y) const { return m_switch->convertPoint(tk::Point(x, y), nullptr); }

  tk::WindowPtr m_window;
  StyleDetailButtonViewPtr m_switch;
  std::vector<std::pair<bool, bool>> m_told;
  std::vector<tk::Point> m_began;
  std::vector<tk::Point> m_changed;
  std::vector<tk::Point> m_finished;
};

TEST_F(StyleDetailButtonViewTest, ADiscInABouncingContainerUnderTheDetailMarkAndAHiddenBar) {
  EXPECT_FALSE(m_switch->isShowing());
  EXPECT_FALSE(m_switch->isPanning());
  EXPECT_FALSE(m_switch->clipsToBounds());
  EXPECT_EQ(m_switch->buttonContainerView()->superview(), m_switch.get());
  EXPECT_EQ(m_switch->buttonContainerView()->frame(), tk::Rect(0, 0, 44, 44));
  EXPECT_FALSE(m_switch->buttonContainerView()->clipsToBounds());
  EXPECT_EQ(m_switch->button()->superview(), m_switch->buttonContainerView().get());
  EXPECT_EQ(m_switch->button()->frame(), tk::Rect(0, 0, 44, 44));
  EXPECT_DOUBLE_EQ(m_switch->button()->layer().cornerRadius(), 22.0);
  EXPECT_EQ(m_switch->color(), tk::Color::gray());
  m_switch->setColor(tk::Color::rgb(39 / 255.0, 43 / 255.0, 48 / 255.0));
  EXPECT_EQ(m_switch->button()->backgroundColor(), tk::Color::rgb(39 / 255.0, 43 / 255.0, 48 / 255.0));

  // The icons: the disc's first subview holds them, each 8 points larger than the disc all round.
  ASSERT_FALSE(m_switch->button()->subviews().empty());
  EXPECT_EQ(m_switch->button()->subviews().front(), m_switch->iconContainerView());
  EXPECT_EQ(m_switch->iconContainerView()->frame(), tk::Rect(0, 0, 44, 44));
  EXPECT_EQ(m_switch->firstIconView()->frame(), tk::Rect(-8, -8, 60, 60));
  EXPECT_EQ(m_switch->secondIconView()->frame(), tk::Rect(-8, -8, 60, 60));
  EXPECT_EQ(m_switch->firstIconView()->contentMode(), tk::ContentMode::ScaleAspectFit);
  EXPECT_EQ(m_switch->firstIconView()->image(), StyleDetailButtonView::detailImage());
  EXPECT_EQ(m_switch->secondIconView()->image(), StyleDetailButtonView::detailDismissImage());
  EXPECT_DOUBLE_EQ(m_switch->firstIconView()->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_switch->secondIconView()->alpha(), 0.0);
  ASSERT_TRUE(StyleDetailButtonView::detailImage());
  EXPECT_EQ(StyleDetailButtonView::detailImage()->size(), tk::Size(60, 60));
}

TEST_F(StyleDetailButtonViewTest, SettingTheStateTellsTheBlockAndLeavesTheIcons) {
  m_switch->setShowing(true);
  m_switch->setShowing(false, false);
  EXPECT_EQ(m_told, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
  EXPECT_FALSE(m_switch->isShowing());
  EXPECT_EQ(m_switch->firstIconView()->image(), StyleDetailButtonView::detailImage());
  EXPECT_TRUE(m_switch->buttonContainerView()->transform().isIdentity());
}

TEST_F(StyleDetailButtonViewTest, TogglingBouncesTheDiscAndTurnsTheMarkIntoACrossAndBack) {
  int completions = 0;
  m_switch->toggleShowing(true, [&](bool finished) {
    EXPECT_TRUE(finished);
    ++completions;
  });
  EXPECT_TRUE(m_switch->isShowing());
  EXPECT_EQ(m_told, (std::vector<std::pair<bool, bool>>{{true, true}}));
  // The container springs back from 0.8 to its natural size; the icons take their end state at once.
  EXPECT_TRUE(m_switch->buttonContainerView()->transform().isIdentity());
  EXPECT_EQ(m_switch->firstIconView()->image(), StyleDetailButtonView::detailDismissImage());
  expectTransformNear(m_switch->firstIconView()->transform(), crossArm(std::numbers::pi / 4.0));
  expectTransformNear(m_switch->secondIconView()->transform(), crossArm(-std::numbers::pi / 4.0));
  EXPECT_DOUBLE_EQ(m_switch->secondIconView()->alpha(), 1.0);
  EXPECT_EQ(completions, 0);
  advance(0.31);
  EXPECT_EQ(completions, 1) << "the completion runs when the icons have settled";

  m_switch->toggleShowing();
  EXPECT_FALSE(m_switch->isShowing());
  EXPECT_EQ(m_told.back(), std::make_pair(false, true));
  EXPECT_EQ(m_switch->firstIconView()->image(), StyleDetailButtonView::detailImage());
  EXPECT_TRUE(m_switch->firstIconView()->transform().isIdentity());
  EXPECT_TRUE(m_switch->secondIconView()->transform().isIdentity());
  EXPECT_DOUBLE_EQ(m_switch->secondIconView()->alpha(), 0.0);
  advance(0.7);
  EXPECT_EQ(completions, 1);
}

TEST_F(StyleDetailButtonViewTest, ThePressBounceStartsAtEightTenths) {
  m_switch->toggleShowing();
  // Early in the spring the container shown is still smaller than the disc's own size.
  advance(0.01);
  const double shown = m_switch->buttonContainerView()->layer().presentation().transform.m11;
  EXPECT_LT(shown, 1.0);
  EXPECT_GE(shown, 0.8 - 1e-9);
  advance(0.6);
  EXPECT_DOUBLE_EQ(m_switch->buttonContainerView()->layer().presentation().transform.m11, 1.0);
}

TEST_F(StyleDetailButtonViewTest, APressTogglesATenthOfASecondAfterItStartsAndOnlyOnce) {
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 22));
  EXPECT_FALSE(m_switch->isShowing()) << "not at once";
  // The same press reported again within the delay changes nothing.
  m_switch->button()->sendActionsForControlEvents(tk::ControlEvents::TouchDown);
  advance(0.05);
  m_switch->button()->sendActionsForControlEvents(tk::ControlEvents::TouchDown);
  EXPECT_FALSE(m_switch->isShowing());
  advance(0.051);
  EXPECT_TRUE(m_switch->isShowing());
  m_window->sendTouch(tk::TouchPhase::Ended, at(22, 22));
  advance(0.2);
  EXPECT_TRUE(m_switch->isShowing()) << "the release of a tap does nothing";
  EXPECT_EQ(m_told, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_TRUE(m_began.empty());
  EXPECT_TRUE(m_finished.empty());

  // The next press switches off.
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 22));
  m_window->sendTouch(tk::TouchPhase::Ended, at(22, 22));
  advance(0.11);
  EXPECT_FALSE(m_switch->isShowing());
  EXPECT_EQ(m_told.size(), 2u);
}

TEST_F(StyleDetailButtonViewTest, ASwitchThatTakesNoTouchesOrIsGoneIsNotToggled) {
  m_switch->setUserInteractionEnabled(false);
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 22));
  m_window->sendTouch(tk::TouchPhase::Ended, at(22, 22));
  advance(0.2);
  EXPECT_FALSE(m_switch->isShowing());
  m_switch->setUserInteractionEnabled(true);
  m_switch->setHidden(true);
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 22));
  m_window->sendTouch(tk::TouchPhase::Ended, at(22, 22));
  advance(0.2);
  EXPECT_FALSE(m_switch->isShowing());
  EXPECT_TRUE(m_told.empty());

  // A press pending when the switch goes runs nothing.
  m_switch->setHidden(false);
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 22));
  m_window->sendTouch(tk::TouchPhase::Ended, at(22, 22));
  m_switch->removeFromSuperview();
  m_switch.reset();
  advance(0.2);
  EXPECT_TRUE(m_told.empty());
}

TEST_F(StyleDetailButtonViewTest, ADragPastTheTopEdgeIsAPanThatEndsWithTheOrigin) {
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 30));
  advance(0.11);  // the press has switched on
  EXPECT_TRUE(m_switch->isShowing());
  // Below the top edge, and on it, nothing happens.
  m_window->sendTouch(tk::TouchPhase::Moved, at(22, 10));
  m_window->sendTouch(tk::TouchPhase::Moved, at(40, 0));
  EXPECT_FALSE(m_switch->isPanning());
  EXPECT_TRUE(m_began.empty());
  // Above it the pan begins; every later point, wherever it is, follows.
  m_window->sendTouch(tk::TouchPhase::Moved, at(20, -5));
  EXPECT_TRUE(m_switch->isPanning());
  ASSERT_EQ(m_began.size(), 1u);
  EXPECT_NEAR(m_began[0].x, 20.0, 1e-9);
  EXPECT_NEAR(m_began[0].y, -5.0, 1e-9);
  EXPECT_TRUE(m_changed.empty());
  m_window->sendTouch(tk::TouchPhase::Moved, at(-60, -80));
  m_window->sendTouch(tk::TouchPhase::Moved, at(30, 20));
  ASSERT_EQ(m_changed.size(), 2u);
  EXPECT_NEAR(m_changed[0].x, -60.0, 1e-9);
  EXPECT_NEAR(m_changed[0].y, -80.0, 1e-9);
  EXPECT_NEAR(m_changed[1].y, 20.0, 1e-9);
  m_window->sendTouch(tk::TouchPhase::Ended, at(30, 20));
  ASSERT_EQ(m_finished.size(), 1u);
  EXPECT_EQ(m_finished[0], tk::Point(0, 0));
  EXPECT_FALSE(m_switch->isPanning());
  // The drag itself toggles nothing; only its press did.
  EXPECT_EQ(m_told.size(), 1u);
}

TEST_F(StyleDetailButtonViewTest, ADragThatStaysBelowTheTopEdgeEndsWithoutAPan) {
  m_window->sendTouch(tk::TouchPhase::Began, at(22, 22));
  m_window->sendTouch(tk::TouchPhase::Moved, at(80, 40));
  m_window->sendTouch(tk::TouchPhase::Ended, at(80, 40));
  EXPECT_TRUE(m_began.empty());
  EXPECT_TRUE(m_finished.empty());
  m_switch->buttonTouchedUp();
  EXPECT_TRUE(m_finished.empty());
}

TEST_F(StyleDetailButtonViewTest, TheRotationTurnsTheIconsNotTheDisc) {
  m_switch->setRotationAngle(-std::numbers::pi / 2.0);
  EXPECT_DOUBLE_EQ(m_switch->rotationAngle(), -std::numbers::pi / 2.0);
  expectTransformNear(m_switch->iconContainerView()->transform(),
                      tk::AffineTransform::makeRotation(-std::numbers::pi / 2.0));
  EXPECT_TRUE(m_switch->button()->transform().isIdentity());
  // The icons' right is the window's up.
  const tk::Point right = m_switch->iconContainerView()->convertPoint(tk::Point(32, 22), nullptr);
  EXPECT_NEAR(right.x, 122.0, 1e-6);
  EXPECT_NEAR(right.y, 162.0, 1e-6);
}

TEST_F(StyleDetailButtonViewTest, TheMarkIsDrawnOnTheDiscAndTheCrossWhileShowing) {
  m_switch->setColor(tk::Color::rgb(39 / 255.0, 43 / 255.0, 48 / 255.0));
  m_window->setBackgroundColor(tk::Color::rgb(0.5, 0.5, 0.5));
  const QImage hidden = m_window->renderToImage();
  // The mark runs above the disc's centre and leaves the centre free.
  const auto brightAround = [](const QImage& image, double x, double y) {
    int bright = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (tk::testing::pixelAt(image, x + dx, y + dy).lightness() > 200) ++bright;
    return bright;
  };
  EXPECT_EQ(brightAround(hidden, 122, 174), 0) << "the mark leaves the centre free";
  m_switch->toggleShowing();
  advance(0.7);
  const QImage showing = m_window->renderToImage();
  EXPECT_GT(brightAround(showing, 122, 174), 0) << "the cross crosses at the centre";
  // Its arms run along the diagonals, not along the axes.
  EXPECT_GT(brightAround(showing, 118, 168), 0);
  EXPECT_EQ(brightAround(showing, 114, 172), 0);
}

}  // namespace
}  // namespace style_detail_button_testing
