#pragma once

// Layer animations, evaluated on the toolkit's clock.
//
// An animation added to a layer is copied; the copy starts at its begin time (the moment it was added
// when beginTime is 0) and changes the layer's presentation state, never its model state. Timing follows
// the toolkit: duration (0 means 0.25 s), speed, time offset, repeat count (fractions allowed, infinity
// repeats for ever) or repeat duration, autoreverse (a cycle is then twice the duration), and a fill
// mode that keeps the first value before the start (backwards) or the last value after the end
// (forwards). Inside a group, begin times count from the group's start and the group's own timing
// (repeats included) drives its children.
//
// onStart runs when the animation's begin time is reached; onStop(finished) runs once: when it ends on
// its own (true), or on the main-queue turn after it was removed or replaced before that (false).

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/animation/MediaTiming.h"
#include "platform/toolkit/layers/LayerState.h"

namespace tk {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

// Waits for a set of animations: the completion of a block animation or of a transaction. Each
// animation that joins calls enter(), and leave(finished) when it stops. After seal() the completion
// runs once, when the last one has left, with finished true only if all finished. A group whose
// animations have all left by the time it is sealed (or that has none: finished true) completes on the
// next main-queue turn, never inside the call that made it.
class AnimationCompletionGroup {
public:
  explicit AnimationCompletionGroup(std::function<void(bool finished)> completion);
  void enter();
  void leave(bool finished);
  void seal();
  bool isEmpty() const { return m_entered == 0; }

private:
  void complete();

  std::function<void(bool)> m_completion;
  int m_entered = 0;
  int m_pending = 0;
  bool m_finished = true;
  bool m_sealed = false;
  bool m_completed = false;
};

class Animation {
public:
  enum class FillMode { Removed, Forwards, Backwards, Both };
  static constexpr double kDefaultDuration = 0.25;
  static constexpr double kInfinity = HUGE_VAL;

  virtual ~Animation();
  virtual AnimationPtr clone() const = 0;

  double duration = 0.0;
  double beginTime = 0.0;
  double timeOffset = 0.0;
  double speed = 1.0;
  double repeatCount = 0.0;
  double repeatDuration = 0.0;
  bool autoreverses = false;
  FillMode fillMode = FillMode::Removed;
  bool removedOnCompletion = true;
  std::optional<TimingFunction> timingFunction;  // none: linear
  std::function<void()> onStart;
  std::function<void(bool finished)> onStop;

  // The length of one pass (duration, or the default when not positive).
  double simpleDuration() const;
  // The time the animation is active from its begin time on, in its parent's time (infinite when it
  // repeats for ever).
  double activeDuration() const;

  // Applies the animation to state, sinceBegin seconds after its begin time (in its parent's time).
  // Does nothing while it is inactive. model is the layer's model state (for values left unspecified).
  virtual void apply(double sinceBegin, LayerState& state, const LayerState& model) const = 0;

  // The groups that wait for this animation (block animations, transactions); set by those who add it.
  std::vector<std::shared_ptr<AnimationCompletionGroup>> completionGroups;

protected:
  Animation() = default;
  Animation(const Animation&) = default;
  Animation& operator=(const Animation&) = default;

  // The time within the current pass (0...simpleDuration, running backwards on an autoreversed half), or
  // false while inactive.
  bool passTime(double sinceBegin, double& time) const;
};

// Animates one key path.
class PropertyAnimation : public Animation {
public:
  std::string keyPath;
  // The value is added to the state's current value instead of replacing it.
  bool additive = false;

protected:
  PropertyAnimation() = default;
  PropertyAnimation(const PropertyAnimation&) = default;
  // The paced progress of the current pass, or false while inactive.
  bool progress(double sinceBegin, double& paced) const;
  void store(LayerState& state, const AnimValue& value) const;
};

// From one value to another. With fromValue and toValue it runs between them; with one of them and
// byValue it runs over that distance; with only one value the other end is the state's value where the
// animation is applied (toValue missing: the model's).
class BasicAnimation : public PropertyAnimation {
public:
  explicit BasicAnimation(std::string keyPath = {});
  static std::shared_ptr<BasicAnimation> make(std::string keyPath);
  AnimationPtr clone() const override;

  std::optional<AnimValue> fromValue;
  std::optional<AnimValue> toValue;
  std::optional<AnimValue> byValue;

  void apply(double sinceBegin, LayerState& state, const LayerState& model) const override;
};

// Runs its animations on a shared time line; the group's duration cuts them off.
class AnimationGroup : public Animation {
public:
  AnimationGroup() = default;
  static std::shared_ptr<AnimationGroup> make();
  AnimationPtr clone() const override;

  std::vector<AnimationPtr> animations;

  void apply(double sinceBegin, LayerState& state, const LayerState& model) const override;
};

}  // namespace tk
