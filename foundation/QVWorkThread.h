#pragma once

// Units of work run one at a time on a background thread of their own, from two queues of different
// priority, with an observer on the main thread told when the worker goes idle and when it becomes busy.
//
// While both queues have work they take turns, one unit each, so the high-priority queue never starves
// the low one. A start unit may be given to run first after every start, and a stop unit to run last
// before every stop; both jump ahead of queued work. A unit queued twice runs once: its state is 0 while
// queued and 1 once it has run, and a queued occurrence whose state is not 0 is skipped.
//
// start, stop, add, remove and removeAllUnitsOfWork may be called from any thread except the worker
// itself: stop, remove and removeAllUnitsOfWork wait for the worker to end, so called from inside a unit of
// work they are refused with a log line instead of waiting for themselves (destroying the worker from its
// own unit lets the thread end by itself after that unit). An exception thrown by a unit's work is logged
// and the worker carries on.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace QV::Foundation {

class QVThreadUnitOfWork {
public:
  enum EState : int { kQueued = 0, kDone = 1, kNew = 2 };

  QVThreadUnitOfWork() = default;
  virtual ~QVThreadUnitOfWork() = default;
  QVThreadUnitOfWork(const QVThreadUnitOfWork&) = delete;
  QVThreadUnitOfWork& operator=(const QVThreadUnitOfWork&) = delete;

  // Runs on the worker thread. Does nothing here; subclasses do their work.
  virtual void work() {}

  int state() const { return m_state.load(); }
  void setState(int state) { m_state.store(state); }

private:
  std::atomic<int> m_state{kNew};
};

class QVWorkThread {
public:
  using Unit = std::shared_ptr<QVThreadUnitOfWork>;
  // Told on the main thread (through the main queue) false when the worker goes idle and true when work
  // wakes it.
  using WorkingObserver = std::function<void(bool working)>;

  QVWorkThread();
  // stop, then removeAllUnitsOfWork.
  ~QVWorkThread();
  QVWorkThread(const QVWorkThread&) = delete;
  QVWorkThread& operator=(const QVWorkThread&) = delete;

  void setWorkingObserver(WorkingObserver observer);
  // The units run first after every start and last before every stop (null for none).
  void startUnitOfWork(Unit unit);
  void stopUnitOfWork(Unit unit);

  bool started() const;
  // Starts the worker (the start unit first); nothing when it runs already.
  void start();
  // Runs the stop unit after the unit in progress and waits until the worker has ended; nothing when it
  // is not running. Refused (false, logged) from inside a unit of work.
  bool stop();
  // Queues the unit (state 0) at the end of the chosen queue. A null unit is ignored.
  void add(Unit unit, bool highPriority);
  // Takes every occurrence of the unit (by identity) off both queues, stopping and restarting a running
  // worker around it. Refused (false, logged) from inside a unit of work.
  bool remove(const Unit& unit);
  bool removeAllUnitsOfWork();

  // Units waiting in both queues.
  std::size_t queuedCount() const;
  // True when called from a unit of work of this worker.
  bool isWorkerThread() const;

private:
  struct sStop;
  struct sState;
  static void Main(const std::shared_ptr<sState>& state);
  static void Notify(sState& state, bool working);
  bool RefusedOnWorker(const char* operation) const;

  // What the worker thread shares with this object; the thread keeps it alive until it ends, so a worker
  // destroyed from one of its own units finishes that unit safely.
  std::shared_ptr<sState> m_state;
};

}  // namespace QV::Foundation
