#include "platform/toolkit/animation/Transaction.h"

#include <optional>
#include <utility>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/Animation.h"

namespace tk {

namespace {

struct Level {
  std::optional<double> duration;
  std::optional<TimingFunction> timing;
  std::optional<bool> disableActions;
  std::shared_ptr<AnimationCompletionGroup> completion;
};

std::vector<Level>& levels() {
  static std::vector<Level> stack;
  return stack;
}

// Sets a value on the innermost transaction; nothing outside one.
template <class T, class U>
void setInnermost(std::optional<T> Level::*field, U&& value) {
  if (levels().empty()) return;
  levels().back().*field = std::forward<U>(value);
}

// The value the innermost transaction that set one gave, else fallback.
template <class T>
T innermost(std::optional<T> Level::*field, T fallback) {
  const auto& stack = levels();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if ((*it).*field) return *((*it).*field);
  return fallback;
}

}  // namespace

void Transaction::begin() { levels().emplace_back(); }

void Transaction::commit() {
  auto& stack = levels();
  if (stack.empty()) {
    QV::Foundation::CLog::Line("Transaction: commit without begin ignored");
    return;
  }
  std::shared_ptr<AnimationCompletionGroup> completion = std::move(stack.back().completion);
  stack.pop_back();
  if (completion) completion->seal();
}

int Transaction::depth() { return static_cast<int>(levels().size()); }

void Transaction::setAnimationDuration(double seconds) { setInnermost(&Level::duration, seconds); }

double Transaction::animationDuration() { return innermost(&Level::duration, Animation::kDefaultDuration); }

void Transaction::setAnimationTimingFunction(const TimingFunction& function) { setInnermost(&Level::timing, function); }

TimingFunction Transaction::animationTimingFunction() {
  return innermost(&Level::timing, TimingFunction::named(TimingFunction::Name::Default));
}

void Transaction::setDisableActions(bool disable) { setInnermost(&Level::disableActions, disable); }

bool Transaction::disableActions() { return innermost(&Level::disableActions, false); }

void Transaction::setCompletionBlock(std::function<void()> block) {
  auto& stack = levels();
  if (stack.empty()) {
    QV::Foundation::CLog::Line("Transaction: a completion block outside a transaction was ignored");
    return;
  }
  // A second block replaces the first, which then never runs; it waits for the animations added after it.
  stack.back().completion = std::make_shared<AnimationCompletionGroup>([block = std::move(block)](bool) {
    if (block) block();
  });
}

std::vector<std::shared_ptr<AnimationCompletionGroup>> Transaction::openCompletionGroups() {
  std::vector<std::shared_ptr<AnimationCompletionGroup>> groups;
  for (const Level& level : levels())
    if (level.completion) groups.push_back(level.completion);
  return groups;
}

}  // namespace tk
