#include <QImage>

#include <cmath>
#include <optional>
#include <vector>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/PigmoraActivityIndicator.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/views/Window.h"

namespace ActivityViewTests {

using dabwork::testing::shownScale;
using dabwork::testing::UtilitiesTest;
using tk::Color;
using tk::Rect;

// Answers every request at once with one analysis.
class FixedColorAnalysisProvider : public ColorAnalysisProvider {
public:
  explicit FixedColorAnalysisProvider(ColorAnalysisPtr analysis) : m_analysis(std::move(analysis)) {}
  void analyzeImage(const tk::ImagePtr&, const tk::Color&, Completion completion) override { completion(m_analysis); }

private:
  ColorAnalysisPtr m_analysis;
};

class ActivityViewTest : public UtilitiesTest {
protected:
  // Makes an analysis of four distinct colours current; answers its bright colours.
  std::vector<Color> useColorAnalysis() {
    auto analysis = std::make_shared<ColorAnalysis>(Color::rgb(0.1, 0.1, 0.1), Color::rgb(0.9, 0.1, 0.1),
                                                    Color::rgb(0.1, 0.8, 0.2), Color::rgb(0.2, 0.3, 0.9),
                                                    Color::rgb(0.9, 0.1, 0.1));
    AppAppearance::setColorAnalysisProvider(std::make_shared<FixedColorAnalysisProvider>(analysis));
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    AppAppearance::setColorAnalysisWithImage(tk::Image::make(pixels));
    tk::MainQueue::drain();
    return analysis->brightColors();
  }
};

::testing::AssertionResult sameColor(const Color& actual, const Color& expected) {
  if (AppearanceUtility::isEqualToColor(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// --- The three-disc view ---

TEST_F(ActivityViewTest, ThreeDiscsInARowInTheAnalysisColours) {
  const std::vector<Color> bright = useColorAnalysis();
  auto view = PigmoraHorizontalActivityView::activityView();
  EXPECT_EQ(view->frame(), Rect(0, 0, 100, 60));
  EXPECT_TRUE(view->isHidden());
  EXPECT_FALSE(view->isAnimating());
  const double s = 92.0 / 3.0;
  EXPECT_DOUBLE_EQ(view->circleRadius(), s);
  const tk::ViewPtr circles[] = {view->firstCircle(), view->secondCircle(), view->thirdCircle()};
  const double xs[] = {2.0, s + 4.0, 2.0 * s + 6.0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(circles[i]->frame().origin.x, xs[i], 1e-9);
    EXPECT_NEAR(circles[i]->frame().origin.y, 30.0 - s / 2.0, 1e-9);
    EXPECT_NEAR(circles[i]->frame().size.width, s, 1e-9);
    EXPECT_DOUBLE_EQ(circles[i]->layer().cornerRadius(), s / 2.0);
    EXPECT_TRUE(circles[i]->clipsToBounds());
    EXPECT_TRUE(sameColor(*circles[i]->backgroundColor(), bright[static_cast<std::size_t>(i)]));
  }
  view->setCustomColor(Color::red());
  for (const tk::ViewPtr& circle : circles) EXPECT_TRUE(sameColor(*circle->backgroundColor(), Color::red()));
}

TEST_F(ActivityViewTest, TheSharedInstanceIsTheNewestViewUntilItGoes) {
  auto first = PigmoraHorizontalActivityView::activityView();
  EXPECT_EQ(PigmoraHorizontalActivityView::sharedInstance(), first.get());
  auto second = PigmoraHorizontalActivityView::make(Rect(0, 0, 50, 20));
  EXPECT_EQ(PigmoraHorizontalActivityView::sharedInstance(), second.get());
  first.reset();
  EXPECT_EQ(PigmoraHorizontalActivityView::sharedInstance(), second.get());
  second.reset();
  EXPECT_EQ(PigmoraHorizontalActivityView::sharedInstance(), nullptr);
}

TEST_F(ActivityViewTest, TheDiscsPulseOneAfterAnotherAndSettleWhenStopped) {
  auto view = PigmoraHorizontalActivityView::activityView();
  view->startAnimating();
  EXPECT_TRUE(view->isAnimating());
  EXPECT_FALSE(view->isHidden());
  const tk::ViewPtr circles[] = {view->firstCircle(), view->secondCircle(), view->thirdCircle()};
  for (const tk::ViewPtr& circle : circles) EXPECT_DOUBLE_EQ(circle->transform().a, 0.6);
  struct Sample {
    double time;
    double scales[3];
  };
  // Each disc swells to 0.8 over 0.2 s and back over 0.2 s, once every 0.9 s, 0.3 s after the one before.
  const Sample samples[] = {
      {0.1, {0.7, 0.6, 0.6}}, {0.2, {0.8, 0.6, 0.6}}, {0.4, {0.6, 0.7, 0.6}}, {0.5, {0.6, 0.8, 0.6}},
      {0.8, {0.6, 0.6, 0.8}}, {1.1, {0.8, 0.6, 0.6}}, {1.4, {0.6, 0.8, 0.6}}, {2.9, {0.8, 0.6, 0.6}},
  };
  for (const Sample& sample : samples) {
    advance(sample.time - now());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shownScale(*circles[i]), sample.scales[i], 1e-9) << sample.time << " " << i;
  }
  view->startAnimating();  // already animating: no restart
  EXPECT_NEAR(shownScale(*circles[0]), 0.8, 1e-9);

  view->stopAnimating();
  EXPECT_FALSE(view->isAnimating());
  EXPECT_FALSE(view->isHidden());
  advance(0.1);
  EXPECT_NEAR(shownScale(*circles[0]), 0.7, 1e-9);
  advance(0.1);
  for (const tk::ViewPtr& circle : circles) {
    EXPECT_NEAR(shownScale(*circle), 0.6, 1e-9);
    EXPECT_FALSE(circle->layer().hasAnimations());
  }
}

TEST_F(ActivityViewTest, LeavingTheSuperviewWhileAnimatingStops) {
  auto parent = tk::View::make(Rect(0, 0, 200, 200));
  auto view = PigmoraHorizontalActivityView::activityView();
  parent->addSubview(view);
  view->startAnimating();
  view->removeFromSuperview();
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(ActivityViewTest, ProgressFillsTheDiscsAsThirdsOfABar) {
  struct Case {
    double progress;
    std::optional<double> fills[3];  // fraction of each disc; none: no fill made
  };
  const Case cases[] = {
      {0.0, {std::nullopt, std::nullopt, std::nullopt}},
      {1.2, {std::nullopt, std::nullopt, std::nullopt}},
      {-0.5, {std::nullopt, std::nullopt, std::nullopt}},
      {0.1, {0.1 / double(0.33333f), std::nullopt, std::nullopt}},
      {0.5, {1.0, (0.5 - double(0.33333f)) / double(0.33333f), std::nullopt}},
      {1.0, {1.0, 1.0, (1.0 - double(0.66666f)) / double(0.33334f)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.progress);
    auto view = PigmoraHorizontalActivityView::activityView();
    view->setProgress(test.progress);
    for (int i = 0; i < 3; ++i) {
      tk::View* fill = view->progressFill(i);
      ASSERT_EQ(fill != nullptr, test.fills[i].has_value()) << i;
      if (fill == nullptr) continue;
      EXPECT_NEAR(fill->frame().size.width, *test.fills[i] * view->circleRadius(), 1e-9);
      EXPECT_DOUBLE_EQ(fill->frame().size.height, view->circleRadius());
    }
  }
  // 1.0 fills the last disc to the very end (the divisors make it 1 within rounding); fills are reused
  // and take the brighter, more saturated shade of their disc.
  auto view = PigmoraHorizontalActivityView::activityView();
  view->setCustomColor(Color::hsb(0.5, 0.5, 0.5));
  view->setProgress(0.2);
  tk::View* fill = view->progressFill(0);
  view->setProgress(0.3);
  EXPECT_EQ(view->progressFill(0), fill);
  EXPECT_TRUE(sameColor(*fill->backgroundColor(), Color::hsb(0.5, 0.75, 0.75)));
  EXPECT_EQ(fill->superview(), view->firstCircle().get());
}

TEST_F(ActivityViewTest, MergingIntoOneDiscConfirmsAndThenVanishes) {
  auto view = PigmoraHorizontalActivityView::activityView();
  std::vector<double> completedAt;
  // Not animating: nothing happens, ever.
  view->stopAnimatingAndTransitionToOneCircle(0.0, [&](bool) { completedAt.push_back(now()); });
  advance(3.0);
  EXPECT_TRUE(completedAt.empty());

  const double start = now();
  view->startAnimatingToOneCircle();
  EXPECT_TRUE(view->isAnimating());
  EXPECT_FALSE(view->isHidden());
  const tk::Point middle = view->secondCircle()->center();
  EXPECT_EQ(view->firstCircle()->center(), middle);
  EXPECT_EQ(view->thirdCircle()->center(), middle);
  EXPECT_DOUBLE_EQ(view->firstCircle()->alpha(), 0.0);
  EXPECT_DOUBLE_EQ(view->firstCircle()->transform().a, 0.0);

  view->stopAnimatingAndTransitionToOneCircle(0.0, [&](bool finished) {
    EXPECT_TRUE(finished);
    completedAt.push_back(now() - start);
  });
  struct Sample {
    double time;
    bool confirmShown;
    double circleScale;  // shown scale of the middle disc
  };
  const Sample samples[] = {
      {0.1, false, -1}, {0.3, true, 2.0}, {0.9, true, 2.0}, {1.1, true, -1}, {1.25, false, -1}, {1.35, false, -1},
  };
  for (const Sample& sample : samples) {
    advance(start + sample.time - now());
    SCOPED_TRACE(sample.time);
    EXPECT_EQ(view->confirmView() != nullptr, sample.confirmShown);
    if (sample.circleScale > 0) {
      EXPECT_NEAR(shownScale(*view->secondCircle()), sample.circleScale, 1e-9);
    }
  }
  EXPECT_LT(shownScale(*view->secondCircle()), 2.0);  // shrinking from 1.2 s
  EXPECT_TRUE(completedAt.empty());
  advance(start + 1.4 - now());
  ASSERT_EQ(completedAt.size(), 1u);
  EXPECT_NEAR(completedAt[0], 1.4, 1e-9);
  EXPECT_NEAR(view->secondCircle()->transform().a, 0.0001, 1e-12);
}

TEST_F(ActivityViewTest, TheCheckMarkSitsOnTheMergedDisc) {
  auto window = tk::Window::make(Rect(0, 0, 200, 120));
  window->setBackgroundColor(Color::black());
  auto view = PigmoraHorizontalActivityView::make(Rect(50, 30, 100, 60));
  window->addSubview(view);
  view->startAnimating();
  advance(0.2);
  QImage pulsing = window->renderToImage();
  pulsing.save("/tmp/util-t/activity-pulsing.png");
  // The first disc is swollen to 0.8 at 0.2 s, the others are at 0.6: white at each centre, black between.
  const double s = 92.0 / 3.0;
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(pulsing, 52 + s / 2 + i * (s + 2), 60), Qt::white)) << i;
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(pulsing, 52 + s + 1, 60), Qt::black));

  view->stopAnimating();
  view->animateToOneCircle({});
  advance(0.5);
  QImage confirming = window->renderToImage();
  confirming.save("/tmp/util-t/activity-confirming.png");
  ASSERT_NE(view->confirmView(), nullptr);
  const Rect confirm = view->confirmView()->frame();
  EXPECT_EQ(confirm.size, tk::Size(44, 44));
  EXPECT_NEAR(confirm.origin.x + 22, view->secondCircle()->center().x, 1e-9);
  EXPECT_NEAR(confirm.origin.y + 22, view->secondCircle()->center().y, 1e-9);
  // Three discs at a third of their alpha each lie on one another around the check mark: 1 − (2/3)³.
  const QColor merged = tk::testing::pixelAt(confirming, 100 - 28, 60);
  EXPECT_NEAR(merged.red(), 255 * (1 - 8.0 / 27.0), 4);
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(confirming, 100 - 28, 60 - 40), Qt::black));
}

// --- The square indicator ---

TEST_F(ActivityViewTest, SquareIndicatorPlacesItsDiscsAtFourLocations) {
  const std::vector<Color> bright = useColorAnalysis();
  auto indicator = PigmoraActivityIndicator::make(Rect(0, 0, 100, 60));
  EXPECT_DOUBLE_EQ(indicator->circleRadius(), 8.5);
  EXPECT_EQ(indicator->leftLocation(), Rect(25 - 8.5, 30 - 8.5, 17, 17));
  EXPECT_EQ(indicator->topLocation(), Rect(50 - 8.5, 15 - 8.5, 17, 17));
  EXPECT_EQ(indicator->rightLocation(), Rect(75 - 8.5, 30 - 8.5, 17, 17));
  EXPECT_EQ(indicator->bottomLocation(), Rect(50 - 8.5, 45 - 8.5, 17, 17));
  EXPECT_EQ(indicator->firstCircle()->frame(), indicator->bottomLocation());
  EXPECT_EQ(indicator->secondCircle()->frame(), indicator->leftLocation());
  EXPECT_EQ(indicator->thirdCircle()->frame(), indicator->rightLocation());
  EXPECT_TRUE(sameColor(indicator->firstCircle()->backgroundColor(), bright[0]));
  EXPECT_TRUE(sameColor(indicator->thirdCircle()->backgroundColor(), bright[2]));
  EXPECT_TRUE(sameColor(indicator->fourthColor(), bright[3]));
  EXPECT_DOUBLE_EQ(indicator->firstCircle()->cornerRadius(), 8.5);
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_TRUE(indicator->hidesWhenStopped());
  // Later colour changes do not recolour the discs.
  indicator->setFirstColor(Color::red());
  EXPECT_TRUE(sameColor(indicator->firstCircle()->backgroundColor(), bright[0]));
}

TEST_F(ActivityViewTest, SquareIndicatorStepsThroughItsCycle) {
  auto indicator = PigmoraActivityIndicator::make(Rect(0, 0, 80, 80));
  const Rect L = indicator->leftLocation(), T = indicator->topLocation(), R = indicator->rightLocation(),
             B = indicator->bottomLocation();
  indicator->startAnimating();
  EXPECT_FALSE(indicator->isHidden());
  struct Step {
    int stepBefore;
    Rect first, second, third;
  };
  // Where the discs are after each timer step.
  const Step steps[] = {
      {0, T, L, B}, {1, T, R, L}, {2, B, R, T}, {3, B, L, R}, {4, T, L, B}, {1, T, R, L}, {2, B, R, T},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.stepBefore);
    EXPECT_EQ(indicator->animationStep(), step.stepBefore);
    advance(0.2);
    EXPECT_EQ(indicator->firstCircle()->frame(), step.first);
    EXPECT_EQ(indicator->secondCircle()->frame(), step.second);
    EXPECT_EQ(indicator->thirdCircle()->frame(), step.third);
  }
  EXPECT_EQ(indicator->animationStep(), 3);
  indicator->stopAnimating();
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_EQ(indicator->animationStep(), 0);
  EXPECT_FALSE(indicator->timer());
  EXPECT_EQ(indicator->firstCircle()->frame(), B);
  EXPECT_EQ(indicator->secondCircle()->frame(), L);
  EXPECT_EQ(indicator->thirdCircle()->frame(), R);
  advance(1.0);
  EXPECT_EQ(indicator->animationStep(), 0);  // the timer is gone
}

TEST_F(ActivityViewTest, SquareIndicatorStepsAnimateInAWindow) {
  auto window = tk::Window::make(Rect(0, 0, 100, 100));
  window->setBackgroundColor(Color::black());
  auto indicator = PigmoraActivityIndicator::make(Rect(0, 0, 100, 100));
  indicator->setHidesWhenStopped(false);
  window->addSubview(indicator);
  indicator->startAnimating();
  window->renderToImage();  // shown once: from now on the discs' moves animate
  advance(0.3);
  // Halfway through the first step the first disc is on its way from the bottom to the top.
  const double shownY = indicator->firstCircle()->presentation().position.y;
  EXPECT_GT(shownY, 25.0 + 1.0);
  EXPECT_LT(shownY, 75.0 - 1.0);
  QImage moving = window->renderToImage();
  moving.save("/tmp/util-t/square-indicator-moving.png");
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(moving, 50, shownY), Qt::white));
  advance(0.1);
  QImage settled = window->renderToImage();
  settled.save("/tmp/util-t/square-indicator.png");
  for (const tk::Point& place : {tk::Point(50, 25), tk::Point(25, 50), tk::Point(50, 75)})
    EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(settled, place.x, place.y), Qt::white)) << place;
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(settled, 75, 50), Qt::black));
}

}  // namespace ActivityViewTests
