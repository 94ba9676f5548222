#pragma once

// Transactions group changes of layer properties: inside begin() ... commit() they set how the
// implicit animations of the changes run (duration, pacing, or none at all) and can run a block once
// every animation added after setCompletionBlock has ended. Transactions nest; a setting not made in
// the innermost one is taken from the ones around it. Outside any transaction the defaults hold: 0.25
// seconds, the default curve, actions enabled. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/animation/MediaTiming.h"

namespace tk {

class AnimationCompletionGroup;

class Transaction {
public:
  static void begin();
  // Ends the innermost transaction; a commit without a begin is refused with a log line.
  static void commit();
  static int depth();

  static void setAnimationDuration(double seconds);
  static double animationDuration();
  static void setAnimationTimingFunction(const TimingFunction& function);
  static TimingFunction animationTimingFunction();
  static void setDisableActions(bool disable);
  static bool disableActions();
  // The block runs (on the main thread) once every animation added to a layer from now until the commit
  // has stopped; with none, on the next main-queue turn after the commit. Outside a transaction it is
  // refused with a log line.
  static void setCompletionBlock(std::function<void()> block);

  // The completion groups of the open transactions, innermost last (layers join new animations to them).
  static std::vector<std::shared_ptr<AnimationCompletionGroup>> openCompletionGroups();
};

}  // namespace tk
