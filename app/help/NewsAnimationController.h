#pragma once

// The transition between the news list and an item sheet. Presenting, a third card springs from the
// opened card's place in the list (from its pressed scale) to the sheet's card, expanding on the way,
// while the list with the home screen fades out over the first half and the sheet's extension view
// fades in; dismissing, the card springs back and collapses, the extension view fades out and the list
// fades in over the second half. The real cards are hidden while the third one moves and are shown again,
// opaque and unscaled, when it has arrived. The duration is 0.4 s; the spring takes one and a half times
// as long. Main thread.

#include "app/utilities/TransitionAnimationController.h"

class NewsAnimationController : public TransitionAnimationController {
public:
  static constexpr double kNewsTransitionDuration = static_cast<double>(0.4f);
  static constexpr double kSpringFactor = 1.5;
  static constexpr double kSpringDamping = static_cast<double>(0.8f);
  static constexpr double kPressedScale = 0.94;

  NewsAnimationController();

  using TransitionAnimationController::animateTransition;
  void animateTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                         tk::ViewController* to, tk::View* fromView, tk::View* toView) override;
};
