#pragma once

// Custom transitions between view controllers: the animator a screen supplies, the context the toolkit
// hands it, and the delegate that supplies animators for presentations. Main thread.
//
// An animator is asked for its duration and told to animate. It adds the to-view to the context's
// container view (at its final frame or on the way there), animates as it likes on the toolkit's clock,
// and must call completeTransition exactly once, with true unless the transition was cancelled; the
// toolkit then finishes the transition (views put in their final places, the last appearance calls,
// the completion). A view of the from or to controller that the transition does not move (the
// presenting view of a sheet) has no view for its key; the controllers' own views are always there.

#include <functional>
#include <memory>

#include "platform/toolkit/values/Geometry.h"

namespace tk {

class View;
class ViewController;

enum class TransitionKey { From, To };

// What an animator is given. Animations that finish the transition later hold the context through
// retainContext, so that it outlives them even when the controllers go first.
class ViewControllerContextTransitioning : public std::enable_shared_from_this<ViewControllerContextTransitioning> {
public:
  virtual ~ViewControllerContextTransitioning() = default;
  virtual View* containerView() const = 0;
  virtual ViewController* viewControllerForKey(TransitionKey key) const = 0;
  // The view the transition moves for that side, or null.
  virtual View* viewForKey(TransitionKey key) const = 0;
  // In the container's coordinates; the zero rectangle when the controller is not part of the
  // transition or its frame is not known.
  virtual Rect initialFrameForViewController(const ViewController* controller) const = 0;
  virtual Rect finalFrameForViewController(const ViewController* controller) const = 0;
  virtual bool isAnimated() const = 0;
  virtual bool transitionWasCancelled() const = 0;
  virtual void completeTransition(bool didComplete) = 0;
};

// What a screen supplies to animate a transition.
class ViewControllerAnimatedTransitioning {
public:
  virtual ~ViewControllerAnimatedTransitioning() = default;
  virtual double transitionDuration(ViewControllerContextTransitioning* context) = 0;
  virtual void animateTransition(ViewControllerContextTransitioning& context) = 0;
  // Told after the toolkit finished the transition.
  virtual void animationEnded(bool /*transitionCompleted*/) {}
};
using AnimatedTransitioningPtr = std::shared_ptr<ViewControllerAnimatedTransitioning>;

// Supplies the animators of a controller's presentation and dismissal; null: the default transition.
class ViewControllerTransitioningDelegate {
public:
  virtual ~ViewControllerTransitioningDelegate() = default;
  virtual AnimatedTransitioningPtr animationControllerForPresented(ViewController& /*presented*/,
                                                                   ViewController& /*presenting*/,
                                                                   ViewController& /*source*/) {
    return nullptr;
  }
  virtual AnimatedTransitioningPtr animationControllerForDismissed(ViewController& /*dismissed*/) { return nullptr; }
};

// The context kept alive for as long as the returned pointer lives (a context not held by a shared
// pointer, as a test's on the stack, is returned as it is).
inline std::shared_ptr<ViewControllerContextTransitioning> retainContext(ViewControllerContextTransitioning& context) {
  if (auto shared = context.weak_from_this().lock()) return shared;
  return std::shared_ptr<ViewControllerContextTransitioning>(&context, [](ViewControllerContextTransitioning*) {});
}

// The toolkit's own context: it records the transition's parties and frames and calls finish once
// when the animator completes (a second completeTransition is refused with a log line).
class TransitionContext : public ViewControllerContextTransitioning {
public:
  struct Side {
    ViewController* controller = nullptr;
    View* view = nullptr;
    Rect initialFrame;
    Rect finalFrame;
  };
  using Finish = std::function<void(bool didComplete)>;

  TransitionContext(View* container, Side from, Side to, bool animated, Finish finish);

  View* containerView() const override { return m_container; }
  ViewController* viewControllerForKey(TransitionKey key) const override;
  View* viewForKey(TransitionKey key) const override;
  Rect initialFrameForViewController(const ViewController* controller) const override;
  Rect finalFrameForViewController(const ViewController* controller) const override;
  bool isAnimated() const override { return m_animated; }
  bool transitionWasCancelled() const override { return false; }
  void completeTransition(bool didComplete) override;
  bool isComplete() const { return m_completed; }

private:
  const Side& side(TransitionKey key) const { return key == TransitionKey::From ? m_from : m_to; }

  View* m_container;
  Side m_from;
  Side m_to;
  bool m_animated;
  Finish m_finish;
  bool m_completed = false;
};

// The toolkit's default transitions, run when no animator is supplied: a slide of the to-view in from
// an edge (or of the from-view out towards it) with the dimming fading along, or a cross-fade.
class DefaultTransitionAnimator : public ViewControllerAnimatedTransitioning {
public:
  // Presentations and navigation: the moving view and where it enters from.
  enum class Kind { SlideUp, SlideDown, PushFromRight, PopToRight, FadeIn, FadeOut };
  static constexpr double kDuration = 0.3;

  explicit DefaultTransitionAnimator(Kind kind, View* dimmingView = nullptr);
  double transitionDuration(ViewControllerContextTransitioning*) override { return kDuration; }
  void animateTransition(ViewControllerContextTransitioning& context) override;

private:
  Kind m_kind;
  View* m_dimming;
};

}  // namespace tk
