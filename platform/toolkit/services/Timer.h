#pragma once

// A timer on the main run loop. Once scheduled, the run loop keeps it alive until it is invalidated (a
// timer that does not repeat invalidates itself after firing). A repeating timer fires at its start
// plus whole intervals; when the main thread was too busy to fire it in time, the missed firings are
// dropped, not made up in a burst. Main thread.

#include <any>
#include <functional>
#include <memory>

#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class Timer;
using TimerPtr = std::shared_ptr<Timer>;

class Timer : public Object {
public:
  using Action = std::function<void(Timer&)>;

  // The shortest interval; anything shorter (zero, negative) is taken as this.
  static constexpr double kMinimumInterval = 0.0001;

  // A timer not yet on the run loop; schedule() puts it there.
  Timer(double interval, bool repeats, Action action, std::any userInfo = {});
  ~Timer() override;
  static TimerPtr make(double interval, bool repeats, Action action, std::any userInfo = {});
  // make() and schedule() in one: the first firing is interval seconds from now.
  static TimerPtr scheduled(double interval, bool repeats, Action action, std::any userInfo = {});

  // Puts a valid timer on the run loop, first firing at fireDate() (interval from now unless set).
  void schedule();
  // Runs the action now. A timer that does not repeat is then invalidated; a repeating one keeps its
  // schedule.
  void fire();
  // Stops the timer for good and lets the run loop release it.
  void invalidate();
  bool isValid() const { return m_valid; }

  double interval() const { return m_interval; }
  bool repeats() const { return m_repeats; }
  const std::any& userInfo() const { return m_userInfo; }
  // The next firing, in seconds of the toolkit's clock.
  double fireDate() const { return m_fireDate; }
  void setFireDate(double time);

private:
  void arm();
  void onEvent();

  double m_interval;
  bool m_repeats;
  Action m_action;
  std::any m_userInfo;
  double m_fireDate;
  bool m_valid = true;
  ScheduledEvent m_event;
};

}  // namespace tk
