#include "app/utilities/ZoomAnimationController.h"

#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"

using QV::Foundation::CLog;

tk::Transform3D ZoomAnimationController::firstTransform() {
  tk::Transform3D perspective = tk::Transform3D::identity();
  perspective.m34 = kPerspective;
  return perspective.scaled(0.95, 0.95, 1.0).rotated(kTiltAngle, 1.0, 0.0, 0.0);
}

tk::Transform3D ZoomAnimationController::secondTransformWithView(const tk::View*) {
  tk::Transform3D perspective = tk::Transform3D::identity();
  // The perspective of the tilt as set, not as the rotation leaves it in the tilted matrix.
  perspective.m34 = kPerspective;
  return perspective.scaled(0.75, 0.75, 1.0);
}

tk::Rect ZoomAnimationController::targetFrame(const tk::View& container, const tk::ViewController* to) {
  tk::Rect frame = container.frame();
  const tk::NavigationController* navigation = to ? to->navigationController() : nullptr;
  if (navigation && !navigation->isNavigationBarHidden() && frame.origin.y == 0.0) {
    const double bar = AppConstants::defaultNavigationBarHeight();
    frame.origin.y += bar;
    frame.size.height -= bar;
  }
  return frame;
}

tk::Rect ZoomAnimationController::offscreenFrame(const tk::View& container) {
  tk::Rect frame = container.frame();
  frame.origin.y = container.bounds().size.height;
  return frame;
}

void ZoomAnimationController::animateTransition(tk::ViewControllerContextTransitioning& context,
                                                tk::ViewController* from, tk::ViewController* to, tk::View* fromView,
                                                tk::View* toView) {
  if (!context.containerView() || !fromView || !toView) {
    CLog::Line("ZoomAnimationController: the transition has no container or no view on one side; it completes at once");
    context.completeTransition(true);
    return;
  }
  if (reverse())
    dismissTransition(context, from, to, fromView, toView);
  else
    presentTransition(context, from, to, fromView, toView);
}

void ZoomAnimationController::presentTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController*,
                                                tk::ViewController* to, tk::View* fromView, tk::View* toView) {
  tk::View& container = *context.containerView();
  const double d = duration();
  const double h = d * 0.5;
  const double s = h - 0.3 * h;
  tk::ViewPtr toShared = toView->sharedAs<tk::View>();
  tk::ViewPtr fromShared = fromView->sharedAs<tk::View>();
  container.insertSubviewAbove(toShared, fromView);
  toView->setFrame(offscreenFrame(container));
  const tk::Rect target = targetFrame(container, to);

  tk::View::animateKeyframes(h, 0.0, 0, [fromShared] {
    tk::View::addKeyframe(0.0, 0.5, [fromShared] {
      fromShared->layer().setTransform(firstTransform());
      fromShared->setAlpha(0.6);
    });
    tk::View::addKeyframe(0.5, 0.5, [fromShared] { fromShared->layer().setTransform(secondTransformWithView()); });
  });
  auto ctx = tk::retainContext(context);
  tk::View::animate(
      d, s, 0, [toShared, target] { toShared->setFrame(target); }, [ctx](bool) { ctx->completeTransition(true); });
}

void ZoomAnimationController::dismissTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController*,
                                                tk::ViewController* to, tk::View* fromView, tk::View* toView) {
  tk::View& container = *context.containerView();
  const double d = duration();
  const double h = d * 0.5;
  const double s = h - 0.3 * h;
  tk::ViewPtr toShared = toView->sharedAs<tk::View>();
  tk::ViewPtr fromShared = fromView->sharedAs<tk::View>();
  container.insertSubviewBelow(toShared, fromView);
  toView->setFrame(targetFrame(container, to));
  toView->layer().setTransform(tk::Transform3D::identity().scaled(0.6, 0.6, 1.0));
  toView->setAlpha(0.6);

  auto ctx = tk::retainContext(context);
  tk::View::animateKeyframes(
      h, s, 0,
      [toShared] {
        tk::View::addKeyframe(0.0, 0.5, [toShared] {
          toShared->layer().setTransform(firstTransform());
          toShared->setAlpha(1.0);
        });
        tk::View::addKeyframe(0.5, 0.5, [toShared] { toShared->layer().setTransform(tk::Transform3D::identity()); });
      },
      [ctx](bool) { ctx->completeTransition(true); });
  const tk::Rect below = offscreenFrame(container);
  tk::View::animate(h, [fromShared, below] { fromShared->setFrame(below); });
}
