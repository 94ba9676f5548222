#include "app/utilities/AnimationUtility.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/utilities/AnimationUtilityQueue.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

using Completion = AnimationUtility::Completion;
using ViewAnimationBlock = AnimationUtility::ViewAnimationBlock;

constexpr double kBounceBaseDuration = 0.4;
constexpr double kFadeAndTransformDamping = 0.8;
constexpr double kFadeAndTransformVelocity = 1.0;

tk::AffineTransform scale(double s) { return tk::AffineTransform::makeScale(s, s); }

void complete(const Completion& completion, bool finished) {
  if (completion) completion(finished);
}

// A standard block given no view has nothing to animate: it reports an unfinished animation.
bool refuseMissingView(const tk::ViewPtr& view, const Completion& completion, const char* block) {
  if (view != nullptr) return false;
  CLog::Format("AnimationUtility: %s was called without a view", block);
  complete(completion, false);
  return true;
}

}  // namespace

const ViewAnimationBlock& AnimationUtility::fadeIn() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "fadeIn")) return;
    view->setAlpha(0.0);
    view->setHidden(false);
    tk::View::animate(kStandardDuration, delay, 0, [view] { view->setAlpha(1.0); },
                      [completion](bool finished) { complete(completion, finished); });
  };
  return s_block;
}

const ViewAnimationBlock& AnimationUtility::fadeOut() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "fadeOut")) return;
    view->setAlpha(1.0);
    tk::View::animate(kStandardDuration, delay, 0, [view] { view->setAlpha(0.0); },
                      [view, completion](bool finished) {
                        view->setHidden(true);
                        complete(completion, finished);
                      });
  };
  return s_block;
}

const ViewAnimationBlock& AnimationUtility::scaleIn() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "scaleIn")) return;
    view->setTransform(scale(kScaledOutScale));
    view->setHidden(false);
    tk::View::animate(kStandardDuration, delay, 0, [view] { view->setTransform(tk::AffineTransform()); },
                      [completion](bool finished) { complete(completion, finished); });
  };
  return s_block;
}

const ViewAnimationBlock& AnimationUtility::scaleInWithBounce() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "scaleInWithBounce")) return;
    view->setTransform(scale(kScaledOutScale));
    view->setHidden(false);
    // Each phase follows the end of the one before, whatever its finished flag.
    tk::View::animate(kBounceBaseDuration * 2.0 / 3.0, delay, 0, [view] { view->setTransform(scale(1.05)); },
                      [view, completion](bool) {
                        tk::View::animate(kBounceBaseDuration / 3.0, 0.0, 0, [view] { view->setTransform(scale(0.95)); },
                                          [view, completion](bool) {
                                            tk::View::animate(
                                                kBounceBaseDuration * 0.25, 0.0, 0,
                                                [view] { view->setTransform(tk::AffineTransform()); },
                                                [completion](bool finished) { complete(completion, finished); });
                                          });
                      });
  };
  return s_block;
}

const ViewAnimationBlock& AnimationUtility::scaleOut() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "scaleOut")) return;
    view->setTransform(tk::AffineTransform());
    tk::View::animate(kStandardDuration, delay, 0, [view] { view->setTransform(scale(kScaledOutScale)); },
                      [view, completion](bool finished) {
                        view->setHidden(true);
                        view->setTransform(tk::AffineTransform());
                        complete(completion, finished);
                      });
  };
  return s_block;
}

ViewAnimationBlock AnimationUtility::fadeAndTransform(const tk::AffineTransform& transform, bool reverse,
                                                      double duration, bool shouldFade) {
  return [transform, reverse, duration, shouldFade](const tk::ViewPtr& view, const Completion& completion,
                                                    double delay) {
    if (refuseMissingView(view, completion, "fadeAndTransform")) return;
    view->setTransform(reverse ? transform : tk::AffineTransform());
    tk::View::animateSpring(
        duration, delay, kFadeAndTransformDamping, kFadeAndTransformVelocity, 0,
        [view, transform, reverse, shouldFade] {
          if (shouldFade) view->setAlpha(reverse ? 1.0 : 0.0);
          view->setTransform(reverse ? tk::AffineTransform() : transform);
        },
        [completion](bool finished) { complete(completion, finished); });
  };
}

void AnimationUtility::animateView(const tk::ViewPtr& view, const ViewAnimationBlock& animation, double delay,
                                   Completion completion) {
  if (view == nullptr || !animation) {
    complete(completion, false);
    return;
  }
  AnimationUtilityQueue::addView(view, [view, animation, delay, completion = std::move(completion)] {
    animation(view, [view, completion](bool finished) {
      AnimationUtilityQueue::removeView(view);
      complete(completion, finished);
    }, delay);
  });
}

void AnimationUtility::animateView(const tk::ViewPtr& view, const ViewAnimationBlock& animation, Completion completion) {
  animateView(view, animation, 0.0, std::move(completion));
}

void AnimationUtility::animateViews(const Views& views, const ViewAnimationBlock& animation, double delay,
                                    bool reverse, Completion completion) {
  // An empty group could never be found again to end its queue entry: it is refused like a missing one.
  if (views.empty() || !animation) {
    complete(completion, false);
    return;
  }
  Views group = views;
  if (reverse) std::reverse(group.begin(), group.end());
  AnimationUtilityQueue::addViews(group, [group, animation, delay, completion = std::move(completion)] {
    double start = delay;
    for (std::size_t i = 0; i < group.size(); ++i) {
      Completion last;
      if (i + 1 == group.size())
        last = [group, completion](bool finished) {
          AnimationUtilityQueue::removeViews(group);
          complete(completion, finished);
        };
      animation(group[i], last, start);
      start += kStaggerDelay;
    }
  });
}

void AnimationUtility::animateViews(const Views& views, const ViewAnimationBlock& animation, Completion completion) {
  animateViews(views, animation, 0.0, false, std::move(completion));
}

void AnimationUtility::animateViews(const Views& views, const ViewAnimationBlock& animation, double delay,
                                    Completion completion) {
  animateViews(views, animation, delay, false, std::move(completion));
}
