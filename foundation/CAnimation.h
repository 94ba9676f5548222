#pragma once

// The list of running animation events, advanced all together by one call per frame.
//
// An event is active from BeginAnimationEvent until the end of the pass in which it is stopped: stopping
// (also from inside the event's own Advance) only marks it, and the list removes every occurrence of it and
// deletes it once the pass is over. The list owns an event from its stop on; until then it only points to
// it. Stopping an event again before it is removed changes nothing, so it is deleted once. Events begun
// during a pass are advanced from the next pass on. Main thread only.
//
// Beside the list, the notification receivers of animations: a process-wide list of receivers that the
// library keeps for its users.

#include <memory>
#include <vector>

#include "foundation/CHostClock.h"

namespace QV::Foundation {

namespace Animation {

class IAnimationEvent {
public:
  IAnimationEvent() = default;
  virtual ~IAnimationEvent() = default;
  IAnimationEvent(const IAnimationEvent&) = delete;
  IAnimationEvent& operator=(const IAnimationEvent&) = delete;

  // Advances the event to the list's current time (seconds).
  virtual void Advance(const double* now) = 0;

  // Set by the list when the event begins: the delay only by the overload that takes both.
  float delay = 0.0f;
  float duration = 0.0f;
};

class CAnimation {
public:
  // The process-wide list, on the system clock.
  static CAnimation& Instance();

  explicit CAnimation(std::shared_ptr<const CHostClock> clock = CHostClock::System());
  // Deletes the events that were stopped and not yet removed (the list owns them); active ones are the
  // caller's.
  ~CAnimation();
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  // Reads the clock, advances every active event in the order they began, then removes the stopped ones.
  virtual void Animate();

  // Appends the event (an event begun twice is advanced twice per pass). A null event is ignored.
  void BeginAnimationEvent(IAnimationEvent* event);
  void BeginAnimationEvent(IAnimationEvent* event, float duration);
  void BeginAnimationEvent(IAnimationEvent* event, float delay, float duration);
  // Marks the event for removal and deletion at the next flush.
  void StopAnimationEvent(IAnimationEvent* event);
  // Removes every occurrence of each stopped event from the active list and deletes it.
  void FlushRemovedAnimationEvents();

  double CurrentTime() const { return m_currentTime; }
  const std::vector<IAnimationEvent*>& ActiveEvents() const { return m_activeEvents; }

private:
  std::shared_ptr<const CHostClock> m_clock;
  double m_currentTime = 0.0;
  std::vector<IAnimationEvent*> m_activeEvents;
  std::vector<IAnimationEvent*> m_eventsToRemove;
};

}  // namespace Animation

namespace Notification {

// Receives animation notifications; the library calls nothing of it.
class IAnimationNotification {
public:
  virtual ~IAnimationNotification() = default;
};

template <typename T>
class INotifications {
public:
  // The process-wide list of receivers, empty at first.
  static std::vector<T*>& Receivers();
};

extern template class INotifications<IAnimationNotification>;

}  // namespace Notification

}  // namespace QV::Foundation
