#include "platform/toolkit/services/Timer.h"

#include <cmath>

#include "foundation/CLog.h"

namespace tk {

Timer::Timer(double interval, bool repeats, Action action, std::any userInfo)
    : m_interval(interval > kMinimumInterval && std::isfinite(interval) ? interval : kMinimumInterval),
      m_repeats(repeats),
      m_action(std::move(action)),
      m_userInfo(std::move(userInfo)),
      m_fireDate(Clock::shared().now() + m_interval) {}

Timer::~Timer() = default;

TimerPtr Timer::make(double interval, bool repeats, Action action, std::any userInfo) {
  return std::make_shared<Timer>(interval, repeats, std::move(action), std::move(userInfo));
}

TimerPtr Timer::scheduled(double interval, bool repeats, Action action, std::any userInfo) {
  TimerPtr timer = make(interval, repeats, std::move(action), std::move(userInfo));
  timer->schedule();
  return timer;
}

void Timer::schedule() {
  if (!m_valid) {
    QV::Foundation::CLog::Line("Timer: an invalidated timer cannot be scheduled again");
    return;
  }
  arm();
}

void Timer::arm() {
  // The event owns the timer: the run loop keeps a scheduled timer alive.
  TimerPtr self = sharedAs<Timer>();
  if (!self) {
    m_event.cancel();
    QV::Foundation::CLog::Line("Timer: only a timer made with make() or scheduled() can be scheduled");
    return;
  }
  m_event.schedule(m_fireDate, [self] { self->onEvent(); });
}

void Timer::onEvent() {
  m_event.fired();
  if (!m_valid) return;
  // Keeps the timer alive through its own action, which may drop the last other reference.
  TimerPtr self = sharedAs<Timer>();
  if (m_repeats) {
    const double now = Clock::shared().now();
    double next = m_fireDate + m_interval;
    if (next <= now) next += std::ceil((now - next) / m_interval + 1e-9) * m_interval;
    if (next <= now) next = now + m_interval;
    m_fireDate = next;
    arm();
  }
  // A copy runs: the action may invalidate the timer, which drops the stored one.
  const Action action = m_action;
  if (action) action(*this);
  if (!m_repeats) invalidate();
}

void Timer::fire() {
  if (!m_valid) return;
  TimerPtr self = sharedAs<Timer>();
  const Action action = m_action;
  if (action) action(*this);
  if (!m_repeats) invalidate();
}

void Timer::invalidate() {
  if (!m_valid) return;
  m_valid = false;
  // The action is dropped too, so that what it holds is released with the timer's schedule.
  Action action = std::move(m_action);
  m_action = nullptr;
  m_event.cancel();
}

void Timer::setFireDate(double time) {
  if (!m_valid || std::isnan(time)) return;
  m_fireDate = time;
  if (m_event.isPending()) arm();
}

}  // namespace tk
