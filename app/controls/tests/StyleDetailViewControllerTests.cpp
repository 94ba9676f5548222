#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "app/controls/StyleDetailViewController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

void expectNear(const tk::Point& actual, const tk::Point& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(StyleDetailGeometryTest, TheSwitchTheTurningPointAndTheArcsPoses) {
  const tk::Size root(200, 140);
  const tk::Point centre = StyleDetailGeometry::buttonCenter(root);
  EXPECT_EQ(centre, tk::Point(100, 118));
  expectNear(StyleDetailGeometry::anchorPoint(centre, root), tk::Point(0.5, 118.0 / 140.0));
  EXPECT_EQ(StyleDetailGeometry::anchorPoint(centre, tk::Size()), tk::Point(0.5, 0.5));
  EXPECT_EQ(StyleDetailGeometry::arcFrame(root, 118, 140), tk::Rect(0, -22, 200, 140));
  // Folded: a tenth of the size, then 100 points down.
  const tk::AffineTransform hidden = StyleDetailGeometry::hiddenTransform();
  expectNear(hidden.apply(tk::Point(0, 0)), tk::Point(0, 100));
  expectNear(hidden.apply(tk::Point(50, -30)), tk::Point(5, 97));
}

TEST(StyleDetailGeometryTest, TheLevelsRunOverTheTopFromLeftToRight) {
  auto arc = StyleDetailView::make(tk::Rect(0, 0, 200, 140));
  arc->layoutIfNeeded();
  const tk::Point first = arc->buttonForLevel(0)->center();
  const tk::Point middle = arc->buttonForLevel(2)->center();
  const tk::Point last = arc->buttonForLevel(4)->center();
  EXPECT_NEAR(last.y, first.y, 1e-9);
  EXPECT_LT(first.x, middle.x);
  EXPECT_NEAR(middle.x, 100.0, 1e-9);
  EXPECT_LT(middle.y, first.y);
  EXPECT_NEAR(first.x + last.x, 200.0, 1e-9);
  // Every button lies within the arc's height; on a view this narrow the end buttons reach a little
  // past its sides (their centres stay inside).
  for (int level = 0; level < StyleDetailView::kLevelCount; ++level) {
    const tk::Point p = arc->buttonForLevel(level)->center();
    EXPECT_GE(p.y - StyleDetailView::kButtonSide / 2.0, 0.0);
    EXPECT_LE(p.y + StyleDetailView::kButtonSide / 2.0, 140.0);
    EXPECT_GE(p.x, 0.0);
    EXPECT_LE(p.x, 200.0);
  }
}

class StyleDetailViewControllerTest : public tk::testing::ToolkitTest {
protected:
  static constexpr double kLeft = 150.0;
  static constexpr double kTop = 150.0;

  void SetUp() override {
    ToolkitTest::SetUp();
    AppConstants::setDetailLevel(3);
    m_window = tk::Window::make(tk::Rect(0, 0, 500, 400));
    m_window->setBackgroundColor(tk::Color::rgb(0.55, 0.6, 0.65));
    m_window->makeKeyAndVisible();
    m_chooser = StyleDetailViewController::make();
    m_chooser->view()->setFrame(tk::Rect(kLeft, kTop, 200, 140));
    m_window->addSubview(m_chooser->view());
    m_window->layoutIfNeeded();
    m_chooser->setBlock([this](long level) { m_levels.push_back(level); });
  }
  void TearDown() override {
    m_chooser.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  // Where a point of the chooser's root view is in the window.
  tk::Point inWindow(const tk::View& view, const tk::Point& point) const { return view.convertPoint(point, nullptr); }
  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  tk::Point buttonInWindow() const {
    const auto& button = m_chooser->styleButton();
    return button->convertPoint(tk::Point(22, 22), nullptr);
  }
  tk::Point levelInWindow(long level) const {
    tk::Button* button = m_chooser->styleDetailView()->buttonForLevel(level);
    return button->convertPoint(button->bounds().center(), nullptr);
  }
  // A press on the switch toggles it a moment after it starts.
  void press(const tk::Point& point) {
    click(point);
    advance(StyleDetailButtonView::kPressDelay);
  }
  void switchOn() {
    press(buttonInWindow());
    advance(0.25);
  }

  tk::WindowPtr m_window;
  StyleDetailViewControllerPtr m_chooser;
  std::vector<long> m_levels;
};

TEST_F(StyleDetailViewControllerTest, TheSwitchSitsAboveTheBottomMiddleAndNoArcExistsYet) {
  EXPECT_TRUE(dynamic_cast<StyleDetailViewBackgroundView*>(m_chooser->view().get()));
  EXPECT_EQ(m_chooser->containerView()->bounds(), tk::Rect(0, 0, 200, 140));
  EXPECT_EQ(m_chooser->styleButton()->frame(), tk::Rect(78, 96, 44, 44));
  expectNear(buttonInWindow(), tk::Point(kLeft + 100, kTop + 118));
  // The container keeps its place when its turning point moves to the switch.
  EXPECT_EQ(m_chooser->containerView()->frame(), tk::Rect(0, 0, 200, 140));
  EXPECT_FALSE(m_chooser->styleDetailView());
  EXPECT_FALSE(m_chooser->styleButton()->isShowing());
  m_chooser->setDetailViewLevel(1, true);  // nothing to move yet
  EXPECT_FALSE(m_chooser->styleDetailView());
}

TEST_F(StyleDetailViewControllerTest, SwitchingOnUnfoldsTheArcAtTheCurrentLevelWhileTheSwitchIgnoresTouches) {
  press(buttonInWindow());
  const auto arc = m_chooser->styleDetailView();
  ASSERT_TRUE(arc);
  EXPECT_TRUE(m_chooser->styleButton()->isShowing());
  EXPECT_EQ(arc->frame(), tk::Rect(0, -22, 200, 140));
  EXPECT_EQ(arc->superview(), m_chooser->containerView().get());
  // Below the switch.
  EXPECT_EQ(m_chooser->containerView()->subviews().back(), m_chooser->styleButton());
  EXPECT_EQ(arc->selectedLevel(), 3);
  EXPECT_TRUE(m_levels.empty());
  EXPECT_FALSE(m_chooser->styleButton()->isUserInteractionEnabled());
  EXPECT_DOUBLE_EQ(arc->alpha(), 1.0);
  EXPECT_TRUE(arc->transform().isIdentity());
  // A touch on the switch while it unfolds does nothing.
  press(buttonInWindow());
  EXPECT_TRUE(m_chooser->styleButton()->isShowing());
  advance(0.25);
  EXPECT_TRUE(m_chooser->styleButton()->isUserInteractionEnabled());

  // Switching off folds it; it stays, with its selection, for the next time.
  press(buttonInWindow());
  EXPECT_FALSE(m_chooser->styleButton()->isShowing());
  EXPECT_EQ(arc->transform(), StyleDetailGeometry::hiddenTransform());
  EXPECT_FALSE(m_chooser->styleButton()->isUserInteractionEnabled());
  advance(0.25);
  EXPECT_DOUBLE_EQ(arc->alpha(), 0.0);
  EXPECT_TRUE(m_chooser->styleButton()->isUserInteractionEnabled());
  arc->setSelected(1, false, false);
  switchOn();
  EXPECT_EQ(m_chooser->styleDetailView(), arc);
  EXPECT_EQ(arc->selectedLevel(), 1);
}

TEST_F(StyleDetailViewControllerTest, TappingALevelTellsTheBlock) {
  switchOn();
  click(levelInWindow(0));
  EXPECT_EQ(m_levels, (std::vector<long>{0}));
  EXPECT_EQ(m_chooser->styleDetailView()->selectedLevel(), 0);
  // In code the level moves without telling.
  m_chooser->setDetailViewLevel(4, true);
  EXPECT_EQ(m_chooser->styleDetailView()->selectedLevel(), 4);
  EXPECT_EQ(m_levels, (std::vector<long>{0}));
}

TEST_F(StyleDetailViewControllerTest, ADragFromTheSwitchAlongTheArcPicksTheLastLevelAndSwitchesOff) {
  // The press unfolds the arc; the finger then slides up onto it.
  const tk::Point start = buttonInWindow();
  m_window->sendTouch(tk::TouchPhase::Began, start);
  advance(StyleDetailButtonView::kPressDelay + 0.01);
  ASSERT_TRUE(m_chooser->styleDetailView());
  EXPECT_TRUE(m_chooser->styleButton()->isShowing());
  const tk::Point four = levelInWindow(4);
  const tk::Point one = levelInWindow(1);
  // Up past the switch's top the drag begins at the selected level; then the nearest level follows the
  // finger.
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(start.x, start.y - 10));
  EXPECT_EQ(m_chooser->styleDetailView()->dragLevel(), -1) << "still on the switch";
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(start.x, start.y - 30));
  EXPECT_EQ(m_chooser->styleDetailView()->dragLevel(), 3);
  advance(0.02);
  m_window->sendTouch(tk::TouchPhase::Moved, levelInWindow(2));
  EXPECT_EQ(m_chooser->styleDetailView()->dragLevel(), 2);
  advance(0.02);
  m_window->sendTouch(tk::TouchPhase::Moved, four);
  EXPECT_EQ(m_chooser->styleDetailView()->dragLevel(), 4);
  advance(0.02);
  m_window->sendTouch(tk::TouchPhase::Moved, one);
  EXPECT_EQ(m_chooser->styleDetailView()->dragLevel(), 1);
  EXPECT_TRUE(m_levels.empty());
  advance(0.02);
  m_window->sendTouch(tk::TouchPhase::Ended, one);
  EXPECT_EQ(m_levels, (std::vector<long>{1}));
  EXPECT_EQ(m_chooser->styleDetailView()->dragLevel(), -1);
  EXPECT_FALSE(m_chooser->styleButton()->isShowing());
  advance(0.25);
  EXPECT_DOUBLE_EQ(m_chooser->styleDetailView()->alpha(), 0.0);
}

TEST_F(StyleDetailViewControllerTest, TurningTheChooserKeepsTheSwitchInPlaceAndUpright) {
  switchOn();
  const tk::Point centre = buttonInWindow();
  const tk::Point levelBefore = levelInWindow(4);
  const double angle = 5.0 * std::numbers::pi / 4.0;
  m_chooser->setDetailViewAngle(angle);
  m_window->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(m_chooser->detailViewAngle(), angle);
  expectNear(buttonInWindow(), centre);
  EXPECT_DOUBLE_EQ(m_chooser->styleButton()->rotationAngle(), -angle);
  // The switch's content turns back: its own x axis points along the window's.
  const tk::Point right = m_chooser->styleButton()->iconContainerView()->convertPoint(tk::Point(32, 22), nullptr);
  expectNear(right, tk::Point(centre.x + 10, centre.y), 1e-6);
  // The arc turns about the switch's centre.
  const tk::Point offset(levelBefore.x - centre.x, levelBefore.y - centre.y);
  const tk::Point turned = tk::AffineTransform::makeRotation(angle).apply(offset);
  expectNear(levelInWindow(4), tk::Point(centre.x + turned.x, centre.y + turned.y), 1e-6);
}

TEST_F(StyleDetailViewControllerTest, TouchesWithinTheTurnedContainerReachItOutsideTheRootsBounds) {
  m_chooser->setDetailViewAngle(std::numbers::pi);
  m_window->layoutIfNeeded();
  switchOn();
  // Upside down, the arc hangs below the switch, beyond the root's bottom edge.
  const tk::Point level = levelInWindow(2);
  EXPECT_GT(level.y, kTop + 140.0);
  click(level);
  EXPECT_EQ(m_levels, (std::vector<long>{2}));
  // Outside the container the root answers as any view.
  EXPECT_EQ(m_chooser->view()->hitTest(tk::Point(-40, -40), nullptr), nullptr);
}

TEST_F(StyleDetailViewControllerTest, TheSelectionColourFollowsTheColourAnalysis) {
  switchOn();
  const auto arc = m_chooser->styleDetailView();
  EXPECT_EQ(arc->selectionColor(), AppAppearance::defaultHighlightColor());
  arc->setSelectionColor(tk::Color::red());
  tk::NotificationCenter::defaultCenter().post(AppAppearance::kColorAnalysisChangedNotification);
  EXPECT_EQ(arc->selectionColor(), AppAppearance::defaultHighlightColor());
  // A chooser that went stops listening, and its views, still in the window, call nothing.
  m_chooser.reset();
  tk::NotificationCenter::defaultCenter().post(AppAppearance::kColorAnalysisChangedNotification);
  tk::View* root = m_window->subviews().back().get();
  const tk::Point centre = root->convertPoint(tk::Point(100, 118), nullptr);
  click(centre);
  advance(0.25);
  EXPECT_TRUE(m_levels.empty());
}

TEST_F(StyleDetailViewControllerTest, DrawsTheSwitchAndTheUnfoldedArc) {
  const QImage folded = m_window->renderToImage();
  const tk::Point centre = buttonInWindow();
  EXPECT_TRUE(colorNear(pixelAt(folded, centre.x - 15, centre.y + 8), QColor(0x27, 0x2b, 0x30), 6));
  switchOn();
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/StyleDetailViewController.png");
  // The band is drawn through every level's button, beside the selection dot.
  for (long level = 0; level < StyleDetailView::kLevelCount; ++level) {
    const tk::Point p = levelInWindow(level);
    EXPECT_TRUE(colorNear(pixelAt(image, p.x, p.y + 15), QColor(39, 43, 48), 8)) << level;
  }
  // The folded arc left nothing there before.
  const tk::Point top = levelInWindow(2);
  EXPECT_FALSE(colorNear(pixelAt(folded, top.x, top.y + 15), QColor(39, 43, 48), 8));
}

}  // namespace
