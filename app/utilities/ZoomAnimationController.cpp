#include "app/utilities/ZoomAnimationController.h"

#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"

using QV::Foundation::CLog;

namespace {

// The times of the zoom (see the header): the whole duration d, its half h, and s, the delay of the part
// that starts late.
struct ZoomTiming {
  double whole;
  double half;
  double delay;
};

ZoomTiming zoomTiming(double duration) {
  const double half = duration * 0.5;
  return {duration, half, half - 0.3 * half};
}

// The tilt as two keyframes: to the first transform (the view fading to alpha), then on to end.
void addTiltKeyframes(const tk::ViewPtr& view, double alpha, const tk::Transform3D& end) {
  tk::View::addKeyframe(0.0, 0.5, [view, alpha] {
    view->layer().setTransform(ZoomAnimationController::firstTransform());
    view->setAlpha(alpha);
  });
  tk::View::addKeyframe(0.5, 0.5, [view, end] { view->layer().setTransform(end); });
}

}  // namespace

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
  const ZoomTiming time = zoomTiming(duration());
  tk::ViewPtr toShared = toView->sharedAs<tk::View>();
  tk::ViewPtr fromShared = fromView->sharedAs<tk::View>();
  container.insertSubviewAbove(toShared, fromView);
  toView->setFrame(offscreenFrame(container));
  const tk::Rect target = targetFrame(container, to);

  tk::View::animateKeyframes(time.half, 0.0, 0,
                             [fromShared] { addTiltKeyframes(fromShared, 0.6, secondTransformWithView()); });
  auto ctx = tk::retainContext(context);
  tk::View::animate(
      time.whole, time.delay, 0, [toShared, target] { toShared->setFrame(target); },
      [ctx](bool) { ctx->completeTransition(true); });
}

void ZoomAnimationController::dismissTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController*,
                                                tk::ViewController* to, tk::View* fromView, tk::View* toView) {
  tk::View& container = *context.containerView();
  const ZoomTiming time = zoomTiming(duration());
  tk::ViewPtr toShared = toView->sharedAs<tk::View>();
  tk::ViewPtr fromShared = fromView->sharedAs<tk::View>();
  container.insertSubviewBelow(toShared, fromView);
  toView->setFrame(targetFrame(container, to));
  toView->layer().setTransform(tk::Transform3D::identity().scaled(0.6, 0.6, 1.0));
  toView->setAlpha(0.6);

  auto ctx = tk::retainContext(context);
  tk::View::animateKeyframes(
      time.half, time.delay, 0, [toShared] { addTiltKeyframes(toShared, 1.0, tk::Transform3D::identity()); },
      [ctx](bool) { ctx->completeTransition(true); });
  const tk::Rect below = offscreenFrame(container);
  tk::View::animate(time.half, [fromShared, below] { fromShared->setFrame(below); });
}
