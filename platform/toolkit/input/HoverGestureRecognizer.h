#pragma once

// Follows the pointer while it hovers over the view without a button down: Began when it comes over the
// view, Changed as it moves, Ended when it leaves the view or the window. It runs alongside every other
// recogniser and never keeps one from recognising. Main thread.

#include "platform/toolkit/input/GestureRecognizer.h"

namespace tk {

class HoverGestureRecognizer;
using HoverGestureRecognizerPtr = std::shared_ptr<HoverGestureRecognizer>;

class HoverGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  static HoverGestureRecognizerPtr make(Action action = {});

  bool acceptsTouches() const override { return false; }
  bool acceptsHover() const override { return true; }
  void hoverChanged(const Event& event, bool inside) override;
  bool canPreventGestureRecognizer(const GestureRecognizer& other) const override;
  bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const override;
};

}  // namespace tk
