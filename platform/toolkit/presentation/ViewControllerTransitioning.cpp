#include "platform/toolkit/presentation/ViewControllerTransitioning.h"

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/View.h"

namespace tk {

using QV::Foundation::CLog;

// --- TransitionContext ---

TransitionContext::TransitionContext(View* container, Side from, Side to, bool animated, Finish finish)
    : m_container(container), m_from(from), m_to(to), m_animated(animated), m_finish(std::move(finish)) {}

ViewController* TransitionContext::viewControllerForKey(TransitionKey key) const { return side(key).controller; }

View* TransitionContext::viewForKey(TransitionKey key) const { return side(key).view; }

Rect TransitionContext::initialFrameForViewController(const ViewController* controller) const {
  if (controller && controller == m_from.controller) return m_from.initialFrame;
  if (controller && controller == m_to.controller) return m_to.initialFrame;
  return Rect();
}

Rect TransitionContext::finalFrameForViewController(const ViewController* controller) const {
  if (controller && controller == m_from.controller) return m_from.finalFrame;
  if (controller && controller == m_to.controller) return m_to.finalFrame;
  return Rect();
}

void TransitionContext::completeTransition(bool didComplete) {
  if (m_completed) {
    CLog::Line("TransitionContext: the transition was already completed; the second call was ignored");
    return;
  }
  m_completed = true;
  auto keep = shared_from_this();
  Finish finish = std::move(m_finish);
  if (finish) finish(didComplete);
}

// --- DefaultTransitionAnimator ---

DefaultTransitionAnimator::DefaultTransitionAnimator(Kind kind, View* dimmingView) : m_kind(kind), m_dimming(dimmingView) {}

void DefaultTransitionAnimator::animateTransition(ViewControllerContextTransitioning& context) {
  View* container = context.containerView();
  ViewController* toController = context.viewControllerForKey(TransitionKey::To);
  ViewController* fromController = context.viewControllerForKey(TransitionKey::From);
  View* toView = context.viewForKey(TransitionKey::To);
  View* fromView = context.viewForKey(TransitionKey::From);
  const Rect bounds = container ? container->bounds() : Rect();
  const double duration = transitionDuration(&context);
  auto shared = [](View* view) { return view ? view->sharedAs<View>() : nullptr; };
  const bool appearing = m_kind == Kind::SlideUp || m_kind == Kind::PushFromRight || m_kind == Kind::FadeIn;

  // The view that comes goes into the container where it starts.
  const Rect toFinal = context.finalFrameForViewController(toController);
  const Rect fromInitial = context.initialFrameForViewController(fromController);
  if (toView && container) {
    if (appearing)
      container->addSubview(shared(toView));
    else if (fromView && fromView->superview() == container)
      container->insertSubviewBelow(shared(toView), fromView);
    else
      container->insertSubview(shared(toView), 0);
    View::performWithoutAnimation([&] {
      Rect start = toFinal;
      switch (m_kind) {
        case Kind::SlideUp: start = toFinal.offsetBy(0, bounds.maxY() - toFinal.minY()); break;
        case Kind::PushFromRight: start = toFinal.offsetBy(bounds.width(), 0); break;
        case Kind::PopToRight: start = toFinal.offsetBy(-bounds.width() * 0.3, 0); break;
        default: break;
      }
      toView->setFrame(start);
      if (m_kind == Kind::FadeIn) toView->setAlpha(0.0);
      if (m_dimming) m_dimming->setAlpha(appearing ? 0.0 : 1.0);
    });
  }
  if (m_dimming && !toView)
    View::performWithoutAnimation([&] { m_dimming->setAlpha(appearing ? 0.0 : 1.0); });

  auto ctx = retainContext(context);
  // The views may go with their window before the animation ends.
  std::weak_ptr<View> weakFrom = fromView ? fromView->sharedAs<View>() : nullptr;
  View::animate(
      duration, 0.0, AnimationOptions::CurveEaseInOut,
      [&] {
        if (toView) {
          toView->setFrame(toFinal);
          if (m_kind == Kind::FadeIn) toView->setAlpha(1.0);
        }
        if (fromView) {
          switch (m_kind) {
            case Kind::SlideDown: fromView->setFrame(fromInitial.offsetBy(0, bounds.maxY() - fromInitial.minY())); break;
            case Kind::PushFromRight: fromView->setFrame(fromInitial.offsetBy(-bounds.width() * 0.3, 0)); break;
            case Kind::PopToRight: fromView->setFrame(fromInitial.offsetBy(bounds.width(), 0)); break;
            case Kind::FadeOut: fromView->setAlpha(0.0); break;
            default: break;
          }
        }
        if (m_dimming) m_dimming->setAlpha(appearing ? 1.0 : 0.0);
      },
      [ctx, weakFrom, kind = m_kind](bool) {
        if (auto from = weakFrom.lock(); from && kind == Kind::FadeOut) from->setAlpha(1.0);
        ctx->completeTransition(!ctx->transitionWasCancelled());
      });
}

}  // namespace tk
