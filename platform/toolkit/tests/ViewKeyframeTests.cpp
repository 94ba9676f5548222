#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"

namespace tk {
namespace {

using QV::Foundation::CLogCapture;
using tk::testing::shownAlpha;

class ViewKeyframeTest : public tk::testing::ToolkitTest {
protected:
  // Moves the clock to t seconds (the tests start at 0).
  static void at(double t) {
    if (t > now()) advance(t - now());
  }
};

constexpr unsigned kLinear = AnimationOptions::CurveLinear;

// The plane part of the transform as shown: scale x and translation x.
double shownScale(const View& view) { return view.layer().presentation().transform.m11; }
double shownShift(const View& view) { return view.layer().presentation().transform.m41; }

TEST_F(ViewKeyframeTest, EachPropertyHoldsItsValueBetweenItsKeyframes) {
  auto card = View::make(Rect(84, 75, 90, 23));
  std::optional<bool> finished;
  View::animateKeyframes(1.0, 0.0, kLinear, [&] {
    View::addKeyframe(0.0, 0.1, [&] { card->setTransform(AffineTransform::makeTranslation(-20, -20)); });
    View::addKeyframe(0.1, 0.1, [&] { card->setTransform(AffineTransform()); });
    View::addKeyframe(0.3, 0.1, [&] { card->setTransform(AffineTransform::makeScale(1.4, 1.4)); });
    View::addKeyframe(0.6, 0.1, [&] { card->setTransform(AffineTransform()); });
    View::addKeyframe(0.2, 0.4, [&] { card->setAlpha(0.5); });
  }, [&](bool f) { finished = f; });
  // The model has its final values at once.
  EXPECT_TRUE(card->transform().isIdentity());
  EXPECT_DOUBLE_EQ(card->alpha(), 0.5);

  struct Sample {
    double time, shift, scale, alpha;
  };
  const Sample samples[] = {
      {0.05, -10, 1.0, 1.0},  {0.1, -20, 1.0, 1.0},  {0.15, -10, 1.0, 1.0}, {0.2, 0, 1.0, 1.0},
      {0.25, 0, 1.0, 0.9375}, {0.35, 0, 1.2, 0.8125}, {0.5, 0, 1.4, 0.625},  {0.6, 0, 1.4, 0.5},
      {0.65, 0, 1.2, 0.5},    {0.8, 0, 1.0, 0.5},
  };
  for (const Sample& s : samples) {
    at(s.time);
    SCOPED_TRACE(s.time);
    EXPECT_NEAR(shownShift(*card), s.shift, 1e-9);
    EXPECT_NEAR(shownScale(*card), s.scale, 1e-9);
    EXPECT_NEAR(shownAlpha(*card), s.alpha, 1e-9);
  }
  EXPECT_FALSE(finished.has_value());
  at(1.0);
  EXPECT_EQ(finished, std::optional<bool>(true));
  EXPECT_FALSE(card->layer().hasAnimations());
}

TEST_F(ViewKeyframeTest, HalvesOnThe3DTransformAndAlphaKeepThePerspective) {
  auto screen = View::make(Rect(0, 0, 300, 200));
  Transform3D tilted;
  tilted.m34 = -1.0 / 900;
  tilted = tilted.scaled(0.95, 0.95, 1).rotated(0.2617993877991494, 1, 0, 0);
  Transform3D shrunk;
  shrunk.m34 = -1.0 / 900;
  shrunk = shrunk.scaled(0.75, 0.75, 1);
  View::animateKeyframes(0.2, 0.0, kLinear, [&] {
    View::addKeyframe(0.0, 0.5, [&] {
      screen->layer().setTransform(tilted);
      screen->setAlpha(0.6);
    });
    View::addKeyframe(0.5, 0.5, [&] { screen->layer().setTransform(shrunk); });
  }, {});
  at(0.05);
  EXPECT_NEAR(shownAlpha(*screen), 0.8, 1e-9);
  at(0.1);
  EXPECT_NEAR(shownAlpha(*screen), 0.6, 1e-9);
  const Transform3D half = screen->layer().presentation().transform;
  EXPECT_NEAR(half.m34, tilted.m34, 1e-12);
  EXPECT_NEAR(half.m11, tilted.m11, 1e-9);
  at(0.15);
  EXPECT_NEAR(shownAlpha(*screen), 0.6, 1e-9);  // held through the second half
  at(0.2);
  EXPECT_EQ(screen->layer().presentation().transform, shrunk);
}

TEST_F(ViewKeyframeTest, ConcatenatedTransformsTurnAndScaleTogether) {
  auto picture = View::make(Rect(0, 0, 100, 100));
  const double turn = 0.4363323125;  // 25 degrees
  const AffineTransform target =
      AffineTransform::makeRotation(turn).concat(AffineTransform::makeTranslation(0, 0)).concat(
          AffineTransform::makeScale(0.8, 0.8));
  View::animateKeyframes(1.0, 0.0, kLinear, [&] {
    View::addKeyframe(0.2, 0.1, [&] { picture->setTransform(target); });
  }, {});
  at(0.25);
  AnimValue angle, scale;
  const LayerState shown = picture->layer().presentation();
  ASSERT_TRUE(shown.get("transform.rotation.z", angle));
  ASSERT_TRUE(shown.get("transform.scale", scale));
  EXPECT_NEAR(std::get<double>(angle), turn / 2, 1e-6);
  EXPECT_NEAR(std::get<double>(scale), 0.9, 1e-6);
  at(0.5);
  EXPECT_NEAR(picture->layer().presentation().transform.m11, target.a, 1e-9);
}

TEST_F(ViewKeyframeTest, RepeatingLoopsNeverFinishUntilRemoved) {
  auto dot = View::make(Rect(90, 80, 32, 32));
  std::optional<bool> finished;
  View::animateKeyframes(1.0, 0.0, AnimationOptions::Repeat | kLinear, [&] {
    View::addKeyframe(0.0, 0.5, [&] { dot->setCenter(Point(106, 56)); });
    View::addKeyframe(0.5, 0.5, [&] { dot->setCenter(Point(106, 96)); });
  }, [&](bool f) { finished = f; });
  at(0.25);
  const double firstPass = dot->layer().presentation().position.y;
  EXPECT_NEAR(firstPass, 76, 1e-9);
  at(3.25);  // the fourth pass, at the same point
  EXPECT_NEAR(dot->layer().presentation().position.y, firstPass, 1e-9);
  EXPECT_FALSE(finished.has_value());
  dot->layer().removeAllAnimations();
  MainQueue::runPending();
  EXPECT_EQ(finished, std::optional<bool>(false));
}

TEST_F(ViewKeyframeTest, CompletionsRunOnceInOrderWithTheirFlags) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::vector<std::pair<char, bool>> completions;
  auto record = [&](char name) { return [&completions, name](bool f) { completions.emplace_back(name, f); }; };

  // Nothing changes: the next turn, finished.
  View::animateKeyframes(0.5, 0.0, 0, [&] { View::addKeyframe(0, 1, [&] { view->setAlpha(1.0); }); },
                         record('n'));
  EXPECT_TRUE(completions.empty());
  MainQueue::runPending();
  EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'n', true}}));

  // A keyframe animation inside a block: the block waits for it. A delayed one holds until it starts.
  completions.clear();
  View::animate(0.2, [&] {
    View::animateKeyframes(0.6, 0.2,
                           AnimationOptions::OverrideInheritedDuration | AnimationOptions::OverrideInheritedCurve | kLinear,
                           [&] { View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.0); }); }, record('k'));
  }, record('o'));
  at(0.3);
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 1.0);
  at(0.65);
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9);
  EXPECT_TRUE(completions.empty());
  at(0.8);
  EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'k', true}, {'o', true}}));

  // Cut short by a block animation of the same property: unfinished, on the next turn.
  completions.clear();
  View::animateKeyframes(1.0, 0.0, 0, [&] { View::addKeyframe(0, 1, [&] { view->setAlpha(1.0); }); }, record('c'));
  at(1.0);
  View::animate(0.3, [&] { view->setAlpha(0.2); }, record('b'));
  MainQueue::runPending();
  EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'c', false}}));
  at(1.3);
  EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'c', false}, {'b', true}}));
}

TEST_F(ViewKeyframeTest, KeyframesAddedOutOfOrderEndOnTheLastInTime) {
  auto view = View::make(Rect(0, 0, 10, 10));
  View::animateKeyframes(1.0, 0.0, kLinear, [&] {
    View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.2); });
    View::addKeyframe(0.0, 0.5, [&] { view->setAlpha(0.6); });
  }, {});
  EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
  at(0.5);
  EXPECT_NEAR(shownAlpha(*view), 0.6, 1e-9);
  at(1.0);
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.2);
}

TEST_F(ViewKeyframeTest, CalculationModesComeFromTheOptions) {
  struct Case {
    const char* name;
    unsigned options;
    double atQuarter;
  };
  const Case cases[] = {
      {"linear", View::KeyframeAnimationOptions::CalculationModeLinear | kLinear, 0.75},
      // Discrete: each key value is held until the next key time (keys at 0, 0.5, 1).
      {"discrete", View::KeyframeAnimationOptions::CalculationModeDiscrete | kLinear, 1.0},
      // The curve of the options paces the whole animation (ease in and out by default).
      {"default curve", 0, 1.0 - TimingFunction::named(TimingFunction::Name::EaseInEaseOut).evaluate(0.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clock::shared().useManualTime(0.0);
    auto view = View::make(Rect(0, 0, 10, 10));
    View::animateKeyframes(1.0, 0.0, c.options, [&] {
      View::addKeyframe(0.0, 0.5, [&] { view->setAlpha(0.5); });
      View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.0); });
    }, {});
    at(0.25);
    EXPECT_NEAR(shownAlpha(*view), c.atQuarter, 1e-9);
  }
}

TEST_F(ViewKeyframeTest, StrayOrBadKeyframesRunTheirChangesAndSayWhy) {
  auto view = View::make(Rect(0, 0, 10, 10));
  CLogCapture log;
  View::addKeyframe(0.0, 1.0, [&] { view->setAlpha(0.3); });
  EXPECT_EQ(log.Count("outside a keyframe animation"), 1);
  EXPECT_DOUBLE_EQ(view->alpha(), 0.3);
  EXPECT_FALSE(view->layer().hasAnimations());

  View::animateKeyframes(1.0, 0.0, kLinear, [&] {
    View::addKeyframe(0.8, 0.5, [&] { view->setAlpha(1.0); });  // past the end: cut to (0.8, 0.2)
  }, {});
  EXPECT_EQ(log.Count("does not fit"), 1);
  at(0.9);
  EXPECT_NEAR(shownAlpha(*view), 0.65, 1e-9);

  // With animations off, keyframes simply happen.
  View::setAnimationsEnabled(false);
  View::animateKeyframes(1.0, 0.0, 0, [&] { View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.1); }); }, {});
  View::setAnimationsEnabled(true);
  EXPECT_DOUBLE_EQ(view->alpha(), 0.1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace tk
