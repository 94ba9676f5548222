#pragma once

// The global concurrent queue of default priority: blocks run on a small fixed pool of worker threads,
// in no promised order and possibly at the same time. Any thread.
//
// The pool is bounded (at least 4 threads, at most 16, as many as the processor has cores between those)
// and started on first use; its threads live for the life of the process. A block that waits for other
// blocks of this queue holds one of its threads while it waits.

#include <cstddef>
#include <functional>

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
