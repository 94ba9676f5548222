#include "foundation/CAnimation.h"

#include <algorithm>

namespace QV::Foundation {

namespace Animation {

CAnimation& CAnimation::Instance() {
  static CAnimation instance;
  return instance;
}

CAnimation::CAnimation(std::shared_ptr<const CHostClock> clock)
    : m_clock(clock ? std::move(clock) : CHostClock::System()) {}

CAnimation::~CAnimation() {
  for (IAnimationEvent* event : m_eventsToRemove) delete event;
}

void CAnimation::Animate() {
  m_currentTime = static_cast<double>(m_clock->Ticks()) * m_clock->SecondsPerTick();
  // By index over the events present at the start: an event begun during the pass may grow the vector.
  const std::size_t count = m_activeEvents.size();
  for (std::size_t i = 0; i < count; ++i) m_activeEvents[i]->Advance(&m_currentTime);
  FlushRemovedAnimationEvents();
}

void CAnimation::BeginAnimationEvent(IAnimationEvent* event) {
  if (event == nullptr) return;
  m_activeEvents.push_back(event);
}

void CAnimation::BeginAnimationEvent(IAnimationEvent* event, float duration) {
  if (event == nullptr) return;
  event->duration = duration;
  m_activeEvents.push_back(event);
}

void CAnimation::BeginAnimationEvent(IAnimationEvent* event, float delay, float duration) {
  if (event == nullptr) return;
  event->delay = delay;
  event->duration = duration;
  m_activeEvents.push_back(event);
}

void CAnimation::StopAnimationEvent(IAnimationEvent* event) {
  if (event == nullptr) return;
  if (std::find(m_eventsToRemove.begin(), m_eventsToRemove.end(), event) != m_eventsToRemove.end()) return;
  m_eventsToRemove.push_back(event);
}

void CAnimation::FlushRemovedAnimationEvents() {
  // Taken out first: an event's destructor may stop others, which then wait for the next flush.
  std::vector<IAnimationEvent*> removed;
  removed.swap(m_eventsToRemove);
  for (IAnimationEvent* event : removed) {
    m_activeEvents.erase(std::remove(m_activeEvents.begin(), m_activeEvents.end(), event), m_activeEvents.end());
    delete event;
  }
}

}  // namespace Animation

namespace Notification {

template <typename T>
std::vector<T*>& INotifications<T>::Receivers() {
  static std::vector<T*> receivers;
  return receivers;
}

template class INotifications<IAnimationNotification>;

}  // namespace Notification

}  // namespace QV::Foundation
