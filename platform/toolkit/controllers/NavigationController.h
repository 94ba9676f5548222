#pragma once

// A navigation controller: a stack of controllers, the top one's view shown under a navigation bar and
// above a toolbar. Main thread.
//
// Stack: the controllers are children of the navigation controller. push, pop, popToRoot, popTo and
// setViewControllers change the stack at once (what they pop is returned) and, while the navigation
// controller is on screen, run a transition from the old top to the new one: the delegate's animator for
// the operation when it gives one (animated only), else the default slide (0.3 s on the toolkit's clock;
// without animation the views change at once and the transition finishes on the next main-queue turn).
// Appearance calls: old top willDisappear, new top willAppear, old top didDisappear, new top didAppear;
// the delegate hears willShow before and didShow after. A pushed controller is moving to its parent
// until the transition ends (didMoveToParentViewController then); a popped one is moving from it until
// it leaves (removeFromParentViewController then). Controllers popped from below the top leave at once
// without appearance calls. A change while a transition runs is refused with a log line.
//
// Layout: the bar on top (kHeight, hidden with setNavigationBarHidden), the toolbar at the bottom (shown
// while it is not hidden, which it is at first, and the top controller has toolbar items), and the top view filling the rest, or
// the whole view under a translucent bar (and toolbar) when its edgesForExtendedLayout reach there. The
// container of transitions is the view that holds the top view (as large as the navigation controller's
// view). The back button asks navigationBarShouldPopItem, which by default pops the top controller,
// animated, and lets the bar follow.

#include <memory>
#include <vector>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/controls/Toolbar.h"
#include "platform/toolkit/presentation/ViewControllerTransitioning.h"

namespace tk {

class NavigationController;
using NavigationControllerPtr = std::shared_ptr<NavigationController>;

enum class NavigationControllerOperation { None = 0, Push = 1, Pop = 2 };

class NavigationControllerDelegate {
public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationControllerWillShow(NavigationController&, ViewController&, bool /*animated*/) {}
  virtual void navigationControllerDidShow(NavigationController&, ViewController&, bool /*animated*/) {}
  // Null: the default transition.
  virtual AnimatedTransitioningPtr animationControllerForOperation(NavigationController&, NavigationControllerOperation,
                                                                   ViewController& /*from*/, ViewController& /*to*/) {
    return nullptr;
  }
};

class NavigationController : public ViewController, public NavigationBarDelegate {
public:
  static constexpr double kBarAnimationDuration = 0.3;

  NavigationController();
  explicit NavigationController(ViewControllerPtr root);
  ~NavigationController() override;
  static NavigationControllerPtr make(ViewControllerPtr root = nullptr);

  // --- Stack ---
  const std::vector<ViewControllerPtr>& viewControllers() const { return m_stack; }
  void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated = false);
  void pushViewController(ViewControllerPtr controller, bool animated);
  ViewControllerPtr popViewController(bool animated);
  std::vector<ViewControllerPtr> popToRootViewController(bool animated);
  std::vector<ViewControllerPtr> popToViewController(ViewController* controller, bool animated);
  ViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
  // What the top controller presents, or the top controller.
  ViewController* visibleViewController() const;
  bool isTransitioning() const { return m_context != nullptr; }

  NavigationControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(NavigationControllerDelegate* delegate) { m_delegate = delegate; }

  // --- Bars ---
  NavigationBar& navigationBar();
  bool isNavigationBarHidden() const { return m_barHidden; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  Toolbar& toolbar();
  bool isToolbarHidden() const { return m_toolbarHidden; }
  void setToolbarHidden(bool hidden, bool animated = false);
  // The frame the top view takes in the navigation controller's view.
  Rect contentFrameFor(const ViewController& controller) const;

  // --- The bar's delegate ---
  bool navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) override;

  // --- View controller ---
  void loadView() override;
  void viewWillAppear(bool animated) override;

protected:
  void appearanceTransitionDidEnd() override;

public:

  // Told by a controller of the stack that its toolbar items changed.
  void toolbarItemsChanged(ViewController& controller, bool animated);
  // Lays the bars and the top view out (the view's layout runs it).
  void layoutBars();

private:
  bool isOnScreen() const;
  void refuseDuringTransition(const char* what) const;
  // Moves from the old top to the new one (both may be null), then finishes: popped leave the parent.
  void transition(ViewController* from, ViewController* to, NavigationControllerOperation operation, bool animated,
                  std::vector<ViewControllerPtr> popped);
  void finishTransition(ViewController* from, ViewController* to, bool animated, std::vector<ViewControllerPtr> popped);
  void syncBarItems();
  void updateToolbar(bool animated);
  bool toolbarShows() const;

  std::vector<ViewControllerPtr> m_stack;
  NavigationControllerDelegate* m_delegate = nullptr;
  NavigationBarPtr m_bar;
  ToolbarPtr m_toolbar;
  std::shared_ptr<View> m_content;
  bool m_barHidden = false;
  bool m_toolbarHidden = true;
  std::shared_ptr<TransitionContext> m_context;
  AnimatedTransitioningPtr m_animator;
  ViewController* m_pendingPushed = nullptr;
};

}  // namespace tk
