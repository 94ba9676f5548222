#pragma once

// The animation queue: for the whole program, one queue of parameterless entries per group of views.
// The first entry of a queue is the animation that runs; the entries behind it wait. Adding for views
// that share any view with an existing group joins that group's queue; otherwise a new queue is made
// with the given views as its group. Intermediate animations are not kept: a new entry replaces the one
// waiting, so a queue holds at most the running entry and the newest request. An entry ends by
// removeViews (its animation's end), which runs the next one; a queue whose last entry ends is removed
// with its group. Class operations only; main thread (the lists are not locked).
//
// The queue keeps its groups' views alive while it exists.

#include <functional>
#include <vector>

#include "platform/toolkit/views/View.h"

class AnimationUtilityQueue {
public:
  AnimationUtilityQueue() = delete;

  using Entry = std::function<void()>;
  using Views = std::vector<tk::ViewPtr>;

  // Fixed answers that steer the queue.
  static constexpr bool useAnimationQueue() { return true; }
  static constexpr bool animateIntermediateAnimations() { return false; }

  // The position of the first queue (in the order made) whose group holds one of views, or -1.
  static int animationQueueForViews(const Views& views);
  // Queues the entry for views; it runs at once when nothing runs for them. An empty entry is refused
  // with a log line.
  static void addViews(const Views& views, Entry entry);
  static void addView(const tk::ViewPtr& view, Entry entry);
  // Ends the running entry of the views' queue and runs the next one; nothing when there is no queue.
  static void removeViews(const Views& views);
  static void removeView(const tk::ViewPtr& view);

  // --- Inspection ---
  static int queueCount();
  // The number of entries of the queue at position (0 when there is none).
  static int entryCount(int queue);
  // The group of the queue at position (empty when there is none).
  static Views group(int queue);

  // Drops every queue without running anything.
  static void resetForTesting();
};
