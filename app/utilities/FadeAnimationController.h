#pragma once

// A cross-fade between screens (the editing screen's push and pop): the to-view goes behind the from-view
// at its final frame and the from-view fades out over the duration. At the end the from-view leaves the
// container (unless the transition was cancelled) and gets its full alpha back, and the transition
// completes with "not cancelled". The direction does not matter. Main thread.

#include "app/utilities/TransitionAnimationController.h"

class FadeAnimationController : public TransitionAnimationController {
public:
  using TransitionAnimationController::animateTransition;
  void animateTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                         tk::ViewController* to, tk::View* fromView, tk::View* toView) override;
};
