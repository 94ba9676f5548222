// Block animations of views: the open blocks form a stack; while one is open, every change of a view's
// layer asks its view for an action, and the view answers with an animation shaped by the innermost
// block.

#include <cmath>
#include <optional>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/Clock.h"
#include "platform/toolkit/View.h"

namespace tk {

namespace {

struct Block {
  double duration = 0.0;
  double delay = 0.0;
  unsigned options = 0;
  TimingFunction timing;
  std::shared_ptr<AnimationCompletionGroup> group;  // null: changes inside do not animate
};

std::vector<Block>& blocks() {
  static std::vector<Block> stack;
  return stack;
}

bool gAnimationsEnabled = true;

TimingFunction curveOf(unsigned options) {
  switch ((options >> 16) & 3u) {
    case 1: return TimingFunction::named(TimingFunction::Name::EaseIn);
    case 2: return TimingFunction::named(TimingFunction::Name::EaseOut);
    case 3: return TimingFunction::named(TimingFunction::Name::Linear);
    default: return TimingFunction::named(TimingFunction::Name::EaseInEaseOut);
  }
}

void run(double duration, double delay, unsigned options, std::optional<TimingFunction> timing,
         std::function<void()> animations, View::Completion completion) {
  if (!animations) {
    QV::Foundation::CLog::Line("View: an animation without changes was asked for");
    if (completion) {
      auto group = std::make_shared<AnimationCompletionGroup>(std::move(completion));
      group->seal();
    }
    return;
  }
  if (!std::isfinite(duration)) duration = 0.0;
  if (!std::isfinite(delay) || delay < 0) delay = 0.0;
  auto group = std::make_shared<AnimationCompletionGroup>(std::move(completion));
  Block block;
  block.duration = duration;
  block.delay = delay;
  block.options = options;
  block.timing = timing ? *timing : curveOf(options);
  // Nested blocks take the duration and curve of the block around them unless told otherwise.
  auto& stack = blocks();
  if (!stack.empty() && stack.back().group) {
    const Block& outer = stack.back();
    if (!(options & AnimationOptions::OverrideInheritedDuration)) block.duration = outer.duration;
    if (!(options & AnimationOptions::OverrideInheritedCurve) && !timing) block.timing = outer.timing;
  }
  if (block.duration > 0 && gAnimationsEnabled) block.group = group;
  stack.push_back(block);
  animations();
  stack.pop_back();
  group->seal();
}

}  // namespace

void View::animate(double duration, std::function<void()> animations, Completion completion) {
  run(duration, 0.0, 0, std::nullopt, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, std::function<void()> animations,
                   Completion completion) {
  run(duration, delay, options, std::nullopt, std::move(animations), std::move(completion));
}

void View::animateSpring(double duration, double delay, double damping, double velocity, unsigned options,
                         std::function<void()> animations, Completion completion) {
  run(duration, delay, options, TimingFunction::spring(damping, velocity, duration), std::move(animations),
      std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  if (!changes) return;
  blocks().push_back(Block{});
  changes();
  blocks().pop_back();
}

bool View::areAnimationsEnabled() { return gAnimationsEnabled; }

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

bool View::isInAnimationBlock() { return !blocks().empty() && blocks().back().group != nullptr; }

bool View::actionForLayer(Layer& layer, const std::string& key, AnimationPtr& action) {
  action = nullptr;
  if (&layer != m_layer.get() || blocks().empty()) return true;
  const Block& block = blocks().back();
  if (!block.group || !LayerState::isStandardKey(key)) return true;
  auto animation = BasicAnimation::make(key);
  animation->duration = block.duration;
  animation->timingFunction = block.timing;
  if (block.delay > 0) {
    animation->beginTime = Clock::shared().now() + block.delay;
    // Until it starts, the view is shown as it was.
    animation->fillMode = Animation::FillMode::Backwards;
  }
  if (block.options & AnimationOptions::Repeat) animation->repeatCount = Animation::kInfinity;
  if (block.options & AnimationOptions::Autoreverse) animation->autoreverses = true;
  if (block.options & AnimationOptions::BeginFromCurrentState) {
    AnimValue shown;
    if (layer.presentationValue(key, shown)) animation->fromValue = shown;
  }
  // The blocks around this one wait for it too, innermost first.
  for (auto it = blocks().rbegin(); it != blocks().rend(); ++it)
    if (it->group) animation->completionGroups.push_back(it->group);
  action = animation;
  return true;
}

}  // namespace tk
