#pragma once

// The base of the application's view-controller transition animators: a duration (0.4 s unless set) and
// a direction (reverse: the transition runs backwards, a pop or a dismissal). It answers the toolkit's
// duration question with its duration and, told to animate, takes the from and to controllers from the
// context with their own views and hands them to animateTransition(context, …), which each animator
// overrides to animate and complete the transition. The base's own does nothing. Main thread.
//
// An animator is made per transition by the delegate that returns it and keeps nothing between
// transitions. Its animations run on the toolkit's clock; it reports the end to the context once.

#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/presentation/ViewControllerTransitioning.h"
#include "platform/toolkit/views/View.h"

class TransitionAnimationController : public tk::ViewControllerAnimatedTransitioning {
public:
  static constexpr double kDefaultDuration = 0.4;

  TransitionAnimationController();
  ~TransitionAnimationController() override;

  bool reverse() const { return m_reverse; }
  void setReverse(bool reverse) { m_reverse = reverse; }
  double duration() const { return m_duration; }
  // Negative or non-finite durations are taken as 0, with a log line.
  void setDuration(double duration);

  double transitionDuration(tk::ViewControllerContextTransitioning* context) override;
  void animateTransition(tk::ViewControllerContextTransitioning& context) override;
  // Animates and completes the transition; the base does nothing. Controllers and views may be null
  // when the context has none.
  virtual void animateTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                                 tk::ViewController* to, tk::View* fromView, tk::View* toView);

private:
  bool m_reverse = false;
  double m_duration = kDefaultDuration;
};
