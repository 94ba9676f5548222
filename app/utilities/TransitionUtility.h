#pragma once

// Fades full-screen transitions (TransitionFactory) in over a view and out again, and changes their
// captions. Class operations; main thread.
//
// Rules:
// - The full-screen target is the view set with setViewForTransition (not owned: whoever set it keeps it
//   alive or clears it), else the view of the key window's root view controller.
// - A fade-in places the transition over the view, adds it and fades it from 0 to 1; the last-transition
//   record is not touched. A fade-out takes the last transition, places it over the view (moving it
//   there), fades it from 1 to 0 after the delay, and when that ends calls the completion, removes the
//   transition and forgets it (unless a newer transition was built meanwhile, which stays remembered).
//   The allow-animation flag changes nothing: both fade.
// - Without a transition (or a view) the completion gets false at once, with a log line.

#include <functional>
#include <string>

#include "platform/toolkit/views/View.h"

class TransitionUtility {
public:
  TransitionUtility() = delete;

  using Completion = std::function<void(bool finished)>;

  static constexpr double kCaptionFadeDuration = 0.2;

  static void setViewForTransition(tk::View* view);
  static tk::View* transitionView();

  // Replaces the caption at once; a transition without a caption is refused with a log line.
  static void setStringForTransition(const std::string& text, const tk::View* transition);
  // After the delay the caption fades out over 0.2 s, takes the text and fades in over 0.2 s.
  static void setStringForTransition(const std::string& text, const tk::View* transition, double delay);

  static void fadeToTransition(const tk::ViewPtr& transition, tk::View* view, double duration,
                               Completion completion = {});
  static void fadeToFullScreenTransition(const tk::ViewPtr& transition, double duration, Completion completion = {});
  static void fadeFromLastTransitionForView(tk::View* view, double duration, Completion completion = {});
  static void fadeFromLastTransitionForView(tk::View* view, double duration, double delay, bool allowAnimation,
                                            Completion completion = {});
  static void fadeFromLastFullScreenTransition(double duration, Completion completion = {});
  static void fadeFromLastFullScreenTransition(double duration, double delay, bool allowAnimation,
                                               Completion completion = {});

  // Forgets the target view.
  static void resetForTesting();
};
