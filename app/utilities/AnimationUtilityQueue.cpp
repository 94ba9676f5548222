#include "app/utilities/AnimationUtilityQueue.h"

#include <algorithm>
#include <deque>

#include "foundation/CLog.h"

namespace {

// The two lists, of equal length: entry i of groups is the group of queue i.
struct QueueLists {
  std::vector<AnimationUtilityQueue::Views> groups;
  std::vector<std::deque<AnimationUtilityQueue::Entry>> queues;
};

QueueLists& lists() {
  static QueueLists s_lists;
  return s_lists;
}

// Runs a copy: the entry may end itself (and so drop the stored one) while it runs.
void runEntry(AnimationUtilityQueue::Entry entry) { entry(); }

}  // namespace

int AnimationUtilityQueue::animationQueueForViews(const Views& views) {
  const QueueLists& state = lists();
  for (std::size_t i = 0; i < state.groups.size(); ++i)
    for (const tk::ViewPtr& view : state.groups[i])
      if (view != nullptr && std::find(views.begin(), views.end(), view) != views.end()) return static_cast<int>(i);
  return -1;
}

void AnimationUtilityQueue::addViews(const Views& views, Entry entry) {
  if (!entry) {
    QV::Foundation::CLog::Line("AnimationUtilityQueue: an empty animation entry is not queued");
    return;
  }
  if (!useAnimationQueue()) {
    entry();
    return;
  }
  QueueLists& state = lists();
  int index = animationQueueForViews(views);
  if (index < 0) {
    state.queues.emplace_back();
    state.groups.push_back(views);
    index = static_cast<int>(state.queues.size()) - 1;
  }
  std::deque<Entry>& queue = state.queues[static_cast<std::size_t>(index)];
  // Only the running entry stays: a newer request replaces the one that was waiting.
  if (!animateIntermediateAnimations() && queue.size() >= 2) queue.erase(queue.begin() + 1, queue.end());
  queue.push_back(std::move(entry));
  if (queue.size() == 1) runEntry(queue.front());
}

void AnimationUtilityQueue::addView(const tk::ViewPtr& view, Entry entry) { addViews(Views{view}, std::move(entry)); }

void AnimationUtilityQueue::removeViews(const Views& views) {
  if (!useAnimationQueue()) return;
  const int index = animationQueueForViews(views);
  if (index < 0) return;
  QueueLists& state = lists();
  const auto position = static_cast<std::size_t>(index);
  std::deque<Entry>& queue = state.queues[position];
  queue.pop_front();
  if (queue.empty()) {
    state.queues.erase(state.queues.begin() + index);
    state.groups.erase(state.groups.begin() + index);
    return;
  }
  runEntry(queue.front());
}

void AnimationUtilityQueue::removeView(const tk::ViewPtr& view) { removeViews(Views{view}); }

int AnimationUtilityQueue::queueCount() { return static_cast<int>(lists().queues.size()); }

int AnimationUtilityQueue::entryCount(int queue) {
  const QueueLists& state = lists();
  if (queue < 0 || queue >= static_cast<int>(state.queues.size())) return 0;
  return static_cast<int>(state.queues[static_cast<std::size_t>(queue)].size());
}

AnimationUtilityQueue::Views AnimationUtilityQueue::group(int queue) {
  const QueueLists& state = lists();
  if (queue < 0 || queue >= static_cast<int>(state.groups.size())) return {};
  return state.groups[static_cast<std::size_t>(queue)];
}

void AnimationUtilityQueue::resetForTesting() {
  QueueLists& state = lists();
  // Moved out first: releasing an entry may release views whose destruction reaches back here.
  QueueLists old = std::move(state);
  state = QueueLists();
}
