#pragma once

// Two overlays over the whole key window: a dimming overlay that the user taps to dismiss (help
// overlays, the splash screen, modal screens of the shell, the signature colour picker) and an
// activity overlay with a spinning indicator that takes every touch while work runs. At most one of
// each exists at a time. Class operations, process-wide state; main thread.
//
// Rules:
// - The overlays are buttons filling the key window and resizing with it; the window owns them. They
//   fade in and out with the standard fades (AnimationUtility).
// - Presenting the dimming overlay while one exists only calls the completion with it. A tap on it
//   records where it touched (in the overlay) and runs the dismiss action with the overlay;
//   dismissFullScreenViewWithDismissAction runs the action with no sender and leaves the point alone.
// - The activity overlay: showing while one exists, or hiding while none exists, does nothing (the
//   completion is not called).
// - Without a key window nothing is presented (a log line; the completion is not called).

#include <functional>
#include <memory>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/ActivityIndicatorView.h"
#include "platform/toolkit/views/View.h"

class ViewUtility {
public:
  ViewUtility() = delete;

  using PresentCompletion = std::function<void(const tk::ViewPtr& overlay)>;
  // The sender is the overlay, or null when code asked for the dismissal.
  using DismissAction = std::function<void(tk::View* sender)>;
  using Completion = std::function<void(bool finished)>;

  // --- The dimming overlay ---
  static void presentFullScreenView(bool animated, const tk::Color& backgroundColor, PresentCompletion completion,
                                    DismissAction dismissAction);
  // Black at alpha 0.4.
  static void presentFullScreenView(bool animated, PresentCompletion completion, DismissAction dismissAction);
  // Animated.
  static void presentFullScreenView(PresentCompletion completion, DismissAction dismissAction);
  // Removes the overlay (after the fade-out when animated) and forgets it and its dismiss action;
  // nothing without one.
  static void dismissFullScreenViewAnimated(bool animated);
  static void dismissFullScreenView();
  static void dismissFullScreenViewWithDismissAction();
  static tk::ViewPtr fullScreenView();
  static tk::Point lastTouchedPointInFullScreenView();

  // --- The activity overlay ---
  // Shows (black at alpha 0.5, a large white-style indicator in the colour, centred and started) and
  // returns the indicator, or hides; the completion follows the fade. Returns null when hiding or when
  // nothing happened.
  static tk::ActivityIndicatorViewPtr presentFullScreenActivityIndicator(bool show, const tk::Color& color,
                                                                         Completion completion = {});
  static tk::ViewPtr activityOverlay();

  // Forgets both records (the views stay where they are).
  static void resetForTesting();
};
