#pragma once

// The main thread's queue of blocks: work that other threads hand to the main thread.
//
// The blocks wait in a queue of our own, first in first out. The application plugs its event loop in
// with SetPoster: every post then also asks the event loop to drain the queue on the main thread. With
// nothing plugged in (tests, command-line tools) the queue is pumped by hand with RunPending().
//
// Waiting on the main thread for work that posts back to it must not deadlock. RunUntil spins the whole
// queue while it waits. A main thread that waits for a serial queue (CDispatchQueue::Sync) runs only the
// blocks whose posters wait for them (Sync), so asynchronous blocks still run after the waiting code, in
// their order, as they would on a main thread that simply blocked.

#include <chrono>
#include <cstddef>
#include <functional>

namespace QV::Foundation {

class CMainQueue {
public:
  using Block = std::function<void()>;
  // Given a block, arranges for it to run on the main thread soon (for example as a queued event).
  using Poster = std::function<void(Block)>;

  // The process-wide queue. It lives until the process ends.
  static CMainQueue& Shared();

  CMainQueue();
  ~CMainQueue();
  CMainQueue(const CMainQueue&) = delete;
  CMainQueue& operator=(const CMainQueue&) = delete;

  // Any thread. The block runs on the main thread after every block queued before it; never at once,
  // not even when called on the main thread. An empty block is refused with a log line.
  void Async(Block block);
  // Any thread. On the main thread the block runs at once; elsewhere the call returns after the main
  // thread has run it (an exception it throws is rethrown here). The main thread must be pumping.
  void Sync(const Block& block);

  // Main thread only: runs the blocks queued before this call, in order, and returns how many ran.
  // Blocks they queue wait for the next call. An exception from a block is logged and the rest run.
  std::size_t RunPending();
  // Main thread only: runs queued blocks as they come until done() answers true. done() is asked
  // again after every block, after every Wake() and every few milliseconds, with the queue's lock
  // held: it must only read state (such as an atomic flag), never call into this queue. Whoever makes
  // done() true from another thread should call Wake(), so the main thread does not wait needlessly.
  void RunUntil(const std::function<bool()>& done);
  // The same with a time limit; false when the time ran out first.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Main thread only: like RunUntil without a time limit, but runs only the blocks that another
  // thread is waiting for (posted with Sync), earliest first; asynchronous blocks stay queued.
  void RunWaitedForUntil(const std::function<bool()>& done);
  // Any thread: makes a waiting RunUntil or RunWaitedForUntil ask its condition again.
  void Wake();

  // Plugs in the application's event loop (any thread); an empty poster returns to pumping by hand.
  void SetPoster(Poster poster);
  std::size_t PendingCount() const;

private:
  void Post(Block block, bool waitedFor);
  bool RunUntilDeadline(const std::function<bool()>& done,
                        const std::chrono::steady_clock::time_point* deadline, bool waitedForOnly);
  static void RunLogged(const Block& block);

  struct State;
  State* m_state;
};

}  // namespace QV::Foundation
