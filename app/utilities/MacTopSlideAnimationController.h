#pragma once

// The desktop shell's sheets: a sheet slides down from the top of the window into place 44 points below
// the top edge, centred horizontally, and slides back up when dismissed. Presenting runs as a critically
// damped spring over 1.5 × the duration; dismissing runs over the duration and then takes the sheet out
// of the container. Both complete with "not cancelled". Main thread.
//
// The sheet is the presented controller's view: the to-view when presenting, the from-view when
// dismissing (reverse), so that a dismissal slides the sheet away and leaves the screen under it in
// place. When that side has no view the other side's is used.

#include "app/utilities/TransitionAnimationController.h"

class MacTopSlideAnimationController : public TransitionAnimationController {
public:
  // How far below the container's top the sheet rests.
  static constexpr double kTopOffset = 44.0;

  using TransitionAnimationController::animateTransition;
  void animateTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                         tk::ViewController* to, tk::View* fromView, tk::View* toView) override;
};
