#pragma once

// The global concurrent queue of default priority: blocks run on a small fixed pool of worker threads,
// in no promised order and possibly at the same time. Any thread.
//
// The pool is bounded (at least 4 threads, at most 16, as many as the processor has cores between those)
// and started on first use; its threads live for the life of the process. A block that waits for other
// blocks of this queue holds one of its threads while it waits.

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <utility>

class GlobalQueue {
public:
  using Block = std::function<void()>;

  GlobalQueue() = delete;

  // Runs the block on one of the pool's threads soon; never at once on the calling thread. An empty
  // block is refused with a log line. An exception a block throws is logged; the thread goes on.
  static void async(Block block);

  static std::size_t threadCount();

  // Returns once no block is queued or running, blocks handed over meanwhile included: for code that is
  // about to take away what running blocks use (the application object, shared state), and for tests
  // that must not end while blocks of theirs still run. Must not be called from a block of this queue.
  static void waitUntilIdle();
};

// One piece of work handed to the global queue whose result its owner takes once. Whoever takes the
// result does the work on its own thread if no pool thread has begun it yet, so taking never waits behind
// blocks queued earlier, nor for a pool whose threads all wait for the taker's thread. The work thus runs
// on a pool thread or on the taker's, never on a thread made for it and ended after it: libraries that
// keep per-thread state (the face search's) see only threads that live on. Dropping a task that no
// thread has begun means it never runs; one already running finishes on its pool thread, unwaited.
// The work must hold (by value) everything it uses. The owner's thread takes and drops; any thread runs.
template <typename T>
class GlobalQueueTask {
public:
  GlobalQueueTask() = default;
  explicit GlobalQueueTask(std::function<T()> work) : m_state(std::make_shared<State>(std::move(work))) {
    m_result = m_state->task.get_future();
    GlobalQueue::async([state = m_state] { state->runUnlessBegun(); });
  }
  ~GlobalQueueTask() { drop(); }
  GlobalQueueTask(GlobalQueueTask&&) noexcept = default;
  GlobalQueueTask& operator=(GlobalQueueTask&& other) noexcept {
    if (this != &other) {
      drop();
      m_state = std::move(other.m_state);
      m_result = std::move(other.m_result);
    }
    return *this;
  }

  // True until the result is taken.
  bool valid() const { return m_result.valid(); }

  // The work's result (an exception it threw is thrown here): done here if not begun, else waited for.
  T take() {
    std::shared_ptr<State> state = std::move(m_state);
    std::future<T> result = std::move(m_result);
    state->runUnlessBegun();
    return result.get();
  }

private:
  struct State {
    explicit State(std::function<T()> work) : task(std::move(work)) {}
    void runUnlessBegun() {
      if (!begun.exchange(true)) task();
    }
    std::packaged_task<T()> task;
    std::atomic<bool> begun = false;
  };

  void drop() {
    if (m_state != nullptr) m_state->begun.exchange(true);
    m_state.reset();
  }

  std::shared_ptr<State> m_state;
  std::future<T> m_result;
};
