#pragma once

// The zoom between screens (share, camera and photo preview): presenting tilts the old screen back and
// shrinks it while the new one slides up from below the container; dismissing slides the old screen
// down while the screen underneath grows back from 0.6 scale through the tilt. The zoom always completes
// with true, even when the transition was cancelled. Main thread.
//
// Timing, with d the duration: h = d / 2 and s = 0.7 × h. Presenting: the old screen's keyframes run
// over h from the start; the new screen slides over d after a delay of s, and the transition completes
// when it arrives. Dismissing: the old screen slides over h from the start; the screen underneath runs
// its keyframes over h after s, and the transition completes when they end.
//
// The target frame is the container's frame, below the navigation bar (AppConstants's default height)
// when the to-controller's navigation controller shows its bar and the frame starts at the top.

#include "app/utilities/TransitionAnimationController.h"
#include "platform/toolkit/values/Transform3D.h"

class ZoomAnimationController : public TransitionAnimationController {
public:
  // The perspective of the tilt (−1/900) and its angle (15 degrees about x).
  static constexpr double kPerspective = -0.0011111111111111111;
  static constexpr double kTiltAngle = 0.2617993877991494;

  using TransitionAnimationController::animateTransition;
  // Presents, or dismisses when reverse.
  void animateTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                         tk::ViewController* to, tk::View* fromView, tk::View* toView) override;
  void presentTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                         tk::ViewController* to, tk::View* fromView, tk::View* toView);
  void dismissTransition(tk::ViewControllerContextTransitioning& context, tk::ViewController* from,
                         tk::ViewController* to, tk::View* fromView, tk::View* toView);

  // Perspective, scaled by 0.95 in x and y, tilted by kTiltAngle about x.
  static tk::Transform3D firstTransform();
  // Perspective, scaled by 0.75 in x and y (the view does not matter).
  static tk::Transform3D secondTransformWithView(const tk::View* view = nullptr);

  // Where the screens rest and where they wait below the container.
  static tk::Rect targetFrame(const tk::View& container, const tk::ViewController* to);
  static tk::Rect offscreenFrame(const tk::View& container);
};
