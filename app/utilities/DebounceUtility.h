#pragma once

// Two timing helpers on the toolkit's clock, for bursts of calls (drags, key repeats, slider moves):
//
// - Debouncing (executeBlock): the first call under an identifier opens an interval and runs nothing
//   now; at its end one block runs, the latest one given during the interval (or, asked so, the first),
//   and the identifier is free again. Identifiers debounce independently.
// - First now, last later (executeBlockOnlyOnce): the first call of a burst runs its first block at
//   once; the then-block of that first call runs once, interval seconds after the last call of the
//   burst (each call restarts the interval).
//
// Both keep their pending blocks in one process-wide dictionary by identifier (the second under
// kOnlyOnceIdentifier). Raising an identifier early (raiseDebounceBlock) runs its block at once and
// calls off its scheduled end, so that the end of an old interval never cuts a later one short. An
// empty block is refused with a log line. Main thread only; nothing is locked.
//
// The end of a debounce interval is a delayed call of the main queue; the end of a burst is a timer
// that does not repeat, with the user information {"name": kOnlyOnceIdentifier} (a QVariantMap).

#include <functional>
#include <string>

#include "platform/toolkit/services/Timer.h"

class DebounceUtility {
public:
  using Block = std::function<void()>;

  static constexpr const char* kOnlyOnceIdentifier = "kOnlyOnceIdentifier";

  DebounceUtility() = delete;

  // executeLatestBlock: the latest call during the interval wins; otherwise the first.
  static void executeBlock(Block block, const std::string& identifier, double interval, bool executeLatestBlock = true);
  // The same under the identifier "".
  static void executeBlock(Block block, double interval, bool executeLatestBlock = true);
  // Runs and forgets the identifier's pending block, if any.
  static void raiseDebounceBlock(const std::string& identifier);
  // Either block may be empty.
  static void executeBlockOnlyOnce(Block first, Block then, double interval);
  // Runs and forgets the pending block named by the timer's user information under "name", then
  // invalidates the timer.
  static void raiseAfterBlock(tk::Timer& timer);

  // Whether a block is pending under identifier.
  static bool isPending(const std::string& identifier);
  // Drops every pending block without running it and calls off every scheduled end.
  static void resetForTesting();
};
