#pragma once

// Places a full-screen transition (TransitionFactory) over its target view: the transition takes the
// target's bounds, and its content (when tagged as content) is centred on the transition, raised by the
// transition's y and, under a visible navigation bar of the root navigation controller, by the extended
// navigation-bar offset. Class operations; main thread.

#include "platform/toolkit/views/View.h"

class TransitionPositioning {
public:
  TransitionPositioning() = delete;

  // Marks the view with the position (its tag).
  static void setPositionForTransition(int position, tk::View* view);
  // A null transition or target is refused with a log line.
  static void positionTransition(tk::View* transition, const tk::View* target);
};
