#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/Transaction.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::expectRectNear;
using tk::testing::kPi;

class LayerTest : public tk::testing::ToolkitTest {};

double opacityAt(const Layer& layer) { return layer.presentation().opacity; }

TEST_F(LayerTest, FrameIsTheBoxAroundTheTransformedBounds) {
  struct Case {
    const char* name;
    Transform3D transform;
    Point anchor;
    Rect frame;
  };
  // Bounds 100 × 50 at position (200, 100).
  const double r = std::sqrt(2.0) / 2;
  const Case cases[] = {
      {"identity", Transform3D(), Point(0.5, 0.5), Rect(150, 75, 100, 50)},
      {"anchor at the top left", Transform3D(), Point(0, 0), Rect(200, 100, 100, 50)},
      {"scale 2", Transform3D::makeScale(2, 2, 1), Point(0.5, 0.5), Rect(100, 50, 200, 100)},
      {"quarter turn", Transform3D::makeRotation(kPi / 2, 0, 0, 1), Point(0.5, 0.5), Rect(175, 50, 50, 100)},
      {"eighth turn", Transform3D::makeRotation(kPi / 4, 0, 0, 1), Point(0.5, 0.5),
       Rect(200 - 75 * r, 100 - 75 * r, 150 * r, 150 * r)},
      {"scale about the top left", Transform3D::makeScale(0.5, 0.5, 1), Point(0, 0), Rect(200, 100, 50, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer layer;
    layer.setBounds(Rect(0, 0, 100, 50));
    layer.setAnchorPoint(c.anchor);
    layer.setPosition(Point(200, 100));
    layer.setTransform(c.transform);
    expectRectNear(layer.frame(), c.frame);
  }
}

TEST_F(LayerTest, SettingTheFrameUnderATransformKeepsTheTransform) {
  Layer layer;
  layer.setBounds(Rect(0, 0, 10, 10));
  layer.setTransform(Transform3D::makeScale(2, 2, 1));
  layer.setFrame(Rect(0, 0, 100, 60));
  EXPECT_EQ(layer.bounds().size, Size(50, 30));
  EXPECT_EQ(layer.position(), Point(50, 30));
  expectRectNear(layer.frame(), Rect(0, 0, 100, 60));

  // A quarter turn exchanges the sides.
  layer.setTransform(Transform3D::makeRotation(kPi / 2, 0, 0, 1));
  layer.setFrame(Rect(10, 20, 40, 80));
  EXPECT_NEAR(layer.bounds().size.width, 80, 1e-9);
  EXPECT_NEAR(layer.bounds().size.height, 40, 1e-9);
  expectRectNear(layer.frame(), Rect(10, 20, 40, 80));

  // An eighth turn cannot make every box: the size stays and the box is centred in the frame.
  layer.setBounds(Rect(0, 0, 10, 10));
  layer.setTransform(Transform3D::makeRotation(kPi / 4, 0, 0, 1));
  layer.setFrame(Rect(0, 0, 100, 40));
  EXPECT_EQ(layer.bounds().size, Size(10, 10));
  EXPECT_NEAR(layer.position().x, std::sqrt(50.0), 1e-9);  // the box's left edge at 0
}

TEST_F(LayerTest, TreeOperationsKeepOrderAndRefuseCycles) {
  LayerPtr root = Layer::make(), a = Layer::make(), b = Layer::make(), c = Layer::make();
  root->addSublayer(a);
  root->addSublayer(b);
  root->insertSublayer(c, 0);
  EXPECT_EQ(root->sublayers(), (std::vector<LayerPtr>{c, a, b}));
  root->insertSublayerAbove(c, b.get());
  EXPECT_EQ(root->sublayers(), (std::vector<LayerPtr>{a, b, c}));
  root->insertSublayerBelow(c, a.get());
  EXPECT_EQ(root->sublayers(), (std::vector<LayerPtr>{c, a, b}));
  a->addSublayer(b);  // moves b
  EXPECT_EQ(root->sublayers(), (std::vector<LayerPtr>{c, a}));
  EXPECT_EQ(b->superlayer(), a.get());

  QV::Foundation::CLogCapture log;
  b->addSublayer(root);
  b->addSublayer(b);
  EXPECT_EQ(log.Count("inside itself"), 2);
  EXPECT_EQ(root->superlayer(), nullptr);

  b->removeFromSuperlayer();
  EXPECT_TRUE(a->sublayers().empty());
  EXPECT_EQ(b->superlayer(), nullptr);
}

TEST_F(LayerTest, ConversionAndHitTestingFollowTransformsAndBoundsOrigins) {
  LayerPtr root = Layer::make(), child = Layer::make(), grandchild = Layer::make();
  root->setFrame(Rect(0, 0, 400, 400));  // hit testing starts in the root's superlayer coordinates
  child->setFrame(Rect(100, 100, 100, 100));
  child->setBounds(Rect(50, 0, 100, 100));  // scrolled 50 to the right
  grandchild->setFrame(Rect(60, 10, 20, 20));
  root->addSublayer(child);
  child->addSublayer(grandchild);
  EXPECT_EQ(grandchild->convertPointTo(Point(0, 0), root.get()), Point(110, 110));
  EXPECT_EQ(root->hitTest(Point(115, 115)), grandchild.get());
  EXPECT_EQ(root->hitTest(Point(105, 105)), child.get());

  child->setTransform(Transform3D::makeScale(2, 2, 1));  // about the centre (150, 150)
  const Point p = grandchild->convertPointTo(Point(0, 0), root.get());
  EXPECT_NEAR(p.x, 70, 1e-9);
  EXPECT_NEAR(p.y, 70, 1e-9);
  const Point back = grandchild->convertPointFrom(p, root.get());
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  EXPECT_EQ(root->hitTest(Point(75, 75)), grandchild.get());
  expectRectNear(grandchild->convertRectTo(Rect(0, 0, 20, 20), nullptr), Rect(70, 70, 40, 40));
}

TEST_F(LayerTest, BasicAnimationsChangeOnlyThePresentation) {
  Layer layer;
  auto fade = BasicAnimation::make("opacity");
  fade->fromValue = 1.0;
  fade->toValue = 0.0;
  fade->duration = 1.0;
  layer.setOpacity(0.0);
  layer.addAnimation(fade, "fade");
  EXPECT_EQ(layer.opacity(), 0.0);
  EXPECT_DOUBLE_EQ(opacityAt(layer), 1.0);
  advance(0.25);
  EXPECT_DOUBLE_EQ(opacityAt(layer), 0.75);
  advance(0.75);
  EXPECT_DOUBLE_EQ(opacityAt(layer), 0.0);
  EXPECT_FALSE(layer.hasAnimations());  // removed on completion
}

TEST_F(LayerTest, ATreeAnimatesOnlyWhileAnAnimationRunsInWhatItDraws) {
  // A window keeps drawing while its own tree animates, not while some other tree does.
  auto root = Layer::make(), child = Layer::make(), grandchild = Layer::make(), other = Layer::make();
  auto mask = Layer::make();
  root->addSublayer(child);
  child->addSublayer(grandchild);
  auto fade = BasicAnimation::make("opacity");
  fade->fromValue = 1.0;
  fade->toValue = 0.5;
  fade->duration = 1.0;

  other->addAnimation(fade, "fade");
  EXPECT_GE(Layer::runningAnimationCount(), 1);
  EXPECT_FALSE(root->treeHasRunningAnimations());
  EXPECT_TRUE(other->treeHasRunningAnimations());

  grandchild->addAnimation(fade, "fade");
  EXPECT_TRUE(root->treeHasRunningAnimations());
  // A hidden layer draws nothing, animated or not.
  child->setHidden(true);
  EXPECT_FALSE(root->treeHasRunningAnimations());
  child->setHidden(false);
  EXPECT_TRUE(root->treeHasRunningAnimations());
  advance(1.0);
  EXPECT_FALSE(root->treeHasRunningAnimations());
  EXPECT_FALSE(other->treeHasRunningAnimations());

  // A mask is drawn with its layer.
  child->setMask(mask);
  mask->addAnimation(fade, "fade");
  EXPECT_TRUE(root->treeHasRunningAnimations());
  mask->removeAllAnimations();
  EXPECT_FALSE(root->treeHasRunningAnimations());
}

TEST_F(LayerTest, TimingOfRepeatsAutoreverseAndFill) {
  struct Sample {
    double time;
    double scale;
  };
  // The pulse of a three-circle activity view: 0.6 to 0.8 over 0.2 s and back, once, then held at the
  // end (which, reversed, is the start) inside a group of 0.9 s repeating for ever, which sits in a
  // 100000 s group.
  auto pulse = BasicAnimation::make("transform");
  pulse->fromValue = Transform3D::makeScale(0.6, 0.6, 1);
  pulse->toValue = Transform3D::makeScale(0.8, 0.8, 1);
  pulse->duration = 0.2;
  pulse->autoreverses = true;
  pulse->repeatCount = 1;
  pulse->fillMode = Animation::FillMode::Forwards;
  pulse->removedOnCompletion = false;
  auto inner = AnimationGroup::make();
  inner->duration = 0.9;
  inner->repeatCount = Animation::kInfinity;
  inner->beginTime = 0.3;  // the second circle
  inner->animations = {pulse};
  auto outer = AnimationGroup::make();
  outer->duration = 100000;
  outer->animations = {inner};

  Layer circle;
  circle.addAnimation(outer, "kCircleAnimation");
  const Sample samples[] = {
      {0.1, 1.0},   // the inner group has not begun: the model's identity shows
      {0.3, 0.6},   {0.4, 0.7}, {0.5, 0.8}, {0.6, 0.7}, {0.75, 0.6},  // held after the pulse
      {1.1, 0.6},   // still the first pass of the inner group
      {1.3, 0.7},   // second pass: 0.1 s into the pulse
      {90.35, 0.65},  // 90.35 - 0.3 = 100 passes and 0.05 s
  };
  double at = 0;
  for (const Sample& s : samples) {
    advance(s.time - at);
    at = s.time;
    EXPECT_NEAR(circle.presentation().transform.m11, s.scale, 1e-9) << "at " << s.time;
  }
  EXPECT_EQ(circle.animationKeys(), std::vector<std::string>{"kCircleAnimation"});
}

TEST_F(LayerTest, StopCallbacksReportWhetherTheAnimationFinished) {
  Layer layer;
  std::vector<std::string> events;
  auto first = BasicAnimation::make("position");
  first->toValue = Point(100, 0);
  first->duration = 1.0;
  first->onStart = [&] { events.push_back("first started"); };
  first->onStop = [&](bool finished) { events.push_back(finished ? "first finished" : "first cut short"); };
  auto second = BasicAnimation::make("position");
  second->toValue = Point(0, 100);
  second->duration = 0.5;
  second->onStop = [&](bool finished) { events.push_back(finished ? "second finished" : "second cut short"); };

  layer.addAnimation(first, "move");
  advance(0.1);
  layer.addAnimation(second, "move");  // replaces the first
  advance(1.0);
  EXPECT_EQ(events, (std::vector<std::string>{"first started", "first cut short", "second finished"}));

  auto kept = BasicAnimation::make("opacity");
  kept->toValue = 0.5;
  kept->fillMode = Animation::FillMode::Forwards;
  kept->removedOnCompletion = false;
  layer.addAnimation(kept, "dim");
  advance(1.0);
  EXPECT_DOUBLE_EQ(layer.presentation().opacity, 0.5);  // held: a "from its current value" reads this
  EXPECT_DOUBLE_EQ(layer.opacity(), 1.0);
  layer.removeAllAnimations();
  EXPECT_DOUBLE_EQ(layer.presentation().opacity, 1.0);
}

TEST_F(LayerTest, ImplicitAnimationsOnlyInAWindowsTree) {
  auto window = Window::make(Rect(0, 0, 100, 100));
  LayerPtr onScreen = Layer::make(), offScreen = Layer::make();
  window->layer().addSublayer(onScreen);
  onScreen->setBounds(Rect(0, 0, 10, 10));  // set up before it was ever shown: no animation
  EXPECT_FALSE(onScreen->hasAnimations());
  window->renderToImage();
  onScreen->setOpacity(0.0);
  offScreen->setOpacity(0.0);
  EXPECT_TRUE(onScreen->hasAnimations());
  EXPECT_FALSE(offScreen->hasAnimations());
  advance(0.125);  // half of the default quarter second
  EXPECT_GT(onScreen->presentation().opacity, 0.0);
  EXPECT_LT(onScreen->presentation().opacity, 1.0);
  advance(0.2);
  EXPECT_DOUBLE_EQ(onScreen->presentation().opacity, 0.0);

  // A transaction can turn the actions off, or time them.
  Transaction::begin();
  Transaction::setDisableActions(true);
  onScreen->setOpacity(1.0);
  Transaction::commit();
  EXPECT_FALSE(onScreen->hasAnimations());

  Transaction::begin();
  Transaction::setAnimationDuration(0.2);
  Transaction::setAnimationTimingFunction(TimingFunction::named(TimingFunction::Name::Linear));
  onScreen->setPosition(Point(40, 0));
  Transaction::commit();
  advance(0.1);
  EXPECT_NEAR(onScreen->presentation().position.x, 20, 1e-9);
}

TEST_F(LayerTest, TransactionCompletionWaitsForItsAnimations) {
  auto window = Window::make(Rect(0, 0, 100, 100));
  LayerPtr layer = Layer::make();
  window->layer().addSublayer(layer);
  window->renderToImage();
  std::vector<double> completions;
  Transaction::begin();
  Transaction::setAnimationDuration(0.2);
  Transaction::setCompletionBlock([&] { completions.push_back(now()); });
  layer->setPosition(Point(10, 10));
  Transaction::commit();
  advance(0.1);
  EXPECT_TRUE(completions.empty());
  advance(0.1);
  EXPECT_EQ(completions, std::vector<double>{0.2});

  // Nothing animated: the block runs on the next main-queue turn, not inside commit.
  Transaction::begin();
  Transaction::setCompletionBlock([&] { completions.push_back(-1); });
  Transaction::commit();
  EXPECT_EQ(completions.size(), 1u);
  MainQueue::runPending();
  EXPECT_EQ(completions.size(), 2u);

  QV::Foundation::CLogCapture log;
  Transaction::commit();
  EXPECT_EQ(log.Count("commit without begin"), 1);
}

TEST_F(LayerTest, KeyPathsReachPartsOfValues) {
  Layer layer;
  layer.setValue("bounds.size", Size(30, 40));
  layer.setValue("position.x", 12.0);
  layer.setValue("transform.scale", 2.0);
  layer.setValue("progress", 0.25);  // a custom value
  EXPECT_EQ(layer.bounds().size, Size(30, 40));
  EXPECT_EQ(layer.position().x, 12.0);
  EXPECT_DOUBLE_EQ(layer.transform().m11, 2.0);
  AnimValue progress;
  ASSERT_TRUE(layer.value("progress", progress));
  EXPECT_EQ(std::get<double>(progress), 0.25);

  auto spin = BasicAnimation::make("transform.rotation.z");
  spin->fromValue = 0.0;
  spin->toValue = 2 * kPi;
  spin->duration = 2.0;
  spin->repeatCount = Animation::kInfinity;
  layer.setTransform(Transform3D());
  layer.addAnimation(spin, "spin");
  advance(0.5);  // a quarter turn
  EXPECT_NEAR(layer.presentation().transform.m12, 1.0, 1e-9);

  QV::Foundation::CLogCapture log;
  layer.setValue("opacity", Point(1, 1));
  EXPECT_EQ(log.Count("wrong kind"), 1);
  EXPECT_EQ(layer.opacity(), 1.0);
}

}  // namespace
}  // namespace tk
