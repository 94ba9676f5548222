#pragma once

// The main queue as the toolkit uses it: the foundation library's main-thread queue (CMainQueue), plus
// delayed calls on the toolkit's clock, waits that keep the main thread turning, and the hook-up to
// Qt's event loop.
//
// A turn of the main queue runs the blocks posted before it, then the clock's due events. In the
// application the Qt event loop makes the turns; in tests they are made by hand (runPending, drain) or
// by the manual clock's advance().

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/toolkit/services/Clock.h"

namespace tk {

class MainQueue {
public:
  using Block = std::function<void()>;

  static bool isMainThread();

  // Any thread: runs the block on the main thread in a later turn, never at once.
  static void async(Block block);
  // Any thread: on the main thread the block runs at once; elsewhere the call returns after the main
  // thread has run it.
  static void sync(const Block& block);

  // Any thread: runs the block on the main thread delay seconds (of the clock) from now. owner (may be
  // null) lets cancelAll drop every waiting call of one object. Returns the clock event's id (0 for an
  // empty block).
  static Clock::EventId after(double delay, Block block, const void* owner = nullptr);
  static bool cancel(Clock::EventId id);
  static std::size_t cancelAll(const void* owner);

  // Main thread: one turn (the blocks posted before the call, then the clock's due events); returns how
  // many ran.
  static std::size_t runPending();
  // Main thread: turns until nothing is left to run now.
  static void drain();

  // Main thread: waits for done() without blocking the main thread. Each round runs what is pending on
  // the main queue, the clock's due events and Qt's pending events (when a Qt application exists);
  // with nothing to run it sleeps at most a millisecond, waking early for a post. done() is asked
  // before every round and may do anything. Manual time does not move while waiting. Without a time
  // limit it waits for ever; with one (real time, a guard against a signal that never comes) it
  // returns false when the limit passed first.
  static bool spinUntil(const std::function<bool()>& done);
  static bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

  // Main thread, with a QCoreApplication alive: posts to the main queue also wake Qt's event loop, and
  // the clock fires its events from it. Called by the application at start-up.
  static void attachToQtEventLoop();
  static void detachFromQtEventLoop();
};

}  // namespace tk
