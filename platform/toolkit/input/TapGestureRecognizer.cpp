#include "platform/toolkit/input/TapGestureRecognizer.h"

#include <cmath>

#include "foundation/CLog.h"

namespace tk {

TapGestureRecognizerPtr TapGestureRecognizer::make(Action action) {
  return std::make_shared<TapGestureRecognizer>(std::move(action));
}

void TapGestureRecognizer::setNumberOfTapsRequired(int taps) {
  if (taps < 1) {
    QV::Foundation::CLog::Line("TapGestureRecognizer: at least one tap is required");
    taps = 1;
  }
  m_tapsRequired = taps;
}

void TapGestureRecognizer::setNumberOfTouchesRequired(int touches) {
  if (touches < 1) {
    QV::Foundation::CLog::Line("TapGestureRecognizer: at least one touch is required");
    touches = 1;
  }
  m_touchesRequired = touches;
}

void TapGestureRecognizer::fail() {
  if (state() == State::Possible) setState(State::Failed);
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (state() != State::Possible) return;
  if (m_timeout != 0) {
    Clock::shared().cancel(m_timeout);
    m_timeout = 0;
  }
  for (const TouchPtr& touch : touches) {
    const Point location = touch->locationIn(nullptr);
    if (m_tapsDone == 0 && m_touchesSeen == 0) m_tapStart = location;
    // A later tap of the gesture must come down where the first one did.
    else if (std::hypot(location.x - m_tapStart.x, location.y - m_tapStart.y) > kMultipleTapDistance &&
             m_touchesRequired == 1)
      return fail();
    ++m_touchesSeen;
  }
  if (m_touchesSeen > m_touchesRequired || static_cast<int>(trackedTouches().size()) > m_touchesRequired) fail();
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (state() != State::Possible) return;
  for (const TouchPtr& touch : touches) {
    const Point now = touch->locationIn(nullptr);
    // Each touch measured from where it came down: the first touch from the gesture's start, others from
    // their own first location as the window saw it.
    const Point from = trackedTouches().size() == 1 ? m_tapStart : touch->previousLocationIn(nullptr);
    if (std::hypot(now.x - from.x, now.y - from.y) > kAllowableMovement) return fail();
  }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (state() != State::Possible) return;
  // The arena lets go of the ended touches after this call: the tap is over when these were the last.
  if (trackedTouches().size() > touches.size()) return;
  if (m_touchesSeen != m_touchesRequired) return fail();
  m_touchesSeen = 0;
  ++m_tapsDone;
  if (m_tapsDone >= m_tapsRequired) {
    setState(State::Recognized);
    return;
  }
  m_timeout = scheduleAfter(kMultipleTapInterval, [this] {
    m_timeout = 0;
    fail();
  });
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) { fail(); }

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  m_tapsDone = 0;
  m_touchesSeen = 0;
  m_timeout = 0;
}

}  // namespace tk
