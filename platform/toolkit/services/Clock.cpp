#include "platform/toolkit/services/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

namespace tk {

using QV::Foundation::CLog;
using QV::Foundation::CMainQueue;
using QV::Foundation::CMainThread;

namespace {

// A queue that keeps refilling itself must not hold time still for ever.
constexpr int kMaxDrainRounds = 10000;

void drainMainQueue() {
  int rounds = 0;
  while (CMainQueue::Shared().RunPending() > 0)
    if (++rounds == kMaxDrainRounds) {
      CLog::Line("Clock: the main queue keeps refilling itself; time moves on regardless");
      return;
    }
}

void runLogged(const Clock::Action& action) {
  try {
    action();
  } catch (const std::exception& error) {
    CLog::Format("Clock: a scheduled action threw an exception: %s", error.what());
  } catch (...) {
    CLog::Line("Clock: a scheduled action threw an exception");
  }
}

}  // namespace

struct Clock::State {
  struct Key {
    double time;
    EventId id;  // ids grow, so they also order events of the same moment
    bool operator<(const Key& o) const { return time < o.time || (time == o.time && id < o.id); }
  };
  struct Entry {
    Action action;
    const void* owner;
  };

  mutable std::mutex mutex;
  bool manual = false;
  double manualNow = 0.0;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
  std::map<Key, Entry> events;
  std::unordered_map<EventId, Key> index;
  EventId nextId = 1;
  bool advancing = false;
  std::atomic<bool> rearmPosted{false};
  QTimer* timer = nullptr;  // main thread; made once an event loop exists
};

void ScheduledEvent::schedule(double time, Clock::Action action, const void* owner) {
  cancel();
  m_id = Clock::shared().schedule(time, std::move(action), owner);
}

void ScheduledEvent::cancel() {
  const Clock::EventId id = m_id;
  m_id = 0;
  if (id != 0) Clock::shared().cancel(id);
}

Clock& Clock::shared() {
  // Never destroyed: events may still be scheduled while the process exits.
  static Clock* const clock = new Clock;
  return *clock;
}

Clock::Clock() : m_state(new State) {}

Clock::~Clock() { delete m_state; }

double Clock::now() const {
  std::lock_guard lock(m_state->mutex);
  if (m_state->manual) return m_state->manualNow;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_state->realStart).count();
}

bool Clock::isManual() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->manual;
}

void Clock::useManualTime(double start) { switchTime(true, std::isfinite(start) ? start : 0.0); }

void Clock::useRealTime() { switchTime(false, 0.0); }

void Clock::switchTime(bool manual, double start) {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Clock: the time mode can only be switched on the main thread");
    return;
  }
  // Dropped outside the lock: the actions may own timers whose destructors cancel their events.
  std::map<State::Key, State::Entry> dropped;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->manual = manual;
    if (manual) m_state->manualNow = start;
    dropped.swap(m_state->events);
    m_state->index.clear();
  }
  dropped.clear();
  rearm();
}

void Clock::advance(double seconds) {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Clock: advance called off the main thread; time stays");
    return;
  }
  double target;
  {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->manual) {
      CLog::Line("Clock: advance called on real time; time stays");
      return;
    }
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
      CLog::Line("Clock: advance by a negative or non-finite step refused");
      return;
    }
    if (m_state->advancing) {
      CLog::Line("Clock: advance called from inside a scheduled action refused");
      return;
    }
    m_state->advancing = true;
    target = m_state->manualNow + seconds;
  }
  for (;;) {
    drainMainQueue();
    double time;
    Action action;
    if (popDue(target, time, action)) {
      {
        std::lock_guard lock(m_state->mutex);
        if (time > m_state->manualNow) m_state->manualNow = time;
      }
      runLogged(action);
      continue;
    }
    {
      std::lock_guard lock(m_state->mutex);
      m_state->manualNow = target;
    }
    drainMainQueue();
    double next;
    if (!nextTime(next) || next > target) break;
  }
  std::lock_guard lock(m_state->mutex);
  m_state->advancing = false;
}

Clock::EventId Clock::schedule(double time, Action action, const void* owner) {
  if (!action) {
    CLog::Line("Clock: an empty action was scheduled and ignored");
    return 0;
  }
  if (std::isnan(time)) {
    CLog::Line("Clock: an action scheduled for a time that is not a number was ignored");
    return 0;
  }
  EventId id;
  {
    std::lock_guard lock(m_state->mutex);
    id = m_state->nextId++;
    const State::Key key{time, id};
    m_state->events.emplace(key, State::Entry{std::move(action), owner});
    m_state->index.emplace(id, key);
  }
  rearm();
  return id;
}

bool Clock::cancel(EventId id) {
  Action dropped;  // destroyed outside the lock: it may own objects that cancel their own events
  {
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->index.find(id);
    if (it == m_state->index.end()) return false;
    auto event = m_state->events.find(it->second);
    dropped = std::move(event->second.action);
    m_state->events.erase(event);
    m_state->index.erase(it);
  }
  return true;
}

std::size_t Clock::cancelAll(const void* owner) {
  if (owner == nullptr) return 0;
  std::vector<Action> dropped;
  {
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->events.begin(); it != m_state->events.end();) {
      if (it->second.owner == owner) {
        dropped.push_back(std::move(it->second.action));
        m_state->index.erase(it->first.id);
        it = m_state->events.erase(it);
      } else {
        ++it;
      }
    }
  }
  return dropped.size();
}

bool Clock::isScheduled(EventId id) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->index.count(id) != 0;
}

std::size_t Clock::scheduledCount() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->events.size();
}

bool Clock::nextTime(double& time) const {
  std::lock_guard lock(m_state->mutex);
  if (m_state->events.empty()) return false;
  time = m_state->events.begin()->first.time;
  return true;
}

bool Clock::popDue(double limit, double& time, Action& action) {
  std::lock_guard lock(m_state->mutex);
  if (m_state->events.empty()) return false;
  auto first = m_state->events.begin();
  if (first->first.time > limit) return false;
  time = first->first.time;
  action = std::move(first->second.action);
  m_state->index.erase(first->first.id);
  m_state->events.erase(first);
  return true;
}

std::size_t Clock::fireDue() {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Clock: fireDue called off the main thread; nothing was run");
    return 0;
  }
  // Events scheduled by these for a moment after this call's start wait for the next call.
  const double limit = now();
  std::size_t count = 0;
  double time;
  Action action;
  while (popDue(limit, time, action)) {
    runLogged(action);
    action = nullptr;
    ++count;
  }
  rearm();
  return count;
}

void Clock::rearm() {
  if (!CMainThread::IsMainThread()) {
    // The timer belongs to the main thread; one pending request is enough.
    if (QCoreApplication::instance() != nullptr && !m_state->rearmPosted.exchange(true))
      CMainQueue::Shared().Async([this] {
        m_state->rearmPosted = false;
        rearm();
      });
    return;
  }
  bool manual;
  double next = 0.0;
  bool any;
  {
    std::lock_guard lock(m_state->mutex);
    manual = m_state->manual;
    any = !m_state->events.empty();
    if (any) next = m_state->events.begin()->first.time;
  }
  if (manual || !any || QCoreApplication::instance() == nullptr) {
    if (m_state->timer != nullptr) m_state->timer->stop();
    return;
  }
  if (m_state->timer == nullptr) {
    m_state->timer = new QTimer;
    m_state->timer->setSingleShot(true);
    m_state->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_state->timer, &QTimer::timeout, [this] { fireDue(); });
  }
  const double delay = next - now();
  const int milliseconds = delay <= 0 ? 0 : static_cast<int>(std::min(std::ceil(delay * 1000.0), 2.0e9));
  m_state->timer->start(milliseconds);
}

}  // namespace tk
