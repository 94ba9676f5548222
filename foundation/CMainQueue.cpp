#include "foundation/CMainQueue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include "foundation/CLog.h"
#include "foundation/CMainThread.h"

namespace QV::Foundation {

namespace {
constexpr std::chrono::milliseconds kRecheckInterval{10};
}  // namespace

struct CMainQueue::State {
  struct Entry {
    Block block;
    bool waitedFor;  // posted by Sync: another thread is blocked until it has run
  };
  mutable std::mutex mutex;
  std::condition_variable changed;  // a block was queued, or Wake() was called
  std::deque<Entry> blocks;
  Poster poster;
};

CMainQueue& CMainQueue::Shared() {
  // Never destroyed: worker threads may still post while the process exits.
  static CMainQueue* const queue = new CMainQueue;
  return *queue;
}

CMainQueue::CMainQueue() : m_state(new State) {}

CMainQueue::~CMainQueue() { delete m_state; }

void CMainQueue::Async(Block block) {
  if (!block) {
    CLog::Line("Main queue: an empty block was posted and ignored");
    return;
  }
  Post(std::move(block), false);
}

void CMainQueue::Post(Block block, bool waitedFor) {
  Poster poster;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->blocks.push_back({std::move(block), waitedFor});
    poster = m_state->poster;
    m_state->changed.notify_all();
  }
  // The event loop only learns that there is work; the order stays that of our own queue.
  if (poster) poster([this] { RunPending(); });
}

void CMainQueue::Sync(const Block& block) {
  if (!block) {
    CLog::Line("Main queue: an empty block was posted and ignored");
    return;
  }
  if (CMainThread::IsMainThread()) {
    block();
    return;
  }
  struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
  };
  auto completion = std::make_shared<Completion>();
  Post(
      [completion, &block] {
        std::exception_ptr error;
        try {
          block();
        } catch (...) {
          error = std::current_exception();
        }
        std::lock_guard lock(completion->mutex);
        completion->error = error;
        completion->done = true;
        completion->finished.notify_all();
      },
      true);
  std::unique_lock lock(completion->mutex);
  completion->finished.wait(lock, [&] { return completion->done; });
  if (completion->error) std::rethrow_exception(completion->error);
}

std::size_t CMainQueue::RunPending() {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Main queue: RunPending called off the main thread; nothing was run");
    return 0;
  }
  std::size_t count;
  {
    std::lock_guard lock(m_state->mutex);
    count = m_state->blocks.size();
  }
  // One block at a time, so that a nested turn (a block that waits and pumps) keeps the order.
  std::size_t ran = 0;
  for (; ran < count; ++ran) {
    Block block;
    {
      std::lock_guard lock(m_state->mutex);
      if (m_state->blocks.empty()) break;
      block = std::move(m_state->blocks.front().block);
      m_state->blocks.pop_front();
    }
    RunLogged(block);
  }
  return ran;
}

void CMainQueue::RunUntil(const std::function<bool()>& done) { RunUntilDeadline(done, nullptr, false); }

bool CMainQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  return RunUntilDeadline(done, &deadline, false);
}

void CMainQueue::RunWaitedForUntil(const std::function<bool()>& done) {
  RunUntilDeadline(done, nullptr, true);
}

bool CMainQueue::RunUntilDeadline(const std::function<bool()>& done,
                                  const std::chrono::steady_clock::time_point* deadline, bool waitedForOnly) {
  if (!CMainThread::IsMainThread()) {
    CLog::Line("Main queue: RunUntil called off the main thread; nothing was run");
    return false;
  }
  for (;;) {
    Block block;
    {
      std::unique_lock lock(m_state->mutex);
      // Asked under the lock, so a Wake() between the question and the wait is not lost.
      if (done()) return true;
      auto next = m_state->blocks.begin();
      if (waitedForOnly)
        while (next != m_state->blocks.end() && !next->waitedFor) ++next;
      if (next == m_state->blocks.end()) {
        if (deadline != nullptr && std::chrono::steady_clock::now() >= *deadline) return false;
        // The condition is asked again now and then even without a Wake(), so that a waiter whose
        // state changed without one is late, never stuck.
        auto until = std::chrono::steady_clock::now() + kRecheckInterval;
        if (deadline != nullptr && *deadline < until) until = *deadline;
        m_state->changed.wait_until(lock, until);
        continue;
      }
      block = std::move(next->block);
      m_state->blocks.erase(next);
    }
    RunLogged(block);
    // A steady stream of blocks must not hold a waiter past its time.
    if (deadline != nullptr && std::chrono::steady_clock::now() >= *deadline) {
      std::lock_guard lock(m_state->mutex);
      return done();
    }
  }
}

void CMainQueue::Wake() {
  std::lock_guard lock(m_state->mutex);
  m_state->changed.notify_all();
}

void CMainQueue::SetPoster(Poster poster) {
  bool pending;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->poster = std::move(poster);
    pending = !m_state->blocks.empty();
    poster = m_state->poster;
  }
  // Blocks queued before the event loop was plugged in would otherwise wait for the next post.
  if (pending && poster) poster([this] { RunPending(); });
}

std::size_t CMainQueue::PendingCount() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->blocks.size();
}

void CMainQueue::RunLogged(const Block& block) {
  try {
    block();
  } catch (const std::exception& error) {
    CLog::Format("Main queue: a block threw an exception: %s", error.what());
  } catch (...) {
    CLog::Line("Main queue: a block threw an exception");
  }
}

}  // namespace QV::Foundation
