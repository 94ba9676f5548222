#include "platform/toolkit/input/TransformGestureRecognizer.h"

#include <cmath>

#include "platform/toolkit/views/View.h"

namespace tk {

Point TransformGestureRecognizer::locationInView(const View* view) const {
  if (!m_fromTransform) return GestureRecognizer::locationInView(view);
  return view ? view->convertPointFrom(m_transformLocation, nullptr) : m_transformLocation;
}

double TransformGestureRecognizer::measure() const {
  const TouchSet& touches = trackedTouches();
  return measureTouches(touches[0]->locationIn(nullptr), touches[1]->locationIn(nullptr));
}

void TransformGestureRecognizer::step(double amount, double time) {
  if (!std::isfinite(amount)) return;
  if (state() == State::Possible) {
    if (amount == 0.0) return;
    m_pending += amount;
    // The touchpad's gesture is one from its first step; touches must move a little first.
    if (m_fromTransform || passesThreshold(m_pending)) {
      m_amount = m_pending;
      m_velocity = 0.0;
      m_lastTime = time;
      setState(State::Began);
    }
    return;
  }
  if (state() != State::Began && state() != State::Changed) return;
  const double before = valueOf(m_amount);
  m_amount += amount;
  if (time > m_lastTime) m_velocity = (valueOf(m_amount) - before) / (time - m_lastTime);
  m_lastTime = time;
  setState(State::Changed);
}

void TransformGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (m_fromTransform) return;
  if (trackedTouches().size() > 2) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  if (trackedTouches().size() == 2) m_lastMeasure = measure();
  m_lastTime = Clock::shared().now();
}

void TransformGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (m_fromTransform || trackedTouches().size() != 2) return;
  const double now = measure();
  const double amount = measureStep(m_lastMeasure, now);
  m_lastMeasure = now;
  step(amount, event.timestamp());
}

void TransformGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (m_fromTransform) return;
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else if (state() == State::Possible && trackedTouches().size() <= touches.size())
    setState(State::Failed);
}

void TransformGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (m_fromTransform) return;
  setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void TransformGestureRecognizer::transformChanged(const Event& event) {
  switch (event.transformPhase()) {
    case GesturePhase::Began:
      m_fromTransform = true;
      m_pending = 0.0;
      [[fallthrough]];
    case GesturePhase::Changed:
      m_transformLocation = event.location();
      // A touchpad step that carries nothing of this gesture (a pinch step to a rotation) is no change.
      if (const double amount = amountOfStep(event); amount != 0.0) step(amount, event.timestamp());
      break;
    case GesturePhase::Ended:
      setState(state() == State::Possible ? State::Failed : State::Ended);
      break;
    case GesturePhase::Cancelled:
      setState(state() == State::Possible ? State::Failed : State::Cancelled);
      break;
  }
}

void TransformGestureRecognizer::reset() {
  GestureRecognizer::reset();
  m_amount = 0.0;
  m_velocity = 0.0;
  m_lastMeasure = 0.0;
  m_pending = 0.0;
  m_fromTransform = false;
}

}  // namespace tk
