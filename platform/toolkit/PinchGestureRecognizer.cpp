#include "platform/toolkit/PinchGestureRecognizer.h"

#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/View.h"

namespace tk {

PinchGestureRecognizerPtr PinchGestureRecognizer::make(Action action) {
  return std::make_shared<PinchGestureRecognizer>(std::move(action));
}

void PinchGestureRecognizer::setScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) {
    QV::Foundation::CLog::Line("PinchGestureRecognizer: a scale must be positive");
    return;
  }
  m_scale = scale;
}

Point PinchGestureRecognizer::locationInView(const View* view) const {
  if (!m_fromTransform) return GestureRecognizer::locationInView(view);
  return view ? view->convertPointFrom(m_transformLocation, nullptr) : m_transformLocation;
}

double PinchGestureRecognizer::touchDistance() const {
  const TouchSet& touches = trackedTouches();
  if (touches.size() < 2) return 0.0;
  const Point a = touches[0]->locationIn(nullptr), b = touches[1]->locationIn(nullptr);
  return std::hypot(b.x - a.x, b.y - a.y);
}

void PinchGestureRecognizer::step(double factor, double time) {
  if (!std::isfinite(factor) || factor <= 0) return;
  if (state() == State::Possible) {
    m_pendingFactor *= factor;
    // The touchpad's pinch is a pinch from its first step; fingers must move apart or together a little.
    if (m_fromTransform ? m_pendingFactor != 1.0 : std::fabs(m_pendingFactor - 1.0) > kScaleThreshold) {
      m_scale = m_pendingFactor;
      m_velocity = 0.0;
      m_lastTime = time;
      setState(State::Began);
    }
    return;
  }
  if (state() != State::Began && state() != State::Changed) return;
  const double before = m_scale;
  m_scale *= factor;
  if (time > m_lastTime) m_velocity = (m_scale - before) / (time - m_lastTime);
  m_lastTime = time;
  setState(State::Changed);
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (m_fromTransform) return;
  if (trackedTouches().size() > 2) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  m_lastDistance = touchDistance();
  m_lastTime = Clock::shared().now();
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (m_fromTransform || trackedTouches().size() != 2) return;
  const double distance = touchDistance();
  if (m_lastDistance > 0 && distance > 0) step(distance / m_lastDistance, event.timestamp());
  m_lastDistance = distance;
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (m_fromTransform) return;
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
    return;
  }
  if (trackedTouches().size() <= touches.size() && state() == State::Possible) setState(State::Failed);
  m_lastDistance = 0.0;
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (m_fromTransform) return;
  setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void PinchGestureRecognizer::transformChanged(const Event& event) {
  switch (event.transformPhase()) {
    case GesturePhase::Began:
      m_fromTransform = true;
      m_pendingFactor = 1.0;
      m_transformLocation = event.location();
      if (event.scaleStep() != 1.0) step(event.scaleStep(), event.timestamp());
      break;
    case GesturePhase::Changed:
      m_transformLocation = event.location();
      if (event.scaleStep() != 1.0) step(event.scaleStep(), event.timestamp());
      break;
    case GesturePhase::Ended:
      setState(state() == State::Possible ? State::Failed : State::Ended);
      break;
    case GesturePhase::Cancelled:
      setState(state() == State::Possible ? State::Failed : State::Cancelled);
      break;
  }
}

void PinchGestureRecognizer::reset() {
  GestureRecognizer::reset();
  m_scale = 1.0;
  m_velocity = 0.0;
  m_lastDistance = 0.0;
  m_pendingFactor = 1.0;
  m_fromTransform = false;
}

}  // namespace tk
