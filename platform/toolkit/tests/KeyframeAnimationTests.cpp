#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/KeyframeAnimation.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace tk {
namespace {

using QV::Foundation::CLogCapture;

class KeyframeAnimationTest : public tk::testing::ToolkitTest {};

double shownOpacity(const Layer& layer) { return layer.presentation().opacity; }
Point shownPosition(const Layer& layer) { return layer.presentation().position; }
double shownTurn(const Layer& layer) {
  AnimValue value;
  layer.presentation().get("transform.rotation.z", value);
  return std::get<double>(value);
}

std::shared_ptr<KeyframeAnimation> opacityKeys(std::vector<double> values, std::vector<double> keyTimes = {}) {
  auto animation = KeyframeAnimation::make("opacity");
  for (double v : values) animation->values.push_back(v);
  animation->keyTimes = std::move(keyTimes);
  animation->duration = 1.0;
  return animation;
}

// Samples the presentation at the given moments of a one-second pass (the clock starts at 0).
std::vector<double> sampleOpacity(Layer& layer, const std::vector<double>& moments) {
  std::vector<double> seen;
  for (double t : moments) {
    const double step = t - Clock::shared().now();
    if (step > 0) Clock::shared().advance(step);
    seen.push_back(shownOpacity(layer));
  }
  return seen;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "sample " << i;
}

TEST_F(KeyframeAnimationTest, LinearKeysAreReachedAtTheirTimesWithSegmentTiming) {
  Layer layer;
  auto animation = opacityKeys({0.0, 1.0, 0.5}, {0.0, 0.2, 1.0});
  // The second segment eases in: slower at its start than a straight line.
  animation->timingFunctions = {TimingFunction(), TimingFunction::named(TimingFunction::Name::EaseIn)};
  layer.addAnimation(animation, "fade");
  const std::vector<double> seen = sampleOpacity(layer, {0.0, 0.1, 0.2, 0.6, 0.99});
  EXPECT_NEAR(seen[0], 0.0, 1e-9);
  EXPECT_NEAR(seen[1], 0.5, 1e-9);
  EXPECT_NEAR(seen[2], 1.0, 1e-9);
  const double eased = TimingFunction::named(TimingFunction::Name::EaseIn).evaluate(0.5);
  EXPECT_NEAR(seen[3], 1.0 - 0.5 * eased, 1e-9);
  EXPECT_GT(seen[3], 0.75);  // a straight line would be at 0.75
  EXPECT_NEAR(seen[4], 0.5, 0.02);
}

TEST_F(KeyframeAnimationTest, DiscreteKeysHoldUntilTheNextKeyTime) {
  struct Case {
    const char* name;
    std::vector<double> keyTimes;
    std::vector<double> expected;  // at 0, 0.2, 0.4, 0.6, 0.8
  };
  const Case cases[] = {
      // Three values spaced evenly hold a third of the pass each.
      {"even", {}, {0.1, 0.1, 0.5, 0.5, 0.9}},
      {"one key time per value", {0.0, 0.5, 0.7}, {0.1, 0.1, 0.1, 0.5, 0.9}},
      {"one more key time, closing the pass", {0.0, 0.3, 0.9, 1.0}, {0.1, 0.1, 0.5, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clock::shared().useManualTime(0.0);
    Layer layer;
    auto animation = opacityKeys({0.1, 0.5, 0.9}, c.keyTimes);
    animation->calculationMode = KeyframeAnimation::CalculationMode::Discrete;
    CLogCapture log;
    layer.addAnimation(animation, "steps");
    EXPECT_TRUE(log.Lines().empty());
    expectNear(sampleOpacity(layer, {0.0, 0.2, 0.4, 0.6, 0.8}), c.expected);
  }
}

TEST_F(KeyframeAnimationTest, PacedKeysMoveAtAnEvenSpeedAndIgnoreKeyTimes) {
  Layer layer;
  auto animation = KeyframeAnimation::make("position");
  animation->values = {Point(0, 0), Point(10, 0), Point(40, 0)};
  animation->keyTimes = {0.0, 0.9, 1.0};  // ignored
  animation->calculationMode = KeyframeAnimation::CalculationMode::Paced;
  animation->duration = 1.0;
  CLogCapture log;
  layer.addAnimation(animation, "move");
  EXPECT_TRUE(log.Lines().empty());
  for (double t : {0.1, 0.25, 0.5, 0.75}) {
    advance(t - now());
    EXPECT_NEAR(shownPosition(layer).x, 40 * t, 1e-9) << "at " << t;
  }
}

TEST_F(KeyframeAnimationTest, KeyTimesThatDoNotFitAreReportedAndSpacedEvenly) {
  struct Case {
    const char* name;
    std::vector<double> keyTimes;
    const char* logged;
  };
  const Case cases[] = {
      {"too few", {0.0, 1.0}, "2 key times for 3 values"},
      {"outside 0...1", {0.0, 0.5, 1.5}, "outside 0...1"},
      {"going back", {0.0, 0.6, 0.4}, "go back"},
      {"not a number", {0.0, std::nan(""), 1.0}, "outside 0...1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clock::shared().useManualTime(0.0);
    Layer layer;
    CLogCapture log;
    layer.addAnimation(opacityKeys({0.0, 1.0, 0.0}, c.keyTimes), "fade");
    EXPECT_EQ(log.Count(c.logged), 1);
    EXPECT_EQ(log.Count("spaced evenly"), 1);
    // Evenly spaced: the middle value at half the pass.
    expectNear(sampleOpacity(layer, {0.25, 0.5, 0.75}), {0.5, 1.0, 0.5});
    EXPECT_EQ(log.Lines().size(), 1u);  // reported once, not on every frame
  }
}

TEST_F(KeyframeAnimationTest, CubicKeysPassThroughTheValuesOnASmoothCurve) {
  Layer layer;
  auto animation = opacityKeys({0.0, 0.0, 1.0, 0.0});
  animation->calculationMode = KeyframeAnimation::CalculationMode::Cubic;
  layer.addAnimation(animation, "wave");
  const std::vector<double> seen = sampleOpacity(layer, {1.0 / 3, 0.5, 2.0 / 3});
  EXPECT_NEAR(seen[0], 0.0, 1e-9);
  EXPECT_NEAR(seen[2], 1.0, 1e-9);
  // Half way between the keys 0 and 1, with 0 on either side: 0.5625 on the curve (0.5 on a line).
  EXPECT_NEAR(seen[1], 0.5625, 1e-9);
}

// The wave a help card's dot travels: two quadratic curves, from (26, 80) through (160, 80) to
// (294, 80).
QPainterPath wave() {
  QPainterPath path;
  path.moveTo(26, 80);
  path.quadTo(93, 55, 160, 80);
  path.quadTo(227, 105, 294, 80);
  return path;
}

TEST_F(KeyframeAnimationTest, APathMovesThePositionAndTurnsTheLayerAlongIt) {
  Layer layer;
  layer.setPosition(Point(26, 80));
  auto animation = KeyframeAnimation::make("position");
  animation->path = wave();
  animation->rotationMode = KeyframeAnimation::RotationMode::Auto;
  animation->duration = 1.4;
  animation->fillMode = Animation::FillMode::Forwards;
  animation->removedOnCompletion = false;
  layer.addAnimation(animation, "dot");

  EXPECT_NEAR(shownPosition(layer).x, 26, 1e-6);
  EXPECT_NEAR(shownPosition(layer).y, 80, 1e-6);
  // Leaving the start towards the first control point: up and to the right.
  EXPECT_NEAR(shownTurn(layer), std::atan2(55.0 - 80.0, 93.0 - 26.0), 0.01);
  advance(0.7);  // each curve takes half of the pass
  EXPECT_NEAR(shownPosition(layer).x, 160, 1e-6);
  EXPECT_NEAR(shownPosition(layer).y, 80, 1e-6);
  // The wave crosses its middle going down at the same slope it started up with.
  EXPECT_NEAR(shownTurn(layer), std::atan2(25.0, 67.0), 0.01);
  advance(0.35);
  EXPECT_GT(shownPosition(layer).y, 80.0);  // in the lower arc
  advance(1.0);
  EXPECT_NEAR(shownPosition(layer).x, 294, 1e-6);  // held by the forwards fill
  EXPECT_EQ(layer.position(), Point(26, 80));      // the model never moved

  auto reversed = KeyframeAnimation::make("position");
  reversed->path = wave();
  reversed->rotationMode = KeyframeAnimation::RotationMode::AutoReverse;
  Layer other;
  other.addAnimation(reversed, "dot");
  EXPECT_NEAR(std::remainder(shownTurn(other) - std::atan2(-25.0, 67.0) - std::numbers::pi, 2 * std::numbers::pi),
              0.0, 0.01);
}

TEST_F(KeyframeAnimationTest, PathStretchesShareThePassUnlessPaced) {
  QPainterPath corner;
  corner.moveTo(0, 0);
  corner.lineTo(10, 0);
  corner.lineTo(10, 30);
  struct Case {
    const char* name;
    KeyframeAnimation::CalculationMode mode;
    std::vector<double> keyTimes;
    Point atQuarter, atHalf;
  };
  using M = KeyframeAnimation::CalculationMode;
  const Case cases[] = {
      {"linear: a stretch each half", M::Linear, {}, Point(5, 0), Point(10, 0)},
      {"linear with key times per vertex", M::Linear, {0.0, 0.25, 1.0}, Point(10, 0), Point(10, 10)},
      {"paced: by length", M::Paced, {}, Point(10, 0), Point(10, 10)},
      {"discrete: vertex to vertex", M::Discrete, {}, Point(0, 0), Point(10, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clock::shared().useManualTime(0.0);
    Layer layer;
    auto animation = KeyframeAnimation::make("position");
    animation->path = corner;
    animation->calculationMode = c.mode;
    animation->keyTimes = c.keyTimes;
    animation->duration = 1.0;
    layer.addAnimation(animation, "walk");
    advance(0.25);
    EXPECT_NEAR(shownPosition(layer).x, c.atQuarter.x, 1e-6);
    EXPECT_NEAR(shownPosition(layer).y, c.atQuarter.y, 1e-6);
    advance(0.25);
    EXPECT_NEAR(shownPosition(layer).x, c.atHalf.x, 1e-6);
    EXPECT_NEAR(shownPosition(layer).y, c.atHalf.y, 1e-6);
  }
}

TEST_F(KeyframeAnimationTest, EmptyOrSingleValuesAreSafe) {
  Layer layer;
  layer.setOpacity(0.3);
  auto none = opacityKeys({});
  layer.addAnimation(none, "none");
  EXPECT_DOUBLE_EQ(shownOpacity(layer), 0.3);
  layer.addAnimation(opacityKeys({0.8}), "one");
  advance(0.5);
  EXPECT_DOUBLE_EQ(shownOpacity(layer), 0.8);
  // A kind that does not fit the key path changes nothing.
  auto wrong = KeyframeAnimation::make("opacity");
  wrong->values = {Point(1, 1), Point(2, 2)};
  layer.removeAllAnimations();
  layer.addAnimation(wrong, "wrong");
  EXPECT_DOUBLE_EQ(shownOpacity(layer), 0.3);
}

}  // namespace
}  // namespace tk
