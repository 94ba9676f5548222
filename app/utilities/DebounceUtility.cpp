#include "app/utilities/DebounceUtility.h"

#include <QVariantMap>

#include <cmath>
#include <map>
#include <optional>

#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

struct Pending {
  DebounceUtility::Block block;
  tk::Clock::EventId end = 0;  // the scheduled end of a debounce interval, or 0
};

struct DebounceState {
  std::map<std::string, Pending> pending;
  tk::TimerPtr onlyOnceTimer;  // the end of the current burst
};

DebounceState& debounceState() {
  static DebounceState s;
  return s;
}

double checkedInterval(double interval, const char* operation) {
  if (std::isfinite(interval) && interval >= 0.0) return interval;
  CLog::Format("DebounceUtility::%s: the interval %f is not a time; 0 is used", operation, interval);
  return 0.0;
}

// Takes the identifier's pending block out of the dictionary (empty when none).
DebounceUtility::Block takePending(const std::string& identifier) {
  auto& pending = debounceState().pending;
  auto it = pending.find(identifier);
  if (it == pending.end()) return {};
  if (it->second.end != 0) tk::MainQueue::cancel(it->second.end);
  DebounceUtility::Block block = std::move(it->second.block);
  pending.erase(it);
  return block;
}

void scheduleOnlyOnceTimer(double interval) {
  debounceState().onlyOnceTimer = tk::Timer::scheduled(
      interval, false, [](tk::Timer& timer) { DebounceUtility::raiseAfterBlock(timer); },
      QVariantMap{{"name", QString(DebounceUtility::kOnlyOnceIdentifier)}});
}

}  // namespace

void DebounceUtility::executeBlock(Block block, const std::string& identifier, double interval,
                                   bool executeLatestBlock) {
  if (!block) {
    CLog::Format("DebounceUtility::executeBlock: an empty block under \"%s\" is ignored", identifier.c_str());
    return;
  }
  auto& pending = debounceState().pending;
  auto it = pending.find(identifier);
  if (it != pending.end()) {
    if (executeLatestBlock) it->second.block = std::move(block);
    return;
  }
  const double delay = checkedInterval(interval, "executeBlock");
  Pending entry;
  entry.block = std::move(block);
  entry.end = tk::MainQueue::after(delay, [identifier] { raiseDebounceBlock(identifier); });
  pending.emplace(identifier, std::move(entry));
}

void DebounceUtility::executeBlock(Block block, double interval, bool executeLatestBlock) {
  executeBlock(std::move(block), std::string(), interval, executeLatestBlock);
}

void DebounceUtility::raiseDebounceBlock(const std::string& identifier) {
  // Forgotten before it runs, so that the block may open a new interval under the same identifier.
  Block block = takePending(identifier);
  if (identifier == kOnlyOnceIdentifier && debounceState().onlyOnceTimer) {
    debounceState().onlyOnceTimer->invalidate();
    debounceState().onlyOnceTimer.reset();
  }
  if (block) block();
}

void DebounceUtility::executeBlockOnlyOnce(Block first, Block then, double interval) {
  const double delay = checkedInterval(interval, "executeBlockOnlyOnce");
  auto& pending = debounceState().pending;
  if (pending.count(kOnlyOnceIdentifier)) {
    // Within a burst: only its end moves.
    if (debounceState().onlyOnceTimer) debounceState().onlyOnceTimer->invalidate();
    scheduleOnlyOnceTimer(delay);
    return;
  }
  // The entry is made even for an empty then-block, so that the rest of the burst is recognised.
  Pending entry;
  entry.block = std::move(then);
  pending.emplace(kOnlyOnceIdentifier, std::move(entry));
  scheduleOnlyOnceTimer(delay);
  if (first) first();
}

void DebounceUtility::raiseAfterBlock(tk::Timer& timer) {
  std::optional<std::string> name;
  const QVariantMap* info = std::any_cast<QVariantMap>(&timer.userInfo());
  if (info && info->contains("name"))
    name = info->value("name").toString().toStdString();
  else
    CLog::Line("DebounceUtility::raiseAfterBlock: the timer names no block; nothing runs");
  timer.invalidate();
  if (debounceState().onlyOnceTimer.get() == &timer) debounceState().onlyOnceTimer.reset();
  if (!name) return;
  Block block = takePending(*name);
  if (block) block();
}

bool DebounceUtility::isPending(const std::string& identifier) { return debounceState().pending.count(identifier) != 0; }

void DebounceUtility::resetForTesting() {
  for (auto& [identifier, entry] : debounceState().pending)
    if (entry.end != 0) tk::MainQueue::cancel(entry.end);
  debounceState().pending.clear();
  if (debounceState().onlyOnceTimer) debounceState().onlyOnceTimer->invalidate();
  debounceState().onlyOnceTimer.reset();
}
