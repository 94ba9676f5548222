#include "app/utilities/AnimationUtility.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "app/utilities/AnimationHelpers.h"
#include "app/utilities/AnimationUtilityQueue.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/ImageView.h"

using QV::Foundation::CLog;

namespace {

using Completion = AnimationUtility::Completion;
using ViewAnimationBlock = AnimationUtility::ViewAnimationBlock;

constexpr double kBounceBaseDuration = 0.4;
constexpr double kFadeAndTransformDamping = 0.8;
constexpr double kFadeAndTransformVelocity = 1.0;
constexpr double kBarSlideDuration = 0.1;
constexpr double kBarSpringDuration = 0.2;
constexpr double kSpringDamping = 0.7;
constexpr double kSpringVelocity = 1.0;
constexpr double kImageDissolveDuration = 0.2;
constexpr double kImageMoveDuration = 0.6;

bool s_animateNavigationBarTransitions = true;
bool s_animateImageTransitions = true;

// A standard block given no view has nothing to animate: it reports an unfinished animation.
bool refuseMissingView(const tk::ViewPtr& view, const Completion& completion, const char* block) {
  if (view != nullptr) return false;
  CLog::Format("AnimationUtility: %s was called without a view", block);
  complete(completion, false);
  return true;
}

// The standard showing: the view, set to where it starts, is unhidden and animated into change over the
// standard duration.
void animateShowing(const tk::ViewPtr& view, double delay, std::function<void()> change, const Completion& completion) {
  view->setHidden(false);
  tk::View::animate(AnimationUtility::kStandardDuration, delay, 0, std::move(change),
                    [completion](bool finished) { complete(completion, finished); });
}

// The standard hiding: change is animated over the standard duration, then the view is hidden and put
// back as restore says.
void animateHiding(const tk::ViewPtr& view, double delay, std::function<void()> change, const Completion& completion,
                   std::function<void(tk::View&)> restore = {}) {
  tk::View::animate(AnimationUtility::kStandardDuration, delay, 0, std::move(change),
                    [view, completion, restore = std::move(restore)](bool finished) {
                      view->setHidden(true);
                      if (restore) restore(*view);
                      complete(completion, finished);
                    });
}

}  // namespace

const ViewAnimationBlock& AnimationUtility::fadeIn() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "fadeIn")) return;
    view->setAlpha(0.0);
    animateShowing(view, delay, [view] { view->setAlpha(1.0); }, completion);
  };
  return s_block;
}

const ViewAnimationBlock& AnimationUtility::fadeOut() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "fadeOut")) return;
    view->setAlpha(1.0);
    animateHiding(view, delay, [view] { view->setAlpha(0.0); }, completion);
  };
  return s_block;
}

const ViewAnimationBlock& AnimationUtility::scaleIn() {
  static const ViewAnimationBlock s_block = [](const tk::ViewPtr& view, const Completion& completion, double delay) {
    if (refuseMissingView(view, completion, "scaleIn")) return;
    view->setTransform(scale(kScaledOutScale));
    animateShowing(view, delay, [view] { view->setTransform(tk::AffineTransform()); }, completion);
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
    animateHiding(view, delay, [view] { view->setTransform(scale(kScaledOutScale)); }, completion,
                  [](tk::View& hidden) { hidden.setTransform(tk::AffineTransform()); });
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

// --- Navigation-bar transition ---

void AnimationUtility::animateNavigationBarTransition(tk::ViewController* viewController, std::function<void()> block) {
  tk::NavigationController* navigation = viewController != nullptr ? viewController->navigationController() : nullptr;
  if (!s_animateNavigationBarTransitions || navigation == nullptr) {
    if (block) block();
    return;
  }
  const tk::NavigationItem& item = viewController->navigationItem();
  const bool hasItems = item.rightBarButtonItem() != nullptr || item.leftBarButtonItem() != nullptr ||
                        item.titleView() != nullptr;
  // Held while it moves: the navigation controller may go before the bar is back.
  auto bar = navigation->navigationBar().sharedAs<tk::View>();
  const double height = bar->frame().size.height;
  tk::View::animate(hasItems ? kBarSlideDuration : 0.0, [bar, height] {
    bar->setFrame(PositioningRectOffsetY(bar->frame(), -height));
  }, [bar, height, block = std::move(block)](bool) {
    if (block) block();
    tk::View::animateSpring(kBarSpringDuration, 0.0, kSpringDamping, kSpringVelocity, 0,
                            [bar, height] { bar->setFrame(PositioningRectOffsetY(bar->frame(), height)); });
  });
}

void AnimationUtility::animateNavigationBarTransitions(bool animate) { s_animateNavigationBarTransitions = animate; }

bool AnimationUtility::animatesNavigationBarTransitions() { return s_animateNavigationBarTransitions; }

// --- Image transitions ---

void AnimationUtility::animateImage(const tk::ImagePtr& image, const tk::Rect& startFrame,
                                    tk::ContentMode startContentMode, FrameBlock endFrame,
                                    tk::ContentMode endContentMode, const tk::ViewPtr& hostView,
                                    std::function<void()> transition, ImageTransitionBlock imageTransition,
                                    tk::View* transitionView, std::function<void()> start, Completion completion) {
  if (image == nullptr || hostView == nullptr) {
    CLog::Line("AnimationUtility: an image transition needs an image and a host view");
    complete(completion, false);
    return;
  }
  tk::Application::shared().beginIgnoringInteractionEvents();
  auto imageView = tk::ImageView::make(startFrame);
  imageView->setContentMode(startContentMode);
  imageView->setImage(image);
  imageView->setClipsToBounds(true);
  if (startContentMode == tk::ContentMode::ScaleAspectFit) {
    const tk::Size fitted = PositioningUtility::resizedImageSizeForImageSize(
        image->size(), tk::ContentMode::ScaleAspectFit, imageView->bounds().size);
    imageView->setFrame(PositioningUtility::rectWithSizeCenteredInRect(fitted, imageView->frame()));
  }
  const double factor = s_animateImageTransitions ? 1.0 : 0.0;

  // The move: the transition view dissolves into its new state while the image view springs to its end.
  auto move = [imageView, factor, endFrame = std::move(endFrame), endContentMode, transition = std::move(transition),
               transitionView, completion = std::move(completion)] {
    if (transitionView != nullptr)
      tk::View::transition(transitionView, kImageDissolveDuration * factor,
                           tk::AnimationOptions::TransitionCrossDissolve, [transition] {
                             if (transition) transition();
                           });
    else if (transition)
      transition();
    const tk::Rect destination = endFrame ? endFrame() : tk::Rect();
    tk::View::animateSpring(kImageMoveDuration * factor, 0.0, kSpringDamping, kSpringVelocity, 0,
                            [imageView, endContentMode, destination] {
                              imageView->setContentMode(endContentMode);
                              imageView->setFrame(destination);
                            },
                            [imageView, completion](bool finished) {
                              imageView->removeFromSuperview();
                              tk::Application::shared().endIgnoringInteractionEvents();
                              complete(completion, finished);
                            });
  };
  auto afterAppearing = [imageView, imageTransition = std::move(imageTransition), move = std::move(move)] {
    if (imageTransition)
      imageTransition(imageView, move);
    else
      move();
  };
  auto appear = [hostView, imageView, start = std::move(start)] {
    if (start) start();
    hostView->addSubview(imageView);
  };
  if (s_animateImageTransitions) {
    tk::View::transition(hostView.get(), 0.0, tk::AnimationOptions::TransitionCrossDissolve, std::move(appear),
                         [afterAppearing = std::move(afterAppearing)](bool) { afterAppearing(); });
  } else {
    appear();
    afterAppearing();
  }
}

namespace {

// A view's frame in the host view's coordinates; zero when the view is not in a tree.
tk::Rect frameInHost(const tk::View& view, const tk::View& host) {
  if (view.superview() == nullptr) return tk::Rect();
  return host.convertRectFrom(view.frame(), view.superview());
}

}  // namespace

void AnimationUtility::animateImageContentView(const tk::ViewPtr& source, const tk::ImagePtr& sourceImage,
                                               const tk::ViewPtr& destination, const tk::ViewPtr& hostView,
                                               std::function<void()> transition, ImageTransitionBlock imageTransition,
                                               tk::View* transitionView, std::function<void()> start,
                                               Completion completion) {
  if (source == nullptr || destination == nullptr || hostView == nullptr) {
    CLog::Line("AnimationUtility: an image view transition needs a source, a destination and a host view");
    complete(completion, false);
    return;
  }
  animateImage(
      sourceImage, frameInHost(*source, *hostView), source->contentMode(),
      [destination, hostView] { return frameInHost(*destination, *hostView); }, destination->contentMode(), hostView,
      std::move(transition), std::move(imageTransition), transitionView,
      [destination, start = std::move(start)] {
        destination->setAlpha(0.0);
        if (start) start();
      },
      [destination, completion = std::move(completion)](bool finished) {
        destination->setAlpha(1.0);
        complete(completion, finished);
      });
}

void AnimationUtility::animateImageView(const std::shared_ptr<tk::ImageView>& source,
                                        const std::shared_ptr<tk::ImageView>& destination, const tk::ViewPtr& hostView,
                                        std::function<void()> transition, ImageTransitionBlock imageTransition,
                                        tk::View* transitionView, std::function<void()> start, Completion completion) {
  animateImageContentView(source, source != nullptr ? source->image() : nullptr, destination, hostView,
                          std::move(transition), std::move(imageTransition), transitionView, std::move(start),
                          std::move(completion));
}

void AnimationUtility::animateImageTransitions(bool animate) { s_animateImageTransitions = animate; }

bool AnimationUtility::animatesImageTransitions() { return s_animateImageTransitions; }

void AnimationUtility::resetForTesting() {
  s_animateNavigationBarTransitions = true;
  s_animateImageTransitions = true;
}
