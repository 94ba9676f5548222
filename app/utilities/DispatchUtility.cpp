#include "app/utilities/DispatchUtility.h"

#include <condition_variable>
#include <exception>
#include <vector>

#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

// A counting semaphore that can also be tried without waiting.
class DispatchUtility::Semaphore {
public:
  void signal() {
    {
      std::lock_guard lock(m_mutex);
      ++m_count;
    }
    m_changed.notify_one();
  }

  bool tryWait() {
    std::lock_guard lock(m_mutex);
    if (m_count == 0) return false;
    --m_count;
    return true;
  }

  void wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_count > 0; });
    --m_count;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  long m_count = 0;
};

// A count of outstanding blocks and the notifications that wait for it to reach zero. Blocks in flight
// share it, so it outlives an instance destroyed while they run.
class DispatchUtility::Group {
public:
  void enter() {
    std::lock_guard lock(m_mutex);
    ++m_outstanding;
  }

  void leave() {
    std::vector<Block> due;
    {
      std::lock_guard lock(m_mutex);
      if (--m_outstanding > 0) return;
      due.swap(m_notifications);
    }
    m_empty.notify_all();
    for (Block& block : due) block();
  }

  // Runs the block (on the calling thread) at once when the group is empty, otherwise on the thread
  // that empties it.
  void notify(Block block) {
    {
      std::lock_guard lock(m_mutex);
      if (m_outstanding > 0) {
        m_notifications.push_back(std::move(block));
        return;
      }
    }
    block();
  }

  bool isEmpty() {
    std::lock_guard lock(m_mutex);
    return m_outstanding == 0;
  }

  void wait() {
    std::unique_lock lock(m_mutex);
    m_empty.wait(lock, [this] { return m_outstanding == 0; });
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_empty;
  long m_outstanding = 0;
  std::vector<Block> m_notifications;
};

namespace {

// The completion's hand-over: a main-queue post, never a synchronous hop, so no thread of the bounded
// global queue waits for the main thread to turn.
DispatchUtility::Block onMainQueue(DispatchUtility::Block completion) {
  return [completion = std::move(completion)]() mutable {
    if (completion) tk::MainQueue::async(std::move(completion));
  };
}

}  // namespace

DispatchUtility::DispatchUtility() : m_group(std::make_shared<Group>()) {}

DispatchUtility::~DispatchUtility() = default;

// --- Group runner ---

void DispatchUtility::performBlockAsync(Block block) {
  if (!block) {
    CLog::Line("DispatchUtility: an empty block was not run");
    return;
  }
  m_group->enter();
  GlobalQueue::async([group = m_group, block = std::move(block)] {
    try {
      block();
    } catch (const std::exception& e) {
      CLog::Format("DispatchUtility: a block threw: %s", e.what());
    } catch (...) {
      CLog::Line("DispatchUtility: a block threw");
    }
    group->leave();
  });
}

void DispatchUtility::performBlockAsync(Block block, Block completion) {
  performBlockAsync(std::move(block));
  m_group->notify(onMainQueue(std::move(completion)));
}

void DispatchUtility::performBlockAsyncAndWaitForCompletion(Block block, Block completion) {
  performBlockAsync(std::move(block));
  waitForCompletion();
  m_group->notify(onMainQueue(std::move(completion)));
}

void DispatchUtility::waitForCompletion() {
  if (tk::MainQueue::isMainThread()) {
    tk::MainQueue::spinUntil([group = m_group] { return group->isEmpty(); });
  } else {
    m_group->wait();
  }
}

// --- Event-completion waiter ---

void DispatchUtility::beginWaitingForEventCompletion() {
  auto fresh = std::make_shared<Semaphore>();
  std::lock_guard lock(m_mutex);
  m_semaphore = std::move(fresh);
}

void DispatchUtility::signalEventCompletion() {
  if (std::shared_ptr<Semaphore> armed = semaphore()) armed->signal();
}

void DispatchUtility::waitForEventCompletion(bool turnMainQueue) {
  std::shared_ptr<Semaphore> armed = semaphore();
  if (!armed) return;

  if (turnMainQueue && tk::MainQueue::isMainThread()) {
    // Asked before every turn: a handler run by a turn may signal, disarm or re-arm.
    tk::MainQueue::spinUntil([this] {
      std::shared_ptr<Semaphore> current = semaphore();
      if (!current) return true;
      if (!current->tryWait()) return false;
      clearSemaphore(current);
      return true;
    });
    return;
  }

  armed->wait();
  clearSemaphore(armed);
}

void DispatchUtility::waitForEventCompletionAndRelease(bool turnMainQueue) { waitForEventCompletion(turnMainQueue); }

bool DispatchUtility::waitingForEventCompletion() const { return semaphore() != nullptr; }

std::shared_ptr<DispatchUtility::Semaphore> DispatchUtility::semaphore() const {
  std::lock_guard lock(m_mutex);
  return m_semaphore;
}

void DispatchUtility::clearSemaphore(const std::shared_ptr<Semaphore>& semaphore) {
  std::lock_guard lock(m_mutex);
  if (m_semaphore == semaphore) m_semaphore.reset();
}

// --- Class operations ---

std::shared_ptr<DispatchUtility> DispatchUtility::makeWaitingForEventCompletion() {
  auto waiter = std::make_shared<DispatchUtility>();
  waiter->beginWaitingForEventCompletion();
  return waiter;
}

void DispatchUtility::performBlockOnMainThread(Block block, bool waitForCompletion) {
  if (!block) {
    CLog::Line("DispatchUtility: an empty main-thread block was not run");
    return;
  }
  if (!waitForCompletion) {
    tk::MainQueue::async(std::move(block));
  } else if (tk::MainQueue::isMainThread()) {
    block();  // waiting on the main queue from the main thread would wait on itself
  } else {
    tk::MainQueue::sync(block);
  }
}

void DispatchUtility::performBlockOnMainThreadRunLoop(Block block) {
  if (!block) {
    CLog::Line("DispatchUtility: an empty main-thread block was not run");
    return;
  }
  tk::MainQueue::async(std::move(block));
}
