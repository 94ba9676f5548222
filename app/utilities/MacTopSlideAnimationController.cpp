#include "app/utilities/MacTopSlideAnimationController.h"

#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

void MacTopSlideAnimationController::animateTransition(tk::ViewControllerContextTransitioning& context,
                                                       tk::ViewController*, tk::ViewController*, tk::View* fromView,
                                                       tk::View* toView) {
  tk::View* sheet = reverse() ? (fromView ? fromView : toView) : (toView ? toView : fromView);
  tk::View* container = context.containerView();
  if (!container || !sheet) {
    CLog::Line("MacTopSlideAnimationController: the transition has no container or no sheet; it completes at once");
    context.completeTransition(!context.transitionWasCancelled());
    return;
  }
  tk::ViewPtr shared = sheet->sharedAs<tk::View>();
  container->addSubview(shared);
  sheet->setTransform(tk::AffineTransform::identity());
  const tk::Size size = sheet->bounds().size;
  const tk::Rect placed = PositioningRectCenterXAtTop(container->bounds(), tk::Rect(0, 0, size.width, size.height));
  sheet->setFrame(PositioningRectOffsetY(placed, kTopOffset));

  const tk::AffineTransform above = tk::AffineTransform::makeTranslation(0.0, -size.height);
  const unsigned options = tk::AnimationOptions::AllowUserInteraction | tk::AnimationOptions::BeginFromCurrentState;
  const double d = transitionDuration(&context);
  tk::ViewControllerContextTransitioning* ctx = &context;
  if (!reverse()) {
    sheet->setTransform(above);
    tk::View::animateSpring(
        1.5 * d, 0.0, 1.0, 1.0, options, [shared] { shared->setTransform(tk::AffineTransform::identity()); },
        [ctx](bool) { ctx->completeTransition(!ctx->transitionWasCancelled()); });
    return;
  }
  tk::View::animate(
      d, 0.0, options, [shared, above] { shared->setTransform(above); },
      [ctx, shared](bool) {
        shared->removeFromSuperview();
        ctx->completeTransition(!ctx->transitionWasCancelled());
      });
}
