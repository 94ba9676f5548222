#include "platform/toolkit/input/RotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

#include "foundation/CLog.h"

namespace tk {

RotationGestureRecognizerPtr RotationGestureRecognizer::make(Action action) {
  return std::make_shared<RotationGestureRecognizer>(std::move(action));
}

void RotationGestureRecognizer::setRotation(double radians) {
  if (!std::isfinite(radians)) {
    QV::Foundation::CLog::Line("RotationGestureRecognizer: a rotation must be finite");
    return;
  }
  setAmount(radians);
}

double RotationGestureRecognizer::measureTouches(const Point& a, const Point& b) const {
  // y grows downwards, so a growing angle turns clockwise on the screen.
  return std::atan2(b.y - a.y, b.x - a.x);
}

double RotationGestureRecognizer::measureStep(double before, double after) const {
  double delta = after - before;
  if (delta > std::numbers::pi) delta -= 2 * std::numbers::pi;
  if (delta < -std::numbers::pi) delta += 2 * std::numbers::pi;
  return delta;
}

bool RotationGestureRecognizer::passesThreshold(double amount) const { return std::fabs(amount) > kRotationThreshold; }

}  // namespace tk
