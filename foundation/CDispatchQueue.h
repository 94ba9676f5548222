#pragma once

// A serial queue of blocks on a thread of its own.
//
// Blocks run one at a time, in the order they were handed over, always on the queue's one thread, so
// anything bound to a thread (an OpenGL context made current there) stays bound between blocks. Code
// can ask whether it is running on the queue. There is no quality of service: the platform's scheduler
// treats the thread like any other.

#include <functional>
#include <memory>
#include <string>

namespace QV::Foundation {

class CDispatchQueue {
public:
  using Block = std::function<void()>;

  // Starts the queue's thread; the label names it (as far as the system allows) and appears in logs.
  explicit CDispatchQueue(std::string label);
  // Runs every block already handed over (and those they hand over in turn), then stops the thread.
  // Destroying the queue from one of its own blocks does not wait: the thread finishes on its own.
  ~CDispatchQueue();
  CDispatchQueue(const CDispatchQueue&) = delete;
  CDispatchQueue& operator=(const CDispatchQueue&) = delete;

  const std::string& Label() const { return m_label; }

  // Any thread: queues the block and returns at once. An empty block is refused with a log line.
  void Async(Block block);
  // Any thread: runs the block on the queue and returns after it ran; an exception it throws is
  // rethrown here. Called on the queue itself the block runs at once, so nested calls cannot wait for
  // themselves. Called on the main thread, the call serves the main-queue blocks that other threads
  // wait for (CMainQueue::Sync) while it waits, so a block that waits for the main thread does not
  // deadlock; asynchronous main-queue blocks stay queued until the main thread returns to its loop.
  void Sync(const Block& block);

  // True while the calling code runs on this queue (in one of its blocks).
  bool IsCurrent() const;

private:
  struct State;
  static void Run(const std::shared_ptr<State>& state);

  std::string m_label;
  std::shared_ptr<State> m_state;
};

}  // namespace QV::Foundation
