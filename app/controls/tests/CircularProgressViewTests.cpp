#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/controls/CircularProgressView.h"
#include "app/controls/tests/ControlPictures.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/ViewAppearanceUtility.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using G = CircularProgressGeometry;
using tk::testing::colorNear;
using tk::testing::pixelAt;
constexpr double kPi = std::numbers::pi;

class CircularProgressViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 120, 120));
    m_window->setBackgroundColor(tk::Color::whiteColor());
    m_view = CircularProgressView::make(tk::Rect(10, 10, 100, 100));
    m_view->setShowLabel(false);
    m_view->setCircleColor(tk::Color::blue());
    m_view->setProgressColor(tk::Color::red());
    m_window->addSubview(m_view);
  }
  void TearDown() override {
    m_view.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  // The ring's pixel at an angle of the screen (0 to the right, growing clockwise) and a radius.
  QColor ringAt(const QImage& image, double angle, double radius = 40) const {
    return pixelAt(image, 60 + radius * std::cos(angle), 60 + radius * std::sin(angle));
  }
  static bool red(const QColor& c) { return colorNear(c, QColor(255, 0, 0), 10); }
  static bool blue(const QColor& c) { return colorNear(c, QColor(0, 0, 255), 10); }
  static bool white(const QColor& c) { return colorNear(c, QColor(255, 255, 255), 10); }

  tk::WindowPtr m_window;
  CircularProgressViewPtr m_view;
};

TEST_F(CircularProgressViewTest, TheDrawnProgressStopsShortOfAFullTurn) {
  struct Case {
    double given, drawn;
  };
  for (const Case& c : {Case{1.0, 0.99999988}, Case{0.0, 0.0}, Case{1.5, 0.99999988}, Case{-0.3, 0.0},
                        Case{0.5, 0.5}, Case{std::nan(""), 0.0}}) {
    SCOPED_TRACE(c.given);
    EXPECT_DOUBLE_EQ(G::drawnProgress(c.given), c.drawn);
  }
  // Clockwise the wedge's end runs from the top towards the right; the other way towards the left.
  EXPECT_NEAR(G::endAngle(0.25, true), 0.0, 1e-6);
  EXPECT_NEAR(G::endAngle(0.25, false), kPi, 1e-6);
  EXPECT_NEAR(G::endAngle(0.0, true), -kPi / 2, 1e-6);
  EXPECT_NEAR(G::endAngle(0.0, false), 3 * kPi / 2, 1e-6);
  // An almost full wedge is not an empty one.
  EXPECT_GT(G::wedgePath(tk::Size(100, 100), 0.99999988, true).contains(QPointF(40, 10)), false);
  EXPECT_TRUE(G::wedgePath(tk::Size(100, 100), 0.25, true).contains(QPointF(70, 30)));
  EXPECT_FALSE(G::wedgePath(tk::Size(100, 100), 0.25, true).contains(QPointF(30, 30)));
  EXPECT_TRUE(G::wedgePath(tk::Size(100, 100), 0.25, false).contains(QPointF(30, 30)));
}

TEST_F(CircularProgressViewTest, PercentTextDurationsAndRingSizes) {
  struct Text {
    double progress;
    const char* text;
  };
  for (const Text& t : {Text{0.426, "43%"}, Text{0.42, "42%"}, Text{1.7, "100%"}, Text{-0.2, "0%"}, Text{0.0, "0%"}}) {
    SCOPED_TRACE(t.progress);
    EXPECT_EQ(G::percentText(t.progress), t.text);
  }
  EXPECT_DOUBLE_EQ(G::animationDuration(0.25, 0.75), 0.5);
  EXPECT_NEAR(G::animationDuration(0.9, 0.1), 0.8, 1e-12);
  EXPECT_DOUBLE_EQ(G::holeRadius(tk::Size(100, 100), 0.4), 30.0);  // 0.6 r
  EXPECT_DOUBLE_EQ(G::holeRadius(tk::Size(100, 80), 1.0), 0.0);    // a pie
  EXPECT_EQ(G::startCapRect(tk::Size(100, 100), 0.4), tk::Rect(40, 0, 20, 20));
  const tk::Rect end = G::endCapRect(tk::Size(100, 100), 0.4, 0.0);
  EXPECT_NEAR(end.midX(), 90, 1e-9);
  EXPECT_NEAR(end.midY(), 50, 1e-9);
  EXPECT_DOUBLE_EQ(end.width(), 20);
}

TEST_F(CircularProgressViewTest, StartsWithItsSettingsAndNoWedge) {
  auto view = CircularProgressView::make(tk::Rect(0, 0, 80, 80));
  EXPECT_DOUBLE_EQ(view->progress(), 0.5);
  EXPECT_DOUBLE_EQ(view->progressLayer().progress(), 0.0);
  EXPECT_TRUE(view->inverted());
  EXPECT_FALSE(view->clockwise() || view->roundedCorners() || view->useGradient() || view->useVisualEffect());
  EXPECT_TRUE(view->showProgress());
  EXPECT_TRUE(view->showLabel());
  EXPECT_FALSE(view->showProgressLabel() || view->indeterminate());
  EXPECT_DOUBLE_EQ(view->relativeThickness(), 0.4);
  EXPECT_EQ(view->circleColor(), AppAppearance::defaultLightColor().withAlpha(0.0));
  EXPECT_EQ(view->progressColor().color(), AppAppearance::defaultTintColor());
  EXPECT_EQ(view->textColor(), AppAppearance::defaultLightColor());
  EXPECT_DOUBLE_EQ(view->layer().cornerRadius(), 40.0);
  EXPECT_EQ(view->renderView()->frame(), tk::Rect(0, 0, 80, 80));
  EXPECT_EQ(view->progressLayer().view(), view.get());
  // The text sits in the hole: 48 × 48 centred, with both lines, six points apart.
  ASSERT_TRUE(view->textDisplayView());
  EXPECT_EQ(view->textDisplayView()->frame(), tk::Rect(16, 16, 48, 48));
  EXPECT_TRUE(view->textDisplayView()->showsDetailText());
  EXPECT_DOUBLE_EQ(view->textDisplayView()->textSpacing(), 6.0);
  EXPECT_DOUBLE_EQ(view->textDisplayView()->headerLabel()->font().pointSize(), 32.0);
  EXPECT_DOUBLE_EQ(view->thickness(), 16.0);
  view->setThickness(20.0);
  EXPECT_DOUBLE_EQ(view->relativeThickness(), 0.5);
}

TEST_F(CircularProgressViewTest, ValuesAreClampedForDrawingAndTheLabelButKeptAsGiven) {
  auto view = CircularProgressView::make(tk::Rect(0, 0, 100, 100));
  view->setShowProgressLabel(true);
  view->setProgress(1.7);
  EXPECT_DOUBLE_EQ(view->progress(), 1.7);
  EXPECT_DOUBLE_EQ(view->progressLayer().progress(), 1.0);
  EXPECT_EQ(view->textDisplayView()->headerText(), "100%");
  view->setProgress(0.426);
  EXPECT_EQ(view->textDisplayView()->headerText(), "43%");
  view->setDisplayText("Exporting");
  EXPECT_EQ(view->textDisplayView()->detailText(), "Exporting");
  EXPECT_EQ(view->textDisplayView()->headerText(), "43%");
  // Without the percentage the caption is the header, and the percentage is not written.
  view->setShowProgressLabel(false);
  view->setProgress(0.9);
  view->setDisplayText("Painting");
  EXPECT_EQ(view->textDisplayView()->headerText(), "Painting");
  view->setShowLabel(false);
  EXPECT_FALSE(view->textDisplayView());
  view->setDisplayText("nowhere");  // nothing to show it: nothing happens
}

TEST_F(CircularProgressViewTest, CompletionsComeOnlyFromAnimatedChangesThatChangeSomething) {
  std::vector<bool> calls;
  auto record = [&](bool finished) { calls.push_back(finished); };
  m_view->setProgress(0.3, false, record);
  advance(1.0);
  EXPECT_TRUE(calls.empty());  // not animated: no completion

  m_view->setProgress(0.8, true, record);
  m_view->setProgress(0.8, true, record);  // the same again: nothing
  advance(0.45);
  EXPECT_TRUE(calls.empty());
  advance(0.1);
  EXPECT_EQ(calls, std::vector<bool>{true});
  advance(1.0);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CircularProgressViewTest, AnAnimatedChangeTakesItsDistanceInSecondsEasingInAndOut) {
  struct Case {
    double from, to, duration;
  };
  for (const Case& c : {Case{0.25, 0.75, 0.5}, Case{0.9, 0.1, 0.8}}) {
    SCOPED_TRACE(c.from);
    m_view->setProgress(c.from);
    m_view->setProgress(c.to, true);
    auto running = m_view->progressLayer().animationForKey("progress");
    ASSERT_TRUE(running);
    EXPECT_NEAR(running->duration, c.duration, 1e-6);
    EXPECT_DOUBLE_EQ(m_view->progressLayer().progress(), c.to);
    // Half way through time it is half way there (the curve is symmetric), slower at the start.
    advance(c.duration / 2);
    EXPECT_NEAR(m_view->progressLayer().presentationProgress(), (c.from + c.to) / 2, 1e-3);
    advance(c.duration / 2 + 0.01);
    EXPECT_DOUBLE_EQ(m_view->progressLayer().presentationProgress(), c.to);
  }
  // A change in mid-flight starts where the wedge is seen.
  m_view->setProgress(0.0);
  m_view->setProgress(1.0, true);
  advance(0.5);
  m_view->setProgress(0.0, true);
  EXPECT_NEAR(m_view->progressLayer().animationForKey("progress")->duration, 0.5, 1e-3);
}

TEST_F(CircularProgressViewTest, IndeterminateSpinsTheWholeViewAtHalfProgress) {
  m_view->setProgress(0.2);
  m_view->setIndeterminate(true);
  EXPECT_TRUE(m_view->indeterminate());
  EXPECT_DOUBLE_EQ(m_view->progress(), 0.5);
  auto spin = m_view->layer().animationForKey("indeterminateAnimation");
  ASSERT_TRUE(spin);
  EXPECT_DOUBLE_EQ(spin->duration, 2.0);
  EXPECT_TRUE(std::isinf(spin->repeatCount));
  m_view->setIndeterminate(true);  // already spinning: no second spin
  EXPECT_EQ(m_view->layer().animationKeys().size(), 1u);
  advance(0.5);
  tk::AnimValue turn;
  ASSERT_TRUE(m_view->layer().presentationValue("transform.rotation.z", turn));
  EXPECT_NEAR(std::get<double>(turn), kPi / 2, 1e-6);
  advance(10.0);
  EXPECT_TRUE(m_view->layer().animationForKey("indeterminateAnimation"));

  m_view->setIndeterminate(false);
  EXPECT_FALSE(m_view->indeterminate());
  EXPECT_DOUBLE_EQ(m_view->progress(), 0.0);
  EXPECT_FALSE(m_view->layer().animationForKey("indeterminateAnimation"));
}

TEST_F(CircularProgressViewTest, DrawsTheRingsPixels) {
  m_view->setInverted(false);
  m_view->setClockwise(true);
  m_view->setProgress(0.25);
  const QImage quarter = m_window->renderToImage();
  controls_testing::keepPicture(quarter, "CircularProgressQuarter");
  EXPECT_TRUE(red(ringAt(quarter, -kPi / 4)));       // between the top and the right
  EXPECT_TRUE(blue(ringAt(quarter, -3 * kPi / 4)));  // top left: the disc
  EXPECT_TRUE(blue(ringAt(quarter, kPi / 4)));       // bottom right
  EXPECT_TRUE(white(ringAt(quarter, 0, 20)));        // the hole shows what lies behind
  EXPECT_TRUE(white(ringAt(quarter, 0, 55)));        // outside the circle

  // Mirrored (the default), the wedge runs from the bottom.
  m_view->setInverted(true);
  const QImage mirrored = m_window->renderToImage();
  EXPECT_TRUE(red(ringAt(mirrored, kPi / 4)));
  EXPECT_TRUE(blue(ringAt(mirrored, -kPi / 4)));

  // Anticlockwise from the top.
  m_view->setInverted(false);
  m_view->setClockwise(false);
  const QImage left = m_window->renderToImage();
  EXPECT_TRUE(red(ringAt(left, -3 * kPi / 4)));
  EXPECT_TRUE(blue(ringAt(left, -kPi / 4)));
}

TEST_F(CircularProgressViewTest, FullEmptyAndPieDrawings) {
  m_view->setInverted(false);
  m_view->setClockwise(true);
  m_view->setProgress(1.0);
  const QImage full = m_window->renderToImage();
  for (double a : {-kPi / 4, kPi / 4, 3 * kPi / 4, -3 * kPi / 4}) EXPECT_TRUE(red(ringAt(full, a))) << a;

  m_view->setProgress(0.0);
  const QImage empty = m_window->renderToImage();
  EXPECT_EQ(controls_testing::countPixels(empty, red), 0);
  EXPECT_TRUE(blue(ringAt(empty, 0)));
  EXPECT_TRUE(white(ringAt(empty, 0, 10)));

  m_view->setRelativeThickness(1.0);
  m_view->setProgress(0.5);
  const QImage pie = m_window->renderToImage();
  controls_testing::keepPicture(pie, "CircularProgressPie");
  EXPECT_TRUE(red(ringAt(pie, 0, 10)));
  EXPECT_TRUE(blue(ringAt(pie, kPi, 10)));
}

TEST_F(CircularProgressViewTest, RoundCapsGradientsAndHiding) {
  m_view->setInverted(false);
  m_view->setClockwise(true);
  m_view->setProgress(0.25);
  // Just left of the top the square end shows the disc; a round cap covers it.
  const QColor beforeStart = pixelAt(m_window->renderToImage(), 56, 16);
  EXPECT_TRUE(blue(beforeStart));
  m_view->setRoundedCorners(true);
  const QImage capped = m_window->renderToImage();
  controls_testing::keepPicture(capped, "CircularProgressCaps");
  EXPECT_TRUE(red(pixelAt(capped, 56, 16)));
  EXPECT_TRUE(red(ringAt(capped, kPi / 18)));  // the end cap reaches past the wedge's end

  m_view->setRoundedCorners(false);
  m_view->setUseGradient(true);
  const QImage gradient = m_window->renderToImage();
  controls_testing::keepPicture(gradient, "CircularProgressGradient");
  const auto cached = m_view->progressLayer().gradientImage();
  ASSERT_TRUE(cached);
  EXPECT_FALSE(red(ringAt(gradient, -kPi / 3)) && red(ringAt(gradient, -kPi / 6)));
  EXPECT_NE(ringAt(gradient, -kPi / 3), ringAt(gradient, -kPi / 6));
  EXPECT_TRUE(blue(ringAt(gradient, kPi / 2)));
  m_window->renderToImage();
  EXPECT_EQ(m_view->progressLayer().gradientImage(), cached);  // made once

  m_view->setShowProgress(false);
  EXPECT_TRUE(m_view->renderView()->isHidden());
  const QImage hidden = m_window->renderToImage();
  EXPECT_EQ(controls_testing::countPixels(hidden, [](const QColor& c) { return !white(c); }), 0);
}

TEST_F(CircularProgressViewTest, AnAnimationIsDrawnFrameByFrame) {
  m_view->setInverted(false);
  m_view->setClockwise(true);
  m_view->setProgress(1.0, true);
  advance(0.5);  // half way: the right half is red, the left not yet
  const QImage half = m_window->renderToImage();
  EXPECT_TRUE(red(ringAt(half, kPi / 4)));
  EXPECT_TRUE(blue(ringAt(half, 3 * kPi / 4 + 0.3)));
  advance(0.6);
  EXPECT_TRUE(red(ringAt(m_window->renderToImage(), 3 * kPi / 4 + 0.3)));
}

TEST_F(CircularProgressViewTest, AVisualEffectColourBecomesTheBackgroundCutToTheRing) {
  m_view->setUseVisualEffect(true);
  m_view->setProgressColor(EffectColor::colorWithVisualEffect(tk::VisualEffect::blur(tk::BlurEffectStyle::Dark)));
  EXPECT_TRUE(ViewAppearanceUtility::backgroundView(*m_view));
  EXPECT_EQ(m_view->progressColor().color(), AppAppearance::defaultLightColor().withAlpha(0.2));
  EXPECT_EQ(m_view->circleColor(), AppAppearance::defaultLightColor().withAlpha(0.0));
  tk::Layer* background = ViewAppearanceUtility::backgroundLayer(*m_view);
  ASSERT_TRUE(background);
  auto mask = std::dynamic_pointer_cast<tk::ShapeLayer>(background->mask());
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->fillRule(), tk::ShapeLayer::FillRule::EvenOdd);
  EXPECT_TRUE(mask->path().contains(QPointF(50, 5)));    // the ring
  EXPECT_FALSE(mask->path().contains(QPointF(50, 50)));  // the hole (60 across)
  EXPECT_FALSE(mask->path().contains(QPointF(50, 21)));

  // A plain colour with the effect on clears the disc and is kept as it is.
  m_view->setCircleColor(tk::Color::blue());
  m_view->setProgressColor(tk::Color::green());
  EXPECT_EQ(m_view->progressColor().color(), tk::Color::green());
  EXPECT_EQ(m_view->circleColor(), AppAppearance::defaultLightColor().withAlpha(0.0));
}

}  // namespace
