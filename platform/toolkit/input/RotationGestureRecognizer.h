#pragma once

// Recognises a turn: two touches turning about each other, or the touchpad's rotation (transform events,
// which also come from Ctrl+Shift+wheel); see TransformGestureRecognizer for the states. Touches begin
// once they have turned more than kRotationThreshold. The rotation, in radians (positive: clockwise on the
// screen), adds up from 0 at the start; screens may reset it (setRotation). The velocity is radians per
// second. Main thread.

#include "platform/toolkit/input/TransformGestureRecognizer.h"

namespace tk {

class RotationGestureRecognizer;
using RotationGestureRecognizerPtr = std::shared_ptr<RotationGestureRecognizer>;

class RotationGestureRecognizer : public TransformGestureRecognizer {
public:
  static constexpr double kRotationThreshold = 0.05;

  using TransformGestureRecognizer::TransformGestureRecognizer;
  static RotationGestureRecognizerPtr make(Action action = {});

  double rotation() const { return amount(); }
  // A finite angle.
  void setRotation(double radians);

protected:
  double measureTouches(const Point& a, const Point& b) const override;
  double amountOfStep(const Event& event) const override { return event.rotationStep(); }
  double measureStep(double before, double after) const override;
  bool passesThreshold(double amount) const override;
};

}  // namespace tk
