#include "app/utilities/FadeAnimationController.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

void FadeAnimationController::animateTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController*,
                                                tk::ViewController* to, tk::View* fromView, tk::View* toView) {
  tk::View* container = context.containerView();
  if (!container || !fromView || !toView) {
    CLog::Line("FadeAnimationController: the transition has no container or no view on one side; it completes at once");
    context.completeTransition(!context.transitionWasCancelled());
    return;
  }
  tk::ViewPtr toShared = toView->sharedAs<tk::View>();
  container->addSubview(toShared);
  container->sendSubviewToBack(toView);
  toView->setFrame(context.finalFrameForViewController(to));
  std::shared_ptr<tk::View> fromShared = fromView->sharedAs<tk::View>();
  tk::ViewControllerContextTransitioning* ctx = &context;
  tk::View::animate(
      transitionDuration(&context), [fromView] { fromView->setAlpha(0.0); },
      [ctx, fromShared](bool) {
        const bool cancelled = ctx->transitionWasCancelled();
        if (!cancelled) fromShared->removeFromSuperview();
        fromShared->setAlpha(1.0);
        ctx->completeTransition(!cancelled);
      });
}
