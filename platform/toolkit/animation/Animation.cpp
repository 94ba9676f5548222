#include "platform/toolkit/animation/Animation.h"

#include <algorithm>

#include "platform/toolkit/services/MainQueue.h"

namespace tk {

AnimationCompletionGroup::AnimationCompletionGroup(std::function<void(bool finished)> completion)
    : m_completion(std::move(completion)) {}

void AnimationCompletionGroup::enter() {
  ++m_entered;
  ++m_pending;
}

void AnimationCompletionGroup::leave(bool finished) {
  if (m_pending == 0) return;
  m_finished = m_finished && finished;
  if (--m_pending == 0 && m_sealed) complete();
}

void AnimationCompletionGroup::seal() {
  if (m_sealed) return;
  m_sealed = true;
  if (m_entered == 0) {
    // Nothing to wait for: the completion still never runs inside the call that started the work.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    m_completed = true;
    if (completion) MainQueue::async([completion] { completion(true); });
    return;
  }
  // Every animation already stopped inside the call that started them: still a later turn.
  if (m_pending == 0) {
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    m_completed = true;
    const bool finished = m_finished;
    if (completion) MainQueue::async([completion, finished] { completion(finished); });
  }
}

void AnimationCompletionGroup::complete() {
  if (m_completed) return;
  m_completed = true;
  auto completion = std::move(m_completion);
  m_completion = nullptr;
  if (completion) completion(m_finished);
}

Animation::~Animation() = default;

double Animation::simpleDuration() const { return duration > 0 && std::isfinite(duration) ? duration : kDefaultDuration; }

double Animation::activeDuration() const {
  const double cycle = simpleDuration() * (autoreverses ? 2.0 : 1.0);
  double active;
  if (repeatDuration > 0)
    active = repeatDuration;
  else if (repeatCount > 0)
    active = cycle * repeatCount;
  else
    active = cycle;
  const double rate = speed != 0 && std::isfinite(speed) ? std::fabs(speed) : 1.0;
  return active / rate;
}

bool Animation::passTime(double sinceBegin, double& time) const {
  const double rate = speed != 0 && std::isfinite(speed) ? std::fabs(speed) : 1.0;
  const double d = simpleDuration();
  const double cycle = d * (autoreverses ? 2.0 : 1.0);
  const double active = activeDuration() * rate;
  double t = sinceBegin * rate + timeOffset;
  bool atEnd = false;
  if (t < 0) {
    if (fillMode != FillMode::Backwards && fillMode != FillMode::Both) return false;
    t = 0;
  } else if (t >= active) {
    if (fillMode != FillMode::Forwards && fillMode != FillMode::Both) return false;
    if (!std::isfinite(active)) return false;
    t = active;
    atEnd = true;
  }
  double inCycle;
  if (atEnd) {
    // Where the last pass stopped: the end of a whole cycle, or part way into one.
    const double rest = std::fmod(t, cycle);
    inCycle = rest < 1e-12 ? cycle : rest;
  } else {
    inCycle = std::fmod(t, cycle);
  }
  time = (autoreverses && inCycle > d) ? 2.0 * d - inCycle : std::min(inCycle, d);
  return true;
}

bool PropertyAnimation::progress(double sinceBegin, double& paced) const {
  double time;
  if (!passTime(sinceBegin, time)) return false;
  const double p = time / simpleDuration();
  paced = timingFunction ? timingFunction->evaluate(p) : std::clamp(p, 0.0, 1.0);
  return true;
}

void PropertyAnimation::store(LayerState& state, const AnimValue& value) const {
  if (additive) {
    AnimValue current, sum;
    if (state.get(keyPath, current) && addValues(current, value, sum)) {
      state.set(keyPath, sum);
      return;
    }
  }
  state.set(keyPath, value);
}

BasicAnimation::BasicAnimation(std::string path) { keyPath = std::move(path); }

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath) {
  return std::make_shared<BasicAnimation>(std::move(keyPath));
}

AnimationPtr BasicAnimation::clone() const { return std::make_shared<BasicAnimation>(*this); }

void BasicAnimation::apply(double sinceBegin, LayerState& state, const LayerState& model) const {
  double paced;
  if (keyPath.empty() || !progress(sinceBegin, paced)) return;
  AnimValue current;
  const bool hasCurrent = state.get(keyPath, current);
  AnimValue from, to;
  if (fromValue && toValue) {
    from = *fromValue;
    to = *toValue;
  } else if (fromValue && byValue) {
    from = *fromValue;
    if (!addValues(from, *byValue, to)) to = from;
  } else if (byValue && toValue) {
    to = *toValue;
    // from = to - by, found without a subtraction: with beyond = to + by, stepping from beyond to to
    // and as far again ends at to - by.
    AnimValue beyond;
    if (!addValues(to, *byValue, beyond)) beyond = to;
    from = interpolate(beyond, to, 2.0);
  } else if (fromValue) {
    from = *fromValue;
    if (!model.get(keyPath, to)) return;
  } else if (toValue) {
    if (!hasCurrent) return;
    from = current;
    to = *toValue;
  } else if (byValue) {
    if (!hasCurrent) return;
    from = current;
    if (!addValues(from, *byValue, to)) return;
  } else {
    return;
  }
  store(state, interpolate(from, to, paced));
}

std::shared_ptr<AnimationGroup> AnimationGroup::make() { return std::make_shared<AnimationGroup>(); }

AnimationPtr AnimationGroup::clone() const {
  auto copy = std::make_shared<AnimationGroup>(*this);
  for (AnimationPtr& child : copy->animations)
    if (child) child = child->clone();
  return copy;
}

void AnimationGroup::apply(double sinceBegin, LayerState& state, const LayerState& model) const {
  double time;
  if (!passTime(sinceBegin, time)) return;
  for (const AnimationPtr& child : animations)
    if (child) child->apply(time - child->beginTime, state, model);
}

}  // namespace tk
