#pragma once

// A presentation in progress or on screen: where the presented controller's view goes and how it gets
// there and away again. Made by ViewController::present for the presented controller (a popover's
// earlier, when its style is set) and dropped when the dismissal ends. Main thread.
//
// Container: a view added on top of the window's views for the presentation's life: the whole window,
// or with the current-context styles the presenting controller's view's frame. The presented view goes
// into it:
// - full screen, over full screen, current context, over current context, custom: the whole container;
// - page sheet and form sheet (automatic is a page sheet): a panel of the preferred content size (a form
//   sheet without one is 540 by 620 points, a page sheet 704 points wide and the container's height less
//   40), centred and kept within the container, with rounded corners, over a dimming view (black at 0.4);
// - popover: PopoverPresentationController.
// Full screen and current context take the presenting view away when the presentation ends (the
// presenting controller disappears) and put it back, where it was, when the dismissal begins; the other
// styles leave it on screen.
//
// Transitions: animated, the presented controller's transitioning delegate is asked for an animator
// (any style); without one the default runs on the toolkit's clock (DefaultTransitionAnimator: sheets
// and full-screen styles slide up from the bottom and back down, popovers fade), 0.3 s. Not animated,
// the views take their final places at once and the transition finishes on the next main-queue turn.
// One transition at a time per presenting controller: presenting or dismissing during one is refused
// with a log line.

#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/presentation/ViewControllerTransitioning.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {

class View;

class PresentationController : public std::enable_shared_from_this<PresentationController> {
public:
  static constexpr double kDimmingAlpha = 0.4;
  static constexpr double kFormSheetWidth = 540.0;
  static constexpr double kFormSheetHeight = 620.0;
  static constexpr double kPageSheetWidth = 704.0;
  static constexpr double kPageSheetVerticalMargin = 20.0;
  static constexpr double kSheetCornerRadius = 10.0;

  // The style is resolved (automatic as DesktopFacts says).
  PresentationController(ViewController& presented, ModalPresentationStyle style);
  virtual ~PresentationController();
  // The controller for the presented controller and its style (a popover's own class for the popover style).
  static std::shared_ptr<PresentationController> make(ViewController& presented, ModalPresentationStyle style);

  ModalPresentationStyle presentationStyle() const { return m_style; }
  ViewController* presentedViewController() const { return m_presented; }
  ViewController* presentingViewController() const { return m_presenting; }
  // Null before the presentation begins and after the dismissal ends.
  View* containerView() const { return m_container.get(); }
  View* dimmingView() const { return m_dimming.get(); }
  // The presented view's frame in the container.
  virtual Rect frameOfPresentedViewInContainerView() const;
  // Whether the presenting view leaves the screen while presented.
  bool shouldRemovePresentersView() const;
  bool isTransitioning() const { return m_context != nullptr; }
  // Places the presented view again (after a change of its preferred content size).
  void containerViewWillLayoutSubviews();

  // --- Run by ViewController ---
  void present(ViewController& presenting, bool animated, ViewController::Completion completion);
  void dismiss(bool animated, ViewController::Completion completion);
  // Dismisses without animation and finishes before returning (what a dismissed controller presented
  // in turn goes this way).
  void dismissAtOnce();

protected:
  // The container's frame in the window.
  virtual Rect containerFrame() const;
  // A panel of size, kept within bounds and centred in them.
  static Rect centredPanel(const Rect& bounds, Size size);
  // Adds what the style draws under and around the presented view (dimming, popover chrome).
  virtual void installChrome();
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning> defaultAnimator(bool presenting);
  // Called when the transition finished and the views are in their final places.
  virtual void presentationDidEnd() {}
  virtual void dismissalDidEnd() {}

  ViewController* m_presented;
  ViewController* m_presenting = nullptr;
  std::shared_ptr<View> m_container;
  std::shared_ptr<View> m_dimming;

private:
  void finishPresentation(bool didComplete, bool removesPresenter, ViewController::Completion completion);
  void finishDismissal(bool didComplete, bool removesPresenter, ViewController::Completion completion);
  // Starts the transition between from and to: at once (finishing on the next main-queue turn) or through
  // the delegate's animator (the style's default without one); its end runs the finish step.
  void runTransition(bool presenting, const TransitionContext::Side& from, const TransitionContext::Side& to,
                     bool animated, bool removesPresenter, ViewController::Completion completion);
  // What a finishing step holds while it runs: the two controllers (alive to its end) and the animator,
  // which the presentation lets go of together with the transition's context.
  struct TransitionEnd {
    std::shared_ptr<PresentationController> self;
    std::shared_ptr<ViewController> presented;
    ViewController* presenting;
    AnimatedTransitioningPtr animator;
  };
  TransitionEnd endTransition();
  // Takes the presented view, the container and the dimming view off screen.
  void removeFromScreen();
  // Forgets the presentation on both controllers' sides.
  void unlink();
  void restorePresentersView();

  ModalPresentationStyle m_style;
  std::shared_ptr<TransitionContext> m_context;
  AnimatedTransitioningPtr m_animator;
  // Where the presenting view was when it was taken away.
  std::weak_ptr<View> m_presenterSuperview;
  std::size_t m_presenterIndex = 0;
  Rect m_presenterFrame;
  bool m_presenterRemoved = false;
};

}  // namespace tk
