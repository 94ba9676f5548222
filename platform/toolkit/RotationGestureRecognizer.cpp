#include "platform/toolkit/RotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

#include "foundation/CLog.h"
#include "platform/toolkit/View.h"

namespace tk {

RotationGestureRecognizerPtr RotationGestureRecognizer::make(Action action) {
  return std::make_shared<RotationGestureRecognizer>(std::move(action));
}

void RotationGestureRecognizer::setRotation(double radians) {
  if (!std::isfinite(radians)) {
    QV::Foundation::CLog::Line("RotationGestureRecognizer: a rotation must be finite");
    return;
  }
  m_rotation = radians;
}

Point RotationGestureRecognizer::locationInView(const View* view) const {
  if (!m_fromTransform) return GestureRecognizer::locationInView(view);
  return view ? view->convertPointFrom(m_transformLocation, nullptr) : m_transformLocation;
}

double RotationGestureRecognizer::touchAngle() const {
  const TouchSet& touches = trackedTouches();
  if (touches.size() < 2) return 0.0;
  const Point a = touches[0]->locationIn(nullptr), b = touches[1]->locationIn(nullptr);
  // y grows downwards, so a growing angle turns clockwise on the screen.
  return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::step(double radians, double time) {
  if (!std::isfinite(radians)) return;
  if (state() == State::Possible) {
    m_pendingAngle += radians;
    if (m_fromTransform ? m_pendingAngle != 0.0 : std::fabs(m_pendingAngle) > kRotationThreshold) {
      m_rotation = m_pendingAngle;
      m_velocity = 0.0;
      m_lastTime = time;
      setState(State::Began);
    }
    return;
  }
  if (state() != State::Began && state() != State::Changed) return;
  m_rotation += radians;
  if (time > m_lastTime) m_velocity = radians / (time - m_lastTime);
  m_lastTime = time;
  setState(State::Changed);
}

void RotationGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (m_fromTransform) return;
  if (trackedTouches().size() > 2) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  m_lastAngle = touchAngle();
  m_lastTime = Clock::shared().now();
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (m_fromTransform || trackedTouches().size() != 2) return;
  const double angle = touchAngle();
  double delta = angle - m_lastAngle;
  // The shorter way round.
  if (delta > std::numbers::pi) delta -= 2 * std::numbers::pi;
  if (delta < -std::numbers::pi) delta += 2 * std::numbers::pi;
  m_lastAngle = angle;
  if (delta != 0.0) step(delta, event.timestamp());
}

void RotationGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (m_fromTransform) return;
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
    return;
  }
  if (trackedTouches().size() <= touches.size() && state() == State::Possible) setState(State::Failed);
}

void RotationGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (m_fromTransform) return;
  setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void RotationGestureRecognizer::transformChanged(const Event& event) {
  switch (event.transformPhase()) {
    case GesturePhase::Began:
      m_fromTransform = true;
      m_pendingAngle = 0.0;
      m_transformLocation = event.location();
      if (event.rotationStep() != 0.0) step(event.rotationStep(), event.timestamp());
      break;
    case GesturePhase::Changed:
      m_transformLocation = event.location();
      if (event.rotationStep() != 0.0) step(event.rotationStep(), event.timestamp());
      break;
    case GesturePhase::Ended:
      setState(state() == State::Possible ? State::Failed : State::Ended);
      break;
    case GesturePhase::Cancelled:
      setState(state() == State::Possible ? State::Failed : State::Cancelled);
      break;
  }
}

void RotationGestureRecognizer::reset() {
  GestureRecognizer::reset();
  m_rotation = 0.0;
  m_velocity = 0.0;
  m_lastAngle = 0.0;
  m_pendingAngle = 0.0;
  m_fromTransform = false;
}

}  // namespace tk
