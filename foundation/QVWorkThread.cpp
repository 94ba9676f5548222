#include "foundation/QVWorkThread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"

namespace QV::Foundation {

// The signal that ends the worker loop; runs the stop unit (when there is one) first.
struct QVWorkThread::sStop : QVThreadUnitOfWork {
  explicit sStop(Unit unit) : unit(std::move(unit)) {}
  void work() override {
    if (unit) unit->work();
  }
  Unit unit;
};

struct QVWorkThread::sState {
  std::mutex mutex;
  std::condition_variable condition;
  std::deque<Unit> lowPriorityQueue;
  std::deque<Unit> highPriorityQueue;
  std::thread thread;
  std::atomic<std::thread::id> workerId{};
  bool threadStarted = false;
  WorkingObserver observer;
  Unit startUnitOfWork;
  Unit stopUnitOfWork;
};

QVWorkThread::QVWorkThread() : m_state(std::make_shared<sState>()) {}

QVWorkThread::~QVWorkThread() {
  if (isWorkerThread()) {
    CLog::Line("QVWorkThread: destroyed from inside a unit of work; the worker ends after that unit");
    std::lock_guard lock(m_state->mutex);
    m_state->highPriorityQueue.push_front(std::make_shared<sStop>(nullptr));
    m_state->condition.notify_all();
    if (m_state->thread.joinable()) m_state->thread.detach();
    return;
  }
  stop();
  removeAllUnitsOfWork();
}

void QVWorkThread::setWorkingObserver(WorkingObserver observer) {
  std::lock_guard lock(m_state->mutex);
  m_state->observer = std::move(observer);
}

void QVWorkThread::startUnitOfWork(Unit unit) {
  std::lock_guard lock(m_state->mutex);
  m_state->startUnitOfWork = std::move(unit);
}

void QVWorkThread::stopUnitOfWork(Unit unit) {
  std::lock_guard lock(m_state->mutex);
  m_state->stopUnitOfWork = std::move(unit);
}

bool QVWorkThread::started() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->threadStarted;
}

bool QVWorkThread::isWorkerThread() const { return m_state->workerId.load() == std::this_thread::get_id(); }

bool QVWorkThread::RefusedOnWorker(const char* operation) const {
  if (!isWorkerThread()) return false;
  CLog::Format("QVWorkThread: %s refused from inside a unit of work (it would wait for itself)", operation);
  return true;
}

void QVWorkThread::start() {
  std::lock_guard lock(m_state->mutex);
  if (m_state->threadStarted) return;
  if (m_state->startUnitOfWork) {
    m_state->startUnitOfWork->setState(QVThreadUnitOfWork::kQueued);
    m_state->highPriorityQueue.push_front(m_state->startUnitOfWork);
  }
  std::shared_ptr<sState> state = m_state;
  m_state->thread = std::thread([state] { Main(state); });
  m_state->threadStarted = true;
}

bool QVWorkThread::stop() {
  if (RefusedOnWorker("stop")) return false;
  std::thread thread;
  {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->threadStarted) return true;
    if (m_state->stopUnitOfWork) m_state->stopUnitOfWork->setState(QVThreadUnitOfWork::kQueued);
    m_state->highPriorityQueue.push_front(std::make_shared<sStop>(m_state->stopUnitOfWork));
    m_state->condition.notify_all();
    thread = std::move(m_state->thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard lock(m_state->mutex);
  m_state->threadStarted = false;
  return true;
}

void QVWorkThread::add(Unit unit, bool highPriority) {
  if (!unit) return;
  std::lock_guard lock(m_state->mutex);
  unit->setState(QVThreadUnitOfWork::kQueued);
  (highPriority ? m_state->highPriorityQueue : m_state->lowPriorityQueue).push_back(std::move(unit));
  m_state->condition.notify_all();
}

bool QVWorkThread::remove(const Unit& unit) {
  if (RefusedOnWorker("remove")) return false;
  const bool wasStarted = started();
  stop();
  {
    std::lock_guard lock(m_state->mutex);
    for (auto* queue : {&m_state->lowPriorityQueue, &m_state->highPriorityQueue})
      queue->erase(std::remove(queue->begin(), queue->end(), unit), queue->end());
  }
  if (wasStarted) start();
  return true;
}

bool QVWorkThread::removeAllUnitsOfWork() {
  if (RefusedOnWorker("removeAllUnitsOfWork")) return false;
  const bool wasStarted = started();
  stop();
  {
    std::lock_guard lock(m_state->mutex);
    m_state->lowPriorityQueue.clear();
    m_state->highPriorityQueue.clear();
  }
  if (wasStarted) start();
  return true;
}

std::size_t QVWorkThread::queuedCount() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->lowPriorityQueue.size() + m_state->highPriorityQueue.size();
}

void QVWorkThread::Notify(sState& state, bool working) {
  // Called with the lock held; the observer runs later on the main thread and never blocks the worker.
  if (!state.observer) return;
  WorkingObserver observer = state.observer;
  CMainQueue::Shared().Async([observer, working] { observer(working); });
}

void QVWorkThread::Main(const std::shared_ptr<sState>& state) {
  state->workerId.store(std::this_thread::get_id());
  bool lowServedLast = true;
  bool waited = false;
  for (;;) {
    Unit unit;
    {
      std::unique_lock lock(state->mutex);
      while (state->lowPriorityQueue.empty() && state->highPriorityQueue.empty()) {
        // Once an idle period, however often the wait wakes without work.
        if (!waited) Notify(*state, false);
        waited = true;
        state->condition.wait(lock);
      }
      if (waited) {
        Notify(*state, true);
        waited = false;
      }
      const bool low = !state->lowPriorityQueue.empty();
      const bool high = !state->highPriorityQueue.empty();
      // While both have work they take turns; the start unit, at the front of the high queue, takes the
      // high queue's first turn.
      const bool takeLow = low && high ? !lowServedLast : low;
      lowServedLast = takeLow;
      std::deque<Unit>& queue = takeLow ? state->lowPriorityQueue : state->highPriorityQueue;
      unit = std::move(queue.front());
      queue.pop_front();
    }
    auto* stop = dynamic_cast<sStop*>(unit.get());
    if (stop == nullptr && unit->state() != QVThreadUnitOfWork::kQueued) continue;
    try {
      unit->work();
    } catch (const std::exception& e) {
      CLog::Format("QVWorkThread: a unit of work threw: %s", e.what());
    } catch (...) {
      CLog::Line("QVWorkThread: a unit of work threw");
    }
    if (stop != nullptr) {
      if (stop->unit) stop->unit->setState(QVThreadUnitOfWork::kDone);
      break;
    }
    unit->setState(QVThreadUnitOfWork::kDone);
  }
  state->workerId.store(std::thread::id());
}

}  // namespace QV::Foundation
