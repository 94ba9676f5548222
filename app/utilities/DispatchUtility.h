#pragma once

// Turns asynchronous work into something a caller can wait for.
//
// Two independent uses:
// - An event-completion waiter: begin waiting (arm), start an asynchronous operation whose completion
//   handler calls signalEventCompletion, then wait for the signal. A signal that comes before the wait
//   is kept, so the wait then returns at once; a wait when nothing is armed returns at once.
// - A small group runner: blocks run on the global concurrent queue (GlobalQueue) inside the instance's
//   group; completions are delivered on the main thread once the group has no outstanding block.
//
// A wait made on the main thread never blocks it: it turns the main queue (tk::MainQueue::spinUntil:
// pending main-queue blocks, the clock's due events and Qt's events) until the awaited event has
// happened, so completion handlers that need the main thread still run. Between turns with nothing to
// do it sleeps at most a millisecond, waking early for a post; it does not busy-poll at full speed.
// Off the main thread (or on it with turning switched off) a wait blocks.
//
// signalEventCompletion may be called from any thread; arming and waiting are the waiting caller's.
// Instances are shared: whoever starts a wait keeps the instance alive until the wait returns.

#include <functional>
#include <memory>
#include <mutex>

class DispatchUtility {
public:
  using Block = std::function<void()>;

  DispatchUtility();
  ~DispatchUtility();
  DispatchUtility(const DispatchUtility&) = delete;
  DispatchUtility& operator=(const DispatchUtility&) = delete;

  // --- Group runner ---
  // Runs the block on the global queue inside the group.
  void performBlockAsync(Block block);
  // As above; once the group is empty (after the block, and after any other block posted to this
  // instance meanwhile) the completion runs on the main thread, in a later main-queue turn.
  void performBlockAsync(Block block, Block completion);
  // Runs the block in the group, waits until the group is empty, then hands the completion to the main
  // queue: for a main-thread caller it runs after this call has returned.
  void performBlockAsyncAndWaitForCompletion(Block block, Block completion);
  // Waits until the group is empty: turning the main queue on the main thread, blocking elsewhere.
  void waitForCompletion();

  // --- Event-completion waiter ---
  // Arms the waiter: discards any armed semaphore and makes a new one with count 0.
  void beginWaitingForEventCompletion();
  // Any thread: signals the armed semaphore; nothing when none is armed.
  void signalEventCompletion();
  // Waits for the signal and disarms. turnMainQueue allows turning the main queue when called on the
  // main thread; without it the main thread blocks (and must not, if the signal needs the main thread).
  void waitForEventCompletion(bool turnMainQueue = true);
  // waitForEventCompletion; the caller's ownership ends when its shared pointer goes.
  void waitForEventCompletionAndRelease(bool turnMainQueue = true);
  // True while a semaphore is armed.
  bool waitingForEventCompletion() const;

  // --- Class operations ---
  // The class method beginWaitingForEventCompletion: a new instance, already armed, owned by the caller,
  // who ends with waitForEventCompletionAndRelease.
  static std::shared_ptr<DispatchUtility> makeWaitingForEventCompletion();
  // wait true: the block runs on the main thread and the call returns after it (inline when called on
  // the main thread, rather than waiting on itself); wait false: posted to the main queue.
  static void performBlockOnMainThread(Block block, bool waitForCompletion);
  // Posts the block to the main thread's loop (the main queue).
  static void performBlockOnMainThreadRunLoop(Block block);

private:
  class Semaphore;
  class Group;

  std::shared_ptr<Semaphore> semaphore() const;
  // Disarms, when the armed semaphore is still the one given.
  void clearSemaphore(const std::shared_ptr<Semaphore>& semaphore);

  const std::shared_ptr<Group> m_group;
  mutable std::mutex m_mutex;  // guards m_semaphore
  std::shared_ptr<Semaphore> m_semaphore;
};
