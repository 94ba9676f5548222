// Block animations of views: the open blocks form a stack; while one is open, every change of a view's
// layer asks its view for an action, and the view answers with an animation shaped by the innermost
// block. A keyframe block answers with no action and records the change instead; its animations are made
// when the block closes. Transitions run their changes in a block of their own.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/KeyframeAnimation.h"
#include "platform/toolkit/animation/LayerTransition.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

namespace {

// The changes made inside a keyframe animation: per layer and key path, the value before the block and
// the value each keyframe left.
struct KeyframeRecording {
  struct Frame {
    double start = 0.0;
    double duration = 1.0;
    AnimValue value;
  };
  struct Track {
    LayerPtr layer;
    std::string key;
    AnimValue initial;
    std::vector<Frame> frames;
  };

  std::vector<Track> tracks;
  std::vector<std::size_t> touched;  // tracks changed in the open keyframe
  double start = 0.0;                // the open keyframe's span (outside any: the whole animation)
  double duration = 1.0;

  // Asked before the change of key on layer.
  void touch(const LayerPtr& layer, const std::string& key, bool fromCurrentState) {
    auto it = std::find_if(tracks.begin(), tracks.end(),
                           [&](const Track& t) { return t.layer == layer && t.key == key; });
    if (it == tracks.end()) {
      Track track;
      track.layer = layer;
      track.key = key;
      const bool shown = fromCurrentState && layer->presentationValue(key, track.initial);
      if (!shown && !layer->value(key, track.initial)) return;
      tracks.push_back(std::move(track));
      it = tracks.end() - 1;
    }
    const std::size_t index = static_cast<std::size_t>(it - tracks.begin());
    if (std::find(touched.begin(), touched.end(), index) == touched.end()) touched.push_back(index);
  }

  // Takes the values the open keyframe left.
  void close() {
    for (std::size_t index : touched) {
      Track& track = tracks[index];
      Frame frame;
      frame.start = start;
      frame.duration = duration;
      if (track.layer->value(track.key, frame.value)) track.frames.push_back(frame);
    }
    touched.clear();
  }
};

struct Block {
  double duration = 0.0;
  double delay = 0.0;
  unsigned options = 0;
  TimingFunction timing;
  std::shared_ptr<AnimationCompletionGroup> group;  // null: changes inside do not animate
  bool keyframeBlock = false;                       // opened by animateKeyframes
  std::shared_ptr<KeyframeRecording> keyframes;     // set while a keyframe block animates
};

std::vector<Block>& blocks() {
  static std::vector<Block> stack;
  return stack;
}

bool gAnimationsEnabled = true;

// Gives an animation the block's timing: its duration, curve, delay (the view shown as it was until the
// animation starts), repeating and reversing.
void timeByBlock(Animation& animation, const Block& block) {
  animation.duration = block.duration;
  animation.timingFunction = block.timing;
  if (block.delay > 0) {
    animation.beginTime = Clock::shared().now() + block.delay;
    animation.fillMode = Animation::FillMode::Backwards;
  }
  if (block.options & AnimationOptions::Repeat) animation.repeatCount = Animation::kInfinity;
  if (block.options & AnimationOptions::Autoreverse) animation.autoreverses = true;
}

TimingFunction curveOf(unsigned options) {
  switch ((options >> 16) & 3u) {
    case 1: return TimingFunction::named(TimingFunction::Name::EaseIn);
    case 2: return TimingFunction::named(TimingFunction::Name::EaseOut);
    case 3: return TimingFunction::named(TimingFunction::Name::Linear);
    default: return TimingFunction::named(TimingFunction::Name::EaseInEaseOut);
  }
}

// Nested blocks take the duration and curve of the block around them unless told otherwise.
void inherit(Block& block, bool ownTiming) {
  auto& stack = blocks();
  if (!stack.empty() && stack.back().group) {
    const Block& outer = stack.back();
    if (!(block.options & AnimationOptions::OverrideInheritedDuration)) block.duration = outer.duration;
    if (!(block.options & AnimationOptions::OverrideInheritedCurve) && !ownTiming) block.timing = outer.timing;
  }
}

// The groups of the open blocks, innermost first: they wait for an animation made now.
std::vector<std::shared_ptr<AnimationCompletionGroup>> openGroups() {
  std::vector<std::shared_ptr<AnimationCompletionGroup>> groups;
  for (auto it = blocks().rbegin(); it != blocks().rend(); ++it)
    if (it->group) groups.push_back(it->group);
  return groups;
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
  inherit(block, timing.has_value());
  if (block.duration > 0 && gAnimationsEnabled) block.group = group;
  auto& stack = blocks();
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
  if (!LayerState::isStandardKey(key)) return true;
  if (block.keyframes) {
    block.keyframes->touch(m_layer, key, (block.options & AnimationOptions::BeginFromCurrentState) != 0);
    return true;
  }
  if (!block.group) return true;
  auto animation = BasicAnimation::make(key);
  timeByBlock(*animation, block);
  if (block.options & AnimationOptions::BeginFromCurrentState) {
    AnimValue shown;
    if (layer.presentationValue(key, shown)) animation->fromValue = shown;
  }
  // The blocks around this one wait for it too, innermost first.
  animation->completionGroups = openGroups();
  action = animation;
  return true;
}

// --- Keyframes and transitions ---

namespace {

KeyframeAnimation::CalculationMode calculationModeOf(unsigned options) {
  switch ((options >> 10) & 7u) {
    case 1: return KeyframeAnimation::CalculationMode::Discrete;
    case 2: return KeyframeAnimation::CalculationMode::Paced;
    case 3:
    case 4: return KeyframeAnimation::CalculationMode::Cubic;
    default: return KeyframeAnimation::CalculationMode::Linear;
  }
}

// Adds the keyframe track of one property to its layer: from the value before the block, each keyframe
// moves to the value it left over its span, and the value holds between keyframes. Nothing when the
// value never changes.
void animateTrack(KeyframeRecording::Track& track, const Block& block,
                  const std::vector<std::shared_ptr<AnimationCompletionGroup>>& groups) {
  if (track.frames.empty()) return;
  std::stable_sort(track.frames.begin(), track.frames.end(),
                   [](const KeyframeRecording::Frame& a, const KeyframeRecording::Frame& b) { return a.start < b.start; });
  auto animation = KeyframeAnimation::make(track.key);
  AnimValue current = track.initial;
  double at = 0.0;
  bool changes = false;
  animation->values.push_back(current);
  animation->keyTimes.push_back(0.0);
  for (const KeyframeRecording::Frame& frame : track.frames) {
    // A keyframe that overlaps the one before starts where that one ends.
    const double start = std::max(frame.start, at);
    const double end = std::max(start, std::min(1.0, frame.start + frame.duration));
    if (start > at) {
      animation->values.push_back(current);
      animation->keyTimes.push_back(start);
    }
    animation->values.push_back(frame.value);
    animation->keyTimes.push_back(end);
    changes = changes || !(frame.value == current);
    current = frame.value;
    at = end;
  }
  // The model keeps the value the animation ends on, whatever order the keyframes were added in.
  AnimValue model;
  if (track.layer->value(track.key, model) && !(model == current)) {
    blocks().push_back(Block{});
    track.layer->setValue(track.key, current);
    blocks().pop_back();
  }
  if (!changes) return;
  animation->calculationMode = calculationModeOf(block.options);
  timeByBlock(*animation, block);
  animation->completionGroups = groups;
  track.layer->addAnimation(animation, track.key);
}

bool transitionStyleOf(unsigned options, LayerTransition::Style& style) {
  using S = LayerTransition::Style;
  switch ((options >> 20) & 7u) {
    case 1: style = S::FlipFromLeft; return true;
    case 2: style = S::FlipFromRight; return true;
    case 3: style = S::CurlUp; return true;
    case 4: style = S::CurlDown; return true;
    case 5: style = S::CrossDissolve; return true;
    case 6: style = S::FlipFromTop; return true;
    case 7: style = S::FlipFromBottom; return true;
    default: return false;
  }
}

}  // namespace

void View::animateKeyframes(double duration, double delay, unsigned options, std::function<void()> animations,
                            Completion completion) {
  auto group = std::make_shared<AnimationCompletionGroup>(std::move(completion));
  if (!animations) {
    QV::Foundation::CLog::Line("View: a keyframe animation without changes was asked for");
    group->seal();
    return;
  }
  if (!std::isfinite(duration)) duration = 0.0;
  if (!std::isfinite(delay) || delay < 0) delay = 0.0;
  Block block;
  block.duration = duration;
  block.delay = delay;
  block.options = options;
  block.timing = curveOf(options);
  block.keyframeBlock = true;
  inherit(block, false);
  if (block.duration > 0 && gAnimationsEnabled) {
    block.group = group;
    block.keyframes = std::make_shared<KeyframeRecording>();
  }
  blocks().push_back(block);
  animations();
  blocks().pop_back();
  if (block.keyframes) {
    block.keyframes->close();
    std::vector<std::shared_ptr<AnimationCompletionGroup>> groups{group};
    for (const auto& outer : openGroups()) groups.push_back(outer);
    for (KeyframeRecording::Track& track : block.keyframes->tracks) animateTrack(track, block, groups);
  }
  group->seal();
}

void View::addKeyframe(double relativeStartTime, double relativeDuration, const std::function<void()>& changes) {
  if (!changes) return;
  auto& stack = blocks();
  if (stack.empty() || !stack.back().keyframeBlock) {
    QV::Foundation::CLog::Line("View: a keyframe outside a keyframe animation ran at once");
    changes();
    return;
  }
  const std::shared_ptr<KeyframeRecording> recording = stack.back().keyframes;
  if (!recording) {
    changes();  // the keyframe animation does not animate
    return;
  }
  double start = relativeStartTime, length = relativeDuration;
  if (!std::isfinite(start) || !std::isfinite(length) || start < 0 || length < 0 || start + length > 1.0 + 1e-9) {
    QV::Foundation::CLog::Format("View: a keyframe at %g for %g does not fit in its animation and was cut to it",
                                 relativeStartTime, relativeDuration);
    start = std::isfinite(start) ? std::clamp(start, 0.0, 1.0) : 0.0;
    length = std::isfinite(length) ? std::clamp(length, 0.0, 1.0 - start) : 1.0 - start;
  }
  recording->close();
  recording->start = start;
  recording->duration = length;
  changes();
  recording->close();
  recording->start = 0.0;
  recording->duration = 1.0;
}

void View::transition(View* view, double duration, unsigned options, std::function<void()> animations,
                      Completion completion) {
  auto group = std::make_shared<AnimationCompletionGroup>(std::move(completion));
  if (!std::isfinite(duration)) duration = 0.0;
  if (view == nullptr) QV::Foundation::CLog::Line("View: a transition without a view ran its changes at once");
  if (view == nullptr || duration <= 0 || !gAnimationsEnabled) {
    if (animations) performWithoutAnimation(animations);
    group->seal();
    return;
  }
  // The picture of the old state, before anything changes.
  const LayerPtr layer = view->layerPtr();
  std::shared_ptr<LayerTransition> attached;
  LayerTransition::Style style;
  const Rect bounds = layer->presentation().bounds.standardized();
  if (transitionStyleOf(options, style) && !bounds.isEmpty()) {
    const Window* window = view->window();
    const double scale = window != nullptr ? window->contentScaleFactor() : view->contentScaleFactor();
    QImage before = LayerRenderer::renderContentToImage(*layer, scale, view->traitCollection());
    if (!before.isNull()) {
      attached = std::make_shared<LayerTransition>();
      attached->style = style;
      attached->before = std::move(before);
      attached->bounds = bounds;
    }
  }

  Block block;
  block.duration = duration;
  block.options = options;
  block.timing = curveOf(options);
  if (options & AnimationOptions::AllowAnimatedContent) block.group = group;
  blocks().push_back(block);
  if (animations) animations();
  blocks().pop_back();

  auto progress = BasicAnimation::make(LayerTransition::kProgressKey);
  progress->fromValue = 0.0;
  progress->toValue = 1.0;
  progress->duration = duration;
  progress->timingFunction = block.timing;
  progress->completionGroups = {group};
  for (const auto& outer : openGroups()) progress->completionGroups.push_back(outer);
  if (attached) {
    layer->setAssociatedValue(LayerTransition::associationKey(), attached);
    std::weak_ptr<Layer> weakLayer = layer;
    std::weak_ptr<LayerTransition> weakTransition = attached;
    progress->onStop = [weakLayer, weakTransition](bool) {
      auto l = weakLayer.lock();
      if (!l) return;
      // A later transition of the same layer keeps its own picture.
      auto* current = l->associatedValue<std::shared_ptr<LayerTransition>>(LayerTransition::associationKey());
      if (current != nullptr && *current == weakTransition.lock())
        l->setAssociatedValue(LayerTransition::associationKey(), std::any());
    };
  }
  layer->addAnimation(progress, "transition");
  group->seal();
}

}  // namespace tk
