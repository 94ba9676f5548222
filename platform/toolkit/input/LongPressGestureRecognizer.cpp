#include "platform/toolkit/input/LongPressGestureRecognizer.h"

#include <cmath>

#include "foundation/CLog.h"

namespace tk {

LongPressGestureRecognizerPtr LongPressGestureRecognizer::make(Action action) {
  return std::make_shared<LongPressGestureRecognizer>(std::move(action));
}

void LongPressGestureRecognizer::setMinimumPressDuration(double seconds) {
  m_minimumPressDuration = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

void LongPressGestureRecognizer::setAllowableMovement(double points) {
  m_allowableMovement = std::isnan(points) || points < 0 ? 0.0 : points;
}

void LongPressGestureRecognizer::setNumberOfTouchesRequired(int touches) {
  if (touches < 1) QV::Foundation::CLog::Line("LongPressGestureRecognizer: at least one touch is required");
  m_touchesRequired = std::max(1, touches);
}

void LongPressGestureRecognizer::setNumberOfTapsRequired(int taps) { m_tapsRequired = std::max(0, taps); }

void LongPressGestureRecognizer::pressed() {
  m_timer = 0;
  if (state() == State::Possible) setState(State::Began);
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (state() != State::Possible) return;
  if (m_timer != 0) {
    Clock::shared().cancel(m_timer);
    m_timer = 0;
  }
  const int down = static_cast<int>(trackedTouches().size());
  if (down > m_touchesRequired) {
    setState(State::Failed);
    return;
  }
  if (down < m_touchesRequired) return;
  m_start = locationInView(nullptr);
  // The quick taps before the press are counted as the touches lift.
  if (m_tapsDone < m_tapsRequired) return;
  if (m_minimumPressDuration <= 0.0)
    pressed();
  else
    m_timer = scheduleAfter(m_minimumPressDuration, [this] { pressed(); });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
    return;
  }
  if (state() != State::Possible) return;
  const Point now = locationInView(nullptr);
  if (std::hypot(now.x - m_start.x, now.y - m_start.y) > m_allowableMovement) setState(State::Failed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
    return;
  }
  if (state() != State::Possible) return;
  if (m_tapsDone < m_tapsRequired && static_cast<int>(trackedTouches().size()) == m_touchesRequired) {
    ++m_tapsDone;
    m_timer = scheduleAfter(kMultipleTapInterval, [this] {
      m_timer = 0;
      if (state() == State::Possible) setState(State::Failed);
    });
    return;
  }
  setState(State::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void LongPressGestureRecognizer::reset() {
  GestureRecognizer::reset();
  m_tapsDone = 0;
  m_timer = 0;
}

}  // namespace tk
