#pragma once

// Recognises a pinch: two touches moving apart or together, or the touchpad's pinch (transform events,
// which also come from Ctrl+wheel); see TransformGestureRecognizer for the states. Touches begin once the
// scale is more than kScaleThreshold away from 1. The scale multiplies up from 1 at the start; screens may
// reset it (setScale). The velocity is scale per second. Main thread.

#include "platform/toolkit/input/TransformGestureRecognizer.h"

namespace tk {

class PinchGestureRecognizer;
using PinchGestureRecognizerPtr = std::shared_ptr<PinchGestureRecognizer>;

class PinchGestureRecognizer : public TransformGestureRecognizer {
public:
  static constexpr double kScaleThreshold = 0.05;

  using TransformGestureRecognizer::TransformGestureRecognizer;
  static PinchGestureRecognizerPtr make(Action action = {});

  double scale() const { return valueOf(amount()); }
  // A positive, finite scale.
  void setScale(double scale);

protected:
  // The amount is the logarithm of the scale, so that steps add up.
  double measureTouches(const Point& a, const Point& b) const override;
  double amountOfStep(const Event& event) const override;
  bool passesThreshold(double amount) const override;
  double valueOf(double amount) const override;
};

}  // namespace tk
