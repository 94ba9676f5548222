#include "platform/toolkit/input/PinchGestureRecognizer.h"

#include <cmath>

#include "foundation/CLog.h"

namespace tk {

PinchGestureRecognizerPtr PinchGestureRecognizer::make(Action action) {
  return std::make_shared<PinchGestureRecognizer>(std::move(action));
}

void PinchGestureRecognizer::setScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) {
    QV::Foundation::CLog::Line("PinchGestureRecognizer: a scale must be positive");
    return;
  }
  setAmount(std::log(scale));
}

double PinchGestureRecognizer::measureTouches(const Point& a, const Point& b) const {
  // Touches on one spot measure nothing: a distance of a hundredth of a point keeps the logarithm finite.
  return std::log(std::max(0.01, std::hypot(b.x - a.x, b.y - a.y)));
}

double PinchGestureRecognizer::amountOfStep(const Event& event) const { return std::log(event.scaleStep()); }

bool PinchGestureRecognizer::passesThreshold(double amount) const {
  return std::fabs(std::exp(amount) - 1.0) > kScaleThreshold;
}

double PinchGestureRecognizer::valueOf(double amount) const { return std::exp(amount); }

}  // namespace tk
