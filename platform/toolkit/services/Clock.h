#pragma once

// The one clock of the toolkit. Timers, delayed calls, display links and the animations of layers read
// their time here and hang their due moments on it; nothing else in the layer reads the system time.
//
// The clock is real in the application: seconds on the host's monotonic clock since the process
// started, with due events fired by the Qt event loop (once one runs) and by main-queue waits. Tests
// switch it to manual time, which moves only when advance() is called: advance fires every event that
// falls due on the way, in time order (events due at the same moment in the order they were
// scheduled), each at its own moment, and runs the main queue empty before each event and at the end,
// as a running event loop would.
//
// Scheduling and cancelling may be called from any thread; events always run on the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tk {

class Clock {
public:
  using EventId = std::uint64_t;  // 0 is never a valid id
  using Action = std::function<void()>;

  static Clock& shared();

  // Seconds.
  double now() const;
  bool isManual() const;

  // Main thread. Switches to manual time at start seconds, or back to real time; either way every
  // scheduled event is dropped without running (their owners must not expect them any more).
  void useManualTime(double start = 0.0);
  void useRealTime();

  // Main thread, manual time only: moves the time forward by seconds, firing what falls due. A negative
  // or non-finite step, a call on real time and a call from inside an event are refused with a log line.
  void advance(double seconds);

  // Schedules action for time (seconds on this clock; a time already past fires at the next chance).
  // owner (may be null) groups events for cancelAll. An empty action is refused (0, a log line).
  EventId schedule(double time, Action action, const void* owner = nullptr);
  // True when the event was still waiting (it will not run).
  bool cancel(EventId id);
  // Cancels every waiting event of owner; returns how many.
  std::size_t cancelAll(const void* owner);
  bool isScheduled(EventId id) const;
  std::size_t scheduledCount() const;
  // The earliest waiting moment, or false when nothing waits.
  bool nextTime(double& time) const;

  // Main thread: runs the events due by now, in order (also those they schedule for now or earlier),
  // and returns how many ran. Called by the event loop and by main-queue waits.
  std::size_t fireDue();

private:
  Clock();
  ~Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  bool popDue(double limit, double& time, Action& action);
  // Switches the time mode (a manual one starting at start), dropping every waiting event.
  void switchTime(bool manual, double start);
  void rearm();

  struct State;
  State* m_state;
};

// The one waiting event of its owner on the shared clock: scheduling again replaces it, and it is
// cancelled when the handle goes. Main thread.
class ScheduledEvent {
public:
  ScheduledEvent() = default;
  ~ScheduledEvent() { cancel(); }
  ScheduledEvent(const ScheduledEvent&) = delete;
  ScheduledEvent& operator=(const ScheduledEvent&) = delete;

  // Cancels the waiting event, if any, and schedules action for time (see Clock::schedule).
  void schedule(double time, Clock::Action action, const void* owner = nullptr);
  // Cancels the waiting event. Nothing of the handle is touched afterwards: dropping the event's action
  // may release the handle's owner.
  void cancel();
  // The event calls this as it runs: it waits no longer.
  void fired() { m_id = 0; }
  bool isPending() const { return m_id != 0; }

private:
  Clock::EventId m_id = 0;
};

}  // namespace tk
