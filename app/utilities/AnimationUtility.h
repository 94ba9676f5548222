#pragma once

// The standard ways screens show and hide their small views (buttons, pickers, help overlays, panels),
// as values: each standard animation is a block that animates one view, and animateView / animateViews
// run such a block on one view or on a group of views through the animation queue (AnimationUtilityQueue),
// so a view never runs two of these animations at once. Class operations only; main thread.
//
// A ViewAnimationBlock prepares the view, starts its animation after delay seconds and, when given a
// completion, calls it once with the toolkit's finished flag when the animation ends. A block that never
// calls its completion leaves the queue of its views blocked: later requests for them replace one another
// as the waiting entry but never run.
//
// The navigation-bar and image transitions (below) can be switched to immediate changes: the photo
// gallery switches the image transitions off around its own layout changes. Both switches are on at start.
//
// Layer animations need no helper here: the toolkit's layer animations carry their start and stop blocks
// themselves (tk::Animation::onStart and onStop), which is what a start and a completion block on a layer
// animation are for.

#include <functional>
#include <vector>

#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

namespace tk {
class ImageView;
class ViewController;
}  // namespace tk

class AnimationUtility {
public:
  AnimationUtility() = delete;

  using Completion = std::function<void(bool finished)>;
  using ViewAnimationBlock = std::function<void(const tk::ViewPtr& view, const Completion& completion, double delay)>;
  using Views = std::vector<tk::ViewPtr>;

  // The gap between the starts of the views of animateViews.
  static constexpr double kStaggerDelay = 0.05;
  // The duration of the standard fades and scales.
  static constexpr double kStandardDuration = 0.2;
  // The scale that stands for "scaled away" (a scale of 0 cannot be inverted).
  static constexpr double kScaledOutScale = 0.001;

  // --- The standard blocks (the same block every time) ---
  // Alpha 0 and shown, then alpha 1 over 0.2 s.
  static const ViewAnimationBlock& fadeIn();
  // Alpha 1, then alpha 0 over 0.2 s; hidden when that ends.
  static const ViewAnimationBlock& fadeOut();
  // Scale 0.001 and shown, then the identity over 0.2 s.
  static const ViewAnimationBlock& scaleIn();
  // Scale 0.001 and shown, then 1.05 over 4/15 s, 0.95 over 2/15 s and the identity over 0.1 s, each
  // phase following the end of the one before; the completion gets the last phase's finished flag.
  static const ViewAnimationBlock& scaleInWithBounce();
  // The identity, then scale 0.001 over 0.2 s; hidden and back at the identity when that ends.
  static const ViewAnimationBlock& scaleOut();

  // --- Spring blocks (a new block on each call) ---
  // Called with a view: its transform becomes transform (reverse) or the identity (not reverse); then a
  // spring (damping 0.8, initial velocity 1) over duration after the delay changes it to the identity
  // and alpha 1 (reverse) or to transform and alpha 0 (not reverse); the alpha only when fading. The
  // alpha is not set before the spring.
  static ViewAnimationBlock fadeAndTransform(const tk::AffineTransform& transform, bool reverse, double duration,
                                             bool shouldFade = true);

  // --- Running blocks through the queue ---
  // Runs the block on the view through the view's queue; the completion (may be empty) follows the
  // block's own, after the queue has moved on. A missing view or block calls the completion with false
  // at once and does nothing else.
  static void animateView(const tk::ViewPtr& view, const ViewAnimationBlock& animation, double delay = 0.0,
                          Completion completion = {});
  static void animateView(const tk::ViewPtr& view, const ViewAnimationBlock& animation, Completion completion);

  // Runs the block on every view of the group (in reverse order with reverse) through one queue entry:
  // the i-th view starts kStaggerDelay × i seconds after delay, and only the last view's animation
  // reports its end; the completion (may be empty) then gets its finished flag, after the queue has
  // moved on. An empty group or a missing block calls the completion with false at once and does
  // nothing else. (There is no reverse-only overload: pass a delay of 0.)
  static void animateViews(const Views& views, const ViewAnimationBlock& animation, double delay = 0.0,
                           bool reverse = false, Completion completion = {});
  static void animateViews(const Views& views, const ViewAnimationBlock& animation, Completion completion);
  static void animateViews(const Views& views, const ViewAnimationBlock& animation, double delay,
                           Completion completion);

  // --- Navigation-bar transition ---
  // Slides the navigation bar of the controller's navigation controller up by its height (over 0.1 s
  // when the controller's navigation item has a left or right bar button item or a title view, at once
  // otherwise), then runs the block (the caller changes the items) and springs the bar back down over
  // 0.2 s (damping 0.7, initial velocity 1). With the switch off, or without a navigation controller, the
  // block runs at once and nothing moves.
  static void animateNavigationBarTransition(tk::ViewController* viewController, std::function<void()> block);
  static void animateNavigationBarTransitions(bool animate);
  static bool animatesNavigationBarTransitions();

  // --- Image transitions ---
  // Flies a temporary image view with the image from one place and content mode to another, over the
  // host view; touch handling is off from the start until the move ends. In order: the temporary view
  // is made at the start frame (an aspect-fit one shrunk to the fitted image, centred in it); a
  // cross-dissolve of the host view (duration 0) runs the start block and adds the temporary view; the
  // image-transition block, when given, gets the temporary view and a continuation that starts the move
  // (a block that never calls it leaves touch handling off); the move is a cross-dissolve of the
  // transition view over 0.2 s running the transition block, together with a spring over 0.6 s (damping
  // 0.7, initial velocity 1) to the end content mode and the frame block's answer, asked when the move
  // starts. When the spring ends the temporary view goes, touches are handled again and the completion
  // gets the finished flag. With the switch off every step is immediate (zero-length animations), but
  // the steps are the same. A missing image or host view completes with false at once (a log line).
  using FrameBlock = std::function<tk::Rect()>;
  using ImageTransitionBlock =
      std::function<void(const std::shared_ptr<tk::ImageView>& imageView, const std::function<void()>& continuation)>;
  static void animateImage(const tk::ImagePtr& image, const tk::Rect& startFrame, tk::ContentMode startContentMode,
                           FrameBlock endFrame, tk::ContentMode endContentMode, const tk::ViewPtr& hostView,
                           std::function<void()> transition, ImageTransitionBlock imageTransition,
                           tk::View* transitionView, std::function<void()> start, Completion completion);
  // From one image view to another: the source's image, frame (in the host view; zero without a
  // superview) and content mode, to the destination's frame (the same way, read when the move starts) and
  // content mode. The destination is transparent from the start block (before the caller's) until the
  // completion (before the caller's).
  static void animateImageView(const std::shared_ptr<tk::ImageView>& source,
                               const std::shared_ptr<tk::ImageView>& destination, const tk::ViewPtr& hostView,
                               std::function<void()> transition, ImageTransitionBlock imageTransition,
                               tk::View* transitionView, std::function<void()> start, Completion completion);
  // The same for any views that show an image: the source's image is given beside it.
  static void animateImageContentView(const tk::ViewPtr& source, const tk::ImagePtr& sourceImage,
                                      const tk::ViewPtr& destination, const tk::ViewPtr& hostView,
                                      std::function<void()> transition, ImageTransitionBlock imageTransition,
                                      tk::View* transitionView, std::function<void()> start, Completion completion);
  static void animateImageTransitions(bool animate);
  static bool animatesImageTransitions();

  // Both switches on again.
  static void resetForTesting();
};
