#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/controls/StyleDetailView.h"
#include "app/utilities/AppearanceUtility.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace style_detail_view_testing {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

void expectRotation(const tk::AffineTransform& transform, double angle) {
  const tk::AffineTransform expected = tk::AffineTransform::makeRotation(angle);
  EXPECT_NEAR(transform.a, expected.a, 1e-9);
  EXPECT_NEAR(transform.b, expected.b, 1e-9);
  EXPECT_NEAR(transform.c, expected.c, 1e-9);
  EXPECT_NEAR(transform.d, expected.d, 1e-9);
}

double distance(const tk::Point& p, const tk::Point& q) { return std::hypot(p.x - q.x, p.y - q.y); }

class StyleDetailViewTest : public tk::testing::ToolkitTest {
protected:
  static constexpr double kWidth = 320.0;
  static constexpr double kHeight = 240.0;

  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 400, 300));
    m_window->setBackgroundColor(tk::Color::rgb(0.55, 0.6, 0.65));
    m_window->makeKeyAndVisible();
    m_arc = StyleDetailView::make(tk::Rect(40, 30, kWidth, kHeight));
    m_window->addSubview(m_arc);
    m_window->layoutIfNeeded();
    m_arc->setBlock([this](long level) { m_levels.push_back(level); });
  }
  void TearDown() override {
    m_arc.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  tk::Point circleCentre() const { return m_arc->circularView()->center(); }
  tk::Point levelCentre(long level) const { return m_arc->buttonForLevel(level)->center(); }
  tk::Point inWindow(const tk::Point& point) const { return m_arc->convertPoint(point, nullptr); }
  // Where the dot's centre is, in the arc's coordinates.
  tk::Point dotCentre() const {
    const tk::View& dot = *m_arc->selectionView();
    return dot.convertPoint(dot.bounds().center(), m_arc.get());
  }

  tk::WindowPtr m_window;
  StyleDetailViewPtr m_arc;
  std::vector<long> m_levels;
};

TEST(StyleDetailCircleTest, TheCircleThroughTheCornersAnd56PointsAboveTheMiddle) {
  EXPECT_NEAR(StyleDetailView::circleRadius(320), 256.5714285714, 1e-9);
  EXPECT_DOUBLE_EQ(StyleDetailView::circleRadius(448), 476.0);
  // The three points lie on the circle (before it is raised).
  const double r = StyleDetailView::circleRadius(300);
  const tk::Point c(150, 200 - 56 + r);
  EXPECT_NEAR(distance(c, tk::Point(0, 200)), r, 1e-9);
  EXPECT_NEAR(distance(c, tk::Point(300, 200)), r, 1e-9);
}

TEST_F(StyleDetailViewTest, BuildsFiveButtonsWithShrinkingDotsAndTheSelectionDot) {
  ASSERT_EQ(m_arc->buttonViews().size(), 5u);
  const std::vector<double> sides{13.2, 11, 8.8, 6.6, 4.4};
  for (std::size_t i = 0; i < 5; ++i) {
    const tk::Button& button = *m_arc->buttonViews()[i];
    EXPECT_EQ(button.tag(), static_cast<int>(i) + 1);
    EXPECT_EQ(button.bounds().size, tk::Size(44, 44));
    const tk::View& inner = *m_arc->innerButtonViews()[i];
    EXPECT_EQ(inner.superview(), &button);
    EXPECT_NEAR(inner.bounds().size.width, sides[i], 1e-9);
    EXPECT_EQ(inner.center(), tk::Point(22, 22));
    EXPECT_FALSE(inner.isUserInteractionEnabled());
  }
  EXPECT_EQ(m_arc->selectionView()->bounds().size, tk::Size(26.4, 26.4));
  EXPECT_EQ(m_arc->selectionView()->superview(), m_arc->circularView().get());
  EXPECT_EQ(m_arc->selectionColor(), AppearanceUtility::colorWithHexString("cf7849"));
  EXPECT_FALSE(m_arc->circularView()->isUserInteractionEnabled());
  // The band lowest, then the circle, then the buttons.
  EXPECT_EQ(m_arc->subviews().front(), m_arc->arcView());
  EXPECT_EQ(m_arc->arcView()->frame(), m_arc->bounds());
  // Nothing is selected until the holder says so.
  EXPECT_EQ(m_arc->selectedLevel(), -1);
  EXPECT_EQ(m_arc->selectedButtonView(), nullptr);
}

TEST_F(StyleDetailViewTest, TheCircleIsRaised30PointsAndTheButtonsStand13PointsOutsideIt) {
  const double r = StyleDetailView::circleRadius(kWidth);
  const tk::Rect circle = m_arc->circularView()->frame();
  EXPECT_NEAR(circle.size.width, 2 * r, 1e-9);
  EXPECT_NEAR(circle.minY(), kHeight - 86, 1e-9);
  EXPECT_NEAR(circle.midX(), kWidth / 2, 1e-9);
  const tk::Point c = circleCentre();
  // The circle meets the sides 30 points above the bottom.
  EXPECT_NEAR(distance(c, tk::Point(0, kHeight - 30)), r, 1e-9);
  for (long level = 0; level < 5; ++level) EXPECT_NEAR(distance(c, levelCentre(level)), r + 13, 1e-6) << level;
  // The first and the last button lie on the directions of the ends of a 256-point spread.
  const double top = kHeight - 86 - 13;
  const tk::Point start(kWidth / 2 - 128, top), end(kWidth / 2 + 128, top);
  const auto direction = [&c](const tk::Point& p) { return std::atan2(p.y - c.y, p.x - c.x); };
  EXPECT_NEAR(direction(levelCentre(0)), direction(start), 1e-6);
  EXPECT_NEAR(direction(levelCentre(4)), direction(end), 1e-6);
  // Level 2 at the top, the others symmetric about it.
  EXPECT_NEAR(levelCentre(2).x, kWidth / 2, 1e-6);
  EXPECT_NEAR(levelCentre(2).y, kHeight - 99, 1e-6);
  EXPECT_NEAR(levelCentre(0).x + levelCentre(4).x, kWidth, 1e-6);
  EXPECT_NEAR(levelCentre(1).y, levelCentre(3).y, 1e-6);
  EXPECT_LT(levelCentre(0).x, levelCentre(1).x);
  EXPECT_NEAR(m_arc->angleRange(), direction(end) - direction(start), 1e-6);
}

TEST_F(StyleDetailViewTest, TheSpreadIs256PointsWhateverTheWidth) {
  for (const double width : {200.0, 448.0, 900.0}) {
    auto arc = StyleDetailView::make(tk::Rect(0, 0, width, 200));
    arc->layoutIfNeeded();
    const tk::Point c = arc->circularView()->center();
    const double top = arc->circularView()->frame().minY() - 13;
    const double half = 128.0;
    // The end buttons lie on the lines from the centre through (W/2 ∓ 128, top).
    const tk::Point first = arc->buttonForLevel(0)->center();
    const tk::Point last = arc->buttonForLevel(4)->center();
    // (The angles are taken in single precision.)
    EXPECT_NEAR(std::atan2(first.y - c.y, first.x - c.x), std::atan2(top - c.y, -half), 1e-6) << width;
    EXPECT_NEAR(std::atan2(last.y - c.y, last.x - c.x), std::atan2(top - c.y, half), 1e-6) << width;
  }
}

TEST_F(StyleDetailViewTest, TheBandRunsThroughTheButtons) {
  tk::ShapeLayer* band = m_arc->arcLayer();
  ASSERT_NE(band, nullptr);
  EXPECT_DOUBLE_EQ(band->lineWidth(), 44.0);
  EXPECT_EQ(band->strokeColor(), AppearanceUtility::colorWithHexString("272b30"));
  EXPECT_EQ(band->lineCap(), tk::ShapeLayer::LineCap::Round);
  EXPECT_EQ(band->fillColor(), tk::Color::clear());
  const tk::Point c = circleCentre();
  EXPECT_EQ(band->position(), tk::Point(c.x, c.y - 13));
  // The path's ends lie on the circle of radius r about the layer's origin, a little past the end buttons.
  const double r = StyleDetailView::circleRadius(kWidth);
  const QPainterPath& path = band->path();
  const QPointF first = path.pointAtPercent(0.0), last = path.pointAtPercent(1.0), middle = path.pointAtPercent(0.5);
  // (The painter's arcs are curves that keep within a tenth of a point of the circle.)
  EXPECT_NEAR(std::hypot(first.x(), first.y()), r, 0.1);
  EXPECT_NEAR(std::hypot(last.x(), last.y()), r, 0.1);
  const auto direction = [](double x, double y) { return std::atan2(y, x); };
  const tk::Point firstLevel = levelCentre(0), lastLevel = levelCentre(4);
  EXPECT_LT(direction(first.x(), first.y()), direction(firstLevel.x - c.x, firstLevel.y - c.y));
  EXPECT_GT(direction(last.x(), last.y()), direction(lastLevel.x - c.x, lastLevel.y - c.y));
  // Over the top: the middle of the path is straight above the origin.
  EXPECT_NEAR(middle.x(), 0.0, 0.1);
  EXPECT_NEAR(middle.y(), -r, 0.1);
}

TEST_F(StyleDetailViewTest, TheDotTurnsToTheSelectedLevel) {
  m_arc->setSelected(2, false, false);
  EXPECT_TRUE(m_arc->circularView()->transform().isIdentity());
  // At rest on top of the circle, on the buttons' radius.
  const tk::Point top = dotCentre();
  EXPECT_NEAR(top.x, kWidth / 2, 1e-6);
  EXPECT_NEAR(distance(top, circleCentre()), StyleDetailView::circleRadius(kWidth) + 13.2, 1e-6);
  m_arc->setSelected(0, false, false);
  expectRotation(m_arc->circularView()->transform(), -m_arc->angleRange() / 2);
  m_arc->setSelected(4, false, false);
  expectRotation(m_arc->circularView()->transform(), m_arc->angleRange() / 2);
  // Positive turns clockwise: the dot goes to the right, near the last button.
  EXPECT_GT(dotCentre().x, kWidth / 2);
  EXPECT_LT(distance(dotCentre(), levelCentre(4)), 1.0);
  m_arc->setSelected(1, false, false);
  expectRotation(m_arc->circularView()->transform(), -m_arc->angleRange() / 4);
  EXPECT_TRUE(m_levels.empty());
}

TEST_F(StyleDetailViewTest, SelectingRaisesTheBlockUnlessAskedNotTo) {
  m_arc->setSelected(3);
  EXPECT_EQ(m_levels, (std::vector<long>{3}));
  EXPECT_EQ(m_arc->selectedLevel(), 3);
  EXPECT_EQ(m_arc->selectedButtonView(), m_arc->buttonForLevel(3));
  m_arc->setSelected(1, true);
  EXPECT_EQ(m_levels, (std::vector<long>{3, 1}));
  m_arc->setSelected(0, false, false);
  EXPECT_EQ(m_levels, (std::vector<long>{3, 1}));
  EXPECT_EQ(m_arc->selectedLevel(), 0);
  // No button for level 7: the selection empties, the dot stays and nothing is told.
  const tk::AffineTransform before = m_arc->circularView()->transform();
  m_arc->setSelected(7, false, true);
  EXPECT_EQ(m_arc->selectedLevel(), -1);
  EXPECT_EQ(m_arc->circularView()->transform(), before);
  EXPECT_EQ(m_levels, (std::vector<long>{3, 1}));
}

TEST_F(StyleDetailViewTest, TappingALevelPressesItAndSpringsTheDotThere) {
  m_arc->setSelected(2, false, false);
  const tk::Point level = inWindow(levelCentre(4));
  m_window->sendTouch(tk::TouchPhase::Began, level);
  m_window->sendTouch(tk::TouchPhase::Ended, level);
  EXPECT_EQ(m_levels, (std::vector<long>{4}));
  EXPECT_EQ(m_arc->selectedLevel(), 4);
  // The spring ends at the level with the button at its natural size.
  advance(0.3);
  advance(0.31);
  EXPECT_TRUE(m_arc->buttonForLevel(4)->transform().isIdentity());
  expectRotation(m_arc->circularView()->transform(), m_arc->angleRange() / 2);
}

TEST_F(StyleDetailViewTest, PanningFollowsTheNearestLevelAndSelectsItAtTheEnd) {
  m_arc->setSelected(2, false, false);
  m_arc->panningDidStart();
  EXPECT_EQ(m_arc->panView(), m_arc->buttonForLevel(2));
  const tk::Point near1(levelCentre(1).x + 3, levelCentre(1).y - 40);
  m_arc->panningDidChange(near1);
  EXPECT_EQ(m_arc->dragLevel(), 1);
  advance(0.61);
  expectRotation(m_arc->circularView()->transform(), -m_arc->angleRange() / 4);
  // Not selected yet, nothing told.
  EXPECT_EQ(m_arc->selectedLevel(), 2);
  EXPECT_TRUE(m_levels.empty());
  m_arc->panningDidChange(tk::Point(kWidth, kHeight));
  EXPECT_EQ(m_arc->dragLevel(), 4);
  m_arc->panningDidFinish();
  EXPECT_EQ(m_levels, (std::vector<long>{4}));
  EXPECT_EQ(m_arc->selectedLevel(), 4);
  EXPECT_EQ(m_arc->panView(), nullptr);
  EXPECT_EQ(m_arc->dragLevel(), -1);
}

TEST_F(StyleDetailViewTest, AFingerHalfwayBetweenTwoLevelsKeepsTheEarlierOne) {
  m_arc->setSelected(4, false, false);
  m_arc->panningDidStart();
  const tk::Point a = levelCentre(1), b = levelCentre(2);
  m_arc->panningDidChange(tk::Point((a.x + b.x) / 2, (a.y + b.y) / 2));
  EXPECT_EQ(m_arc->dragLevel(), 1);
  const tk::Point d = levelCentre(3);
  m_arc->panningDidChange(tk::Point((b.x + d.x) / 2, (b.y + d.y) / 2));
  EXPECT_EQ(m_arc->dragLevel(), 2);
  m_arc->panningDidFinish();
  EXPECT_EQ(m_levels, (std::vector<long>{2}));
}

TEST_F(StyleDetailViewTest, ADragOnTheArcItselfPicksALevel) {
  m_arc->setSelected(2, false, false);
  const tk::Point from = inWindow(tk::Point(kWidth / 2, kHeight - 20));
  const tk::Point to = inWindow(levelCentre(0));
  m_window->sendTouch(tk::TouchPhase::Began, from);
  for (int step = 1; step <= 5; ++step) {
    advance(0.02);
    m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(from.x + (to.x - from.x) * step / 5,
                                                         from.y + (to.y - from.y) * step / 5));
  }
  EXPECT_EQ(m_arc->dragLevel(), 0);
  EXPECT_TRUE(m_levels.empty());
  m_window->sendTouch(tk::TouchPhase::Ended, to);
  EXPECT_EQ(m_levels, (std::vector<long>{0}));
  EXPECT_EQ(m_arc->dragLevel(), -1);
}

TEST_F(StyleDetailViewTest, ASecondLayoutOfTheSameSizeMovesNothing) {
  m_arc->setSelected(3, false, false);
  const tk::Rect circle = m_arc->circularView()->frame();
  const tk::Point level = levelCentre(1);
  const tk::AffineTransform turn = m_arc->circularView()->transform();
  m_arc->setNeedsLayout();
  m_arc->layoutIfNeeded();
  EXPECT_EQ(m_arc->circularView()->frame(), circle);
  EXPECT_EQ(levelCentre(1), level);
  EXPECT_EQ(m_arc->circularView()->transform(), turn);
  // A new size lays it out again, with the dot still on the selected level.
  m_arc->setFrame(tk::Rect(0, 0, 448, 300));
  m_arc->layoutIfNeeded();
  EXPECT_NEAR(m_arc->circularView()->bounds().size.width, 2 * 476.0, 1e-9);
  expectRotation(m_arc->circularView()->transform(), m_arc->angleRange() / 4);
}

TEST_F(StyleDetailViewTest, AViewOfNoSizeIsNeverLaidOut) {
  auto arc = StyleDetailView::make();
  arc->layoutIfNeeded();
  EXPECT_EQ(arc->arcLayer(), nullptr);
  EXPECT_EQ(arc->circularView()->frame(), tk::Rect());
}

TEST_F(StyleDetailViewTest, PlacingTheCircleWithItsOwnLayer) {
  auto container = tk::View::make(tk::Rect(0, 0, 448, 500));
  auto circle = tk::View::make();
  EXPECT_DOUBLE_EQ(m_arc->setCircularView(circle.get(), container.get(), true), 476.0);
  EXPECT_EQ(circle->frame(), tk::Rect(224 - 476, 500 - 86, 952, 952));
  ASSERT_EQ(circle->layer().sublayers().size(), 1u);
  auto* oval = dynamic_cast<tk::ShapeLayer*>(circle->layer().sublayers().front().get());
  ASSERT_NE(oval, nullptr);
  EXPECT_EQ(oval->fillColor(), tk::Color::rgb(1, 1, 0));
  EXPECT_EQ(oval->path().boundingRect(), QRectF(0, 0, 952, 952));
  // Again: the same layer is reused.
  m_arc->setCircularView(circle.get(), container.get(), true);
  EXPECT_EQ(circle->layer().sublayers().size(), 1u);
}

TEST_F(StyleDetailViewTest, DrawsTheBandTheDotsAndTheSelection) {
  m_arc->setSelected(1, false, false);
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/StyleDetailView.png");
  // White dots in the middle of the unselected buttons, the band between them.
  for (const long level : {0L, 2L, 4L}) {
    const tk::Point p = inWindow(levelCentre(level));
    EXPECT_TRUE(colorNear(pixelAt(image, p.x, p.y), QColor(255, 255, 255), 8)) << level;
    EXPECT_TRUE(colorNear(pixelAt(image, p.x + 12, p.y + 12), QColor(0x27, 0x2b, 0x30), 8)) << level;
  }
  // The dot in the selection colour over the selected level.
  const tk::Point dot = inWindow(dotCentre());
  EXPECT_LT(distance(dotCentre(), levelCentre(1)), 1.0);
  EXPECT_TRUE(colorNear(pixelAt(image, dot.x + 9, dot.y), QColor(0xcf, 0x78, 0x49), 8));
  // Below the band the window shows through.
  const tk::Point below = inWindow(tk::Point(kWidth / 2, kHeight - 10));
  EXPECT_TRUE(colorNear(pixelAt(image, below.x, below.y), QColor::fromRgbF(0.55f, 0.6f, 0.65f), 4));
}

}  // namespace
}  // namespace style_detail_view_testing
