#include <cmath>
#include <optional>
#include <vector>

#include "app/utilities/FadeAnimationController.h"
#include "app/utilities/MacTopSlideAnimationController.h"
#include "app/utilities/ZoomAnimationController.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"

namespace {

using dabwork::testing::UtilitiesTest;

// A context for animators under test: a container, two controllers, a final frame for the to-side, a
// cancelled flag, and the moment and flag of the completion.
class FakeContext : public tk::ViewControllerContextTransitioning {
public:
  FakeContext() : container(tk::View::make({0, 0, 400, 300})), from(tk::ViewController::make()),
                  to(tk::ViewController::make()) {
    from->view()->setFrame({0, 0, 400, 300});
    to->view()->setFrame({0, 0, 200, 100});
    container->addSubview(from->view());
  }
  tk::View* containerView() const override { return container.get(); }
  tk::ViewController* viewControllerForKey(tk::TransitionKey key) const override {
    return key == tk::TransitionKey::From ? from.get() : to.get();
  }
  tk::View* viewForKey(tk::TransitionKey key) const override { return viewControllerForKey(key)->view().get(); }
  tk::Rect initialFrameForViewController(const tk::ViewController*) const override { return {}; }
  tk::Rect finalFrameForViewController(const tk::ViewController* c) const override {
    return c == to.get() ? tk::Rect(0, 0, 400, 300) : tk::Rect();
  }
  bool isAnimated() const override { return true; }
  bool transitionWasCancelled() const override { return cancelled; }
  void completeTransition(bool didComplete) override {
    ++completions;
    completed = didComplete;
    completedAt = tk::Clock::shared().now();
  }

  tk::ViewPtr container;
  tk::ViewControllerPtr from;
  tk::ViewControllerPtr to;
  bool cancelled = false;
  int completions = 0;
  std::optional<bool> completed;
  double completedAt = -1;
};

class TransitionAnimationControllerTest : public UtilitiesTest {
protected:
  static tk::LayerState shown(const tk::ViewControllerPtr& controller) {
    return controller->view()->layer().presentation();
  }
  static double shownY(const tk::ViewControllerPtr& controller) {
    const tk::LayerState s = shown(controller);
    return s.position.y - s.bounds.size.height / 2;
  }
  static double shownScaleX(const tk::ViewControllerPtr& controller) { return shown(controller).transform.m11; }
};

TEST_F(TransitionAnimationControllerTest, TheBaseHoldsADurationAndDirectionAndDoesNothing) {
  TransitionAnimationController base;
  EXPECT_EQ(base.duration(), 0.4);
  EXPECT_FALSE(base.reverse());
  FakeContext context;
  EXPECT_EQ(base.transitionDuration(&context), 0.4);
  {
    QV::Foundation::CLogCapture log;
    base.setDuration(-2);
    EXPECT_EQ(log.Count("not a duration"), 1);
  }
  EXPECT_EQ(base.duration(), 0.0);
  base.animateTransition(context);
  advance(1);
  EXPECT_EQ(context.completions, 0);
}

TEST_F(TransitionAnimationControllerTest, AFadePutsTheNewScreenBehindAndFadesTheOldOne) {
  for (const bool cancelled : {false, true}) {
    FakeContext context;
    context.cancelled = cancelled;
    FadeAnimationController fade;
    const double start = now();
    fade.animateTransition(context);
    ASSERT_EQ(context.container->subviews().size(), 2u);
    EXPECT_EQ(context.container->subviews().front().get(), context.to->view().get()) << "the new screen goes behind";
    EXPECT_EQ(context.to->view()->frame(), tk::Rect(0, 0, 400, 300));
    advance(0.2);
    EXPECT_NEAR(shown(context.from).opacity, 0.5, 0.25);
    advance(0.21);
    EXPECT_EQ(context.completions, 1);
    EXPECT_NEAR(context.completedAt - start, 0.4, 1e-9);
    EXPECT_EQ(context.completed, !cancelled);
    EXPECT_EQ(context.from->view()->alpha(), 1.0);
    EXPECT_EQ(context.from->view()->superview() == context.container.get(), cancelled)
        << "a cancelled fade keeps the old screen";
  }
}

TEST_F(TransitionAnimationControllerTest, TheTopSlidePresentsSlowerThanItDismisses) {
  FakeContext context;
  MacTopSlideAnimationController slide;
  slide.animateTransition(context);
  EXPECT_EQ(context.to->view()->layer().position(), tk::Point(200, 94)) << "its place";
  EXPECT_EQ(shown(context.to).transform.m42, -100) << "starts a sheet's height above its place";
  advance(0.59);
  EXPECT_EQ(context.completions, 0);
  advance(0.02);
  EXPECT_EQ(context.completions, 1);
  EXPECT_EQ(context.completed, true);
  EXPECT_EQ(context.to->view()->frame(), tk::Rect(100, 44, 200, 100));

  // Dismissal: the sheet is the from-view now; the screen under it stays.
  FakeContext dismissal;
  dismissal.from->view()->setFrame({0, 0, 200, 100});
  dismissal.to->view()->setFrame({0, 0, 400, 300});
  MacTopSlideAnimationController back;
  back.setReverse(true);
  const double start = now();
  back.animateTransition(dismissal);
  EXPECT_EQ(dismissal.from->view()->layer().position(), tk::Point(200, 94));
  EXPECT_EQ(shown(dismissal.from).transform.m42, 0) << "starts in its place";
  advance(0.41);
  EXPECT_NEAR(dismissal.completedAt - start, 0.4, 1e-9);
  EXPECT_EQ(dismissal.from->view()->superview(), nullptr);
  EXPECT_EQ(dismissal.to->view()->frame(), tk::Rect(0, 0, 400, 300));
}

TEST_F(TransitionAnimationControllerTest, AZoomPresentationTiltsTheOldScreenThenSlidesTheNewOneUp) {
  FakeContext context;
  ZoomAnimationController zoom;
  zoom.animateTransition(context);
  ASSERT_EQ(context.container->subviews().back().get(), context.to->view().get()) << "the new screen above";
  EXPECT_NEAR(shownY(context.to), 300, 1e-9) << "waiting below the container";
  advance(0.1);
  EXPECT_NEAR(shown(context.from).opacity, 0.6, 1e-9);
  EXPECT_NEAR(shownScaleX(context.from), ZoomAnimationController::firstTransform().m11, 1e-9);
  EXPECT_NEAR(shownY(context.to), 300, 1e-9) << "the slide has not begun";
  advance(0.1);
  EXPECT_NEAR(shownScaleX(context.from), 0.75, 1e-9);
  advance(0.33);
  EXPECT_EQ(context.completions, 0);
  EXPECT_LT(shownY(context.to), 300);
  advance(0.02);
  EXPECT_EQ(context.completions, 1);
  EXPECT_NEAR(context.completedAt, 0.54, 1e-9);
  EXPECT_EQ(context.to->view()->frame(), tk::Rect(0, 0, 400, 300));
}

TEST_F(TransitionAnimationControllerTest, AZoomDismissalSlidesTheOldScreenDownAndGrowsTheOneUnderneath) {
  FakeContext context;
  context.cancelled = true;  // the zoom completes with true regardless
  ZoomAnimationController zoom;
  zoom.setReverse(true);
  zoom.animateTransition(context);
  ASSERT_EQ(context.container->subviews().front().get(), context.to->view().get()) << "the new screen below";
  EXPECT_NEAR(shownScaleX(context.to), 0.6, 1e-9);
  advance(0.13);
  EXPECT_NEAR(shownScaleX(context.to), 0.6, 1e-9) << "waits for its delay";
  EXPECT_GT(shownY(context.from), 0);
  advance(0.08);
  EXPECT_NEAR(shownY(context.from), 300, 1e-9) << "the old screen is down after 0.2 s";
  EXPECT_GT(shownScaleX(context.to), 0.6);
  advance(0.12);
  EXPECT_EQ(context.completions, 0);
  advance(0.02);
  EXPECT_EQ(context.completions, 1);
  EXPECT_NEAR(context.completedAt, 0.34, 1e-9);
  EXPECT_EQ(context.completed, true);
  EXPECT_TRUE(context.to->view()->layer().transform().isIdentity());
  EXPECT_EQ(context.to->view()->alpha(), 1.0);
}

TEST_F(TransitionAnimationControllerTest, AZoomInsideANavigationControllerLeavesTheBarUncovered) {
  FakeContext context;
  auto navigation = tk::NavigationController::make(context.to);
  const tk::Rect target = ZoomAnimationController::targetFrame(*context.container, context.to.get());
  EXPECT_EQ(target, tk::Rect(0, 44, 400, 256));
  navigation->setNavigationBarHidden(true);
  EXPECT_EQ(ZoomAnimationController::targetFrame(*context.container, context.to.get()), tk::Rect(0, 0, 400, 300));
  EXPECT_EQ(ZoomAnimationController::offscreenFrame(*context.container), tk::Rect(0, 300, 400, 300));
}

TEST_F(TransitionAnimationControllerTest, TheZoomTransformsHaveTheirPerspectiveScaleAndTilt) {
  const tk::Transform3D first = ZoomAnimationController::firstTransform();
  const tk::Transform3D second = ZoomAnimationController::secondTransformWithView();
  EXPECT_DOUBLE_EQ(second.m34, -1.0 / 900.0);
  EXPECT_DOUBLE_EQ(second.m11, 0.75);
  EXPECT_DOUBLE_EQ(second.m22, 0.75);
  EXPECT_DOUBLE_EQ(first.m11, 0.95);
  // Tilted about x: the y axis leans into z by the angle.
  EXPECT_NEAR(first.m22, 0.95 * std::cos(ZoomAnimationController::kTiltAngle), 1e-12);
  EXPECT_NEAR(std::abs(first.m23), std::sin(ZoomAnimationController::kTiltAngle), 1e-12);
}

}  // namespace
