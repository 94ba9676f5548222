#include "app/utilities/GlobalQueue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

using QV::Foundation::CLog;

namespace {

constexpr std::size_t kMinimumThreads = 4;
constexpr std::size_t kMaximumThreads = 16;

// True on the pool's threads.
thread_local bool tOnPool = false;

class Pool {
public:
  explicit Pool(std::size_t threads) : m_threadCount(threads) {
    // The threads never end: the pool is made once and never destroyed, so they never outlive it.
    for (std::size_t i = 0; i < threads; ++i) std::thread([this] { work(); }).detach();
  }

  void post(GlobalQueue::Block block) {
    {
      std::lock_guard lock(m_mutex);
      m_blocks.push_back(std::move(block));
      ++m_unfinished;
    }
    m_available.notify_one();
  }

  void waitUntilIdle() {
    if (tOnPool) {
      CLog::Line("Global queue: waitUntilIdle refused from one of its own blocks (it would wait for itself)");
      return;
    }
    // The main thread serves, while it waits, the blocks that a running block waits for on it.
    if (QV::Foundation::CMainThread::IsMainThread()) {
      QV::Foundation::CMainQueue::Shared().RunWaitedForUntil([this] { return m_unfinished.load() == 0; });
      return;
    }
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_unfinished.load() == 0; });
  }

  std::size_t threadCount() const { return m_threadCount; }

private:
  void work() {
    tOnPool = true;
    for (;;) {
      GlobalQueue::Block block;
      {
        std::unique_lock lock(m_mutex);
        m_available.wait(lock, [this] { return !m_blocks.empty(); });
        block = std::move(m_blocks.front());
        m_blocks.pop_front();
      }
      try {
        block();
      } catch (const std::exception& e) {
        CLog::Format("Global queue: a block threw: %s", e.what());
      } catch (...) {
        CLog::Line("Global queue: a block threw");
      }
      // The block and what it holds go before the block counts as finished.
      block = nullptr;
      bool idle = false;
      {
        std::lock_guard lock(m_mutex);
        idle = --m_unfinished == 0;
        if (idle) m_idle.notify_all();
      }
      if (idle) QV::Foundation::CMainQueue::Shared().Wake();
    }
  }

  const std::size_t m_threadCount;
  std::mutex m_mutex;
  std::condition_variable m_available;
  std::condition_variable m_idle;
  std::deque<GlobalQueue::Block> m_blocks;
  // Blocks queued or running; changed under the lock.
  std::atomic<std::size_t> m_unfinished = 0;
};

// The pool once made (null before its first use).
std::atomic<Pool*> gMadePool = nullptr;

Pool& pool() {
  static Pool* shared = [] {
    auto* made = new Pool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), kMinimumThreads, kMaximumThreads));
    gMadePool = made;
    return made;
  }();
  return *shared;
}

}  // namespace

void GlobalQueue::async(Block block) {
  if (!block) {
    CLog::Line("Global queue: an empty block was refused");
    return;
  }
  pool().post(std::move(block));
}

std::size_t GlobalQueue::threadCount() { return pool().threadCount(); }

void GlobalQueue::waitUntilIdle() {
  // Nothing was ever handed over when there is no pool yet; its threads are not started for the wait.
  if (Pool* made = gMadePool.load()) made->waitUntilIdle();
}
