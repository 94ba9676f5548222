#include "app/utilities/TransitionAnimationController.h"

#include <cmath>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

TransitionAnimationController::TransitionAnimationController() = default;

TransitionAnimationController::~TransitionAnimationController() = default;

void TransitionAnimationController::setDuration(double duration) {
  if (!std::isfinite(duration) || duration < 0.0) {
    CLog::Format("TransitionAnimationController::setDuration: %f is not a duration; 0 is used", duration);
    duration = 0.0;
  }
  m_duration = duration;
}

double TransitionAnimationController::transitionDuration(tk::ViewControllerContextTransitioning*) { return m_duration; }

void TransitionAnimationController::animateTransition(tk::ViewControllerContextTransitioning& context) {
  tk::ViewController* from = context.viewControllerForKey(tk::TransitionKey::From);
  tk::ViewController* to = context.viewControllerForKey(tk::TransitionKey::To);
  tk::View* fromView = from ? from->view().get() : nullptr;
  tk::View* toView = to ? to->view().get() : nullptr;
  animateTransition(context, from, to, fromView, toView);
}

void TransitionAnimationController::animateTransition(tk::ViewControllerContextTransitioning&, tk::ViewController*,
                                                      tk::ViewController*, tk::View*, tk::View*) {}
