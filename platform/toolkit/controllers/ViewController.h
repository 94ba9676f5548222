#pragma once

// A view controller: owns a view (made on first use), hears of its life (load, appear, disappear,
// layout, trait changes), holds child controllers and presents other controllers modally. Main thread.
//
// View: view() loads it on first use: loadView (a plain view of the default size unless a subclass
// makes its own or setView gave one), then viewDidLoad. The view knows its controller: the controller
// comes after it in the responder chain, and is told before and after the view lays out its subviews
// (viewWillLayoutSubviews, viewDidLayoutSubviews) and when its traits change.
//
// Appearance: viewWillAppear, viewDidAppear, viewWillDisappear and viewDidDisappear follow a state
// (disappeared, appearing, appeared, disappearing); a call that would repeat the state is not made. They
// come from three places: a view that enters or leaves a window while its controller is not in a
// transition appears (will then did) or disappears at once; presentation and navigation transitions call
// beginAppearanceTransition before they move views and endAppearanceTransition when they are done; and
// each of those goes on to the child controllers whose views are inside this controller's view at the
// time, parent first. Orders (from A to B): a push or a pop gives A willDisappear, B willAppear, A
// didDisappear, B didAppear; a full-screen present gives A willDisappear, B willAppear, B didAppear, A
// didDisappear, and its dismissal the same with A and B swapped; a sheet, popover or over-* style
// leaves A alone (B's calls only).
//
// Containment: addChildViewController calls willMoveToParentViewController(this) and
// removeFromParentViewController calls didMoveToParentViewController(null); the caller adds and removes
// the child's view and makes the other two calls, as in the toolkit. isMovingToParentViewController is
// true from addChildViewController until didMoveToParentViewController(parent) returns;
// isMovingFromParentViewController from willMoveToParentViewController(null) until
// removeFromParentViewController returns. isBeingPresented and isBeingDismissed are true from the
// start of a presentation (dismissal) until its last appearance call; children answer their parent's.
//
// Presentation (present, dismiss): see PresentationController.h for the styles, the frames and the
// transitions. A controller presents from the top of its parent chain (the current-context styles from
// the nearest ancestor that defines the presentation context). Presenting while that controller already
// presents something, or while its view is not in a window, is refused with a log line; the completion
// then does not run. dismiss on a controller that presents something dismisses what it presented (and
// everything that presented in turn, at once); otherwise it dismisses the controller itself from its
// presenter. Completions run once, after the transition's last appearance call.
//
// Previewing: registerForPreviewing makes a source view previewable (ViewControllerPreviewing.h); the
// controller keeps the context until unregisterForPreviewing or until it goes. A controller shown as a
// preview offers previewActionItems as the rows under it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/input/Responder.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/TraitCollection.h"

namespace tk {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class PopoverPresentationController;
class PresentationController;
class PreviewAction;
class SplitViewController;
class View;
class ViewController;
class ViewControllerPreviewing;
class ViewControllerPreviewingDelegate;
class ViewControllerTransitioningDelegate;
class Window;
using ViewControllerPtr = std::shared_ptr<ViewController>;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// The toolkit's presentation styles. Automatic is a page sheet on the desktop (DesktopFacts).
enum class ModalPresentationStyle {
  FullScreen = 0, PageSheet = 1, FormSheet = 2, CurrentContext = 3, Custom = 4, OverFullScreen = 5,
  OverCurrentContext = 6, Popover = 7, None = -1, Automatic = -2
};

// The toolkit's rectangle edges (edgesForExtendedLayout).
struct RectEdge {
  static constexpr unsigned None = 0;
  static constexpr unsigned Top = 1u << 0;
  static constexpr unsigned Left = 1u << 1;
  static constexpr unsigned Bottom = 1u << 2;
  static constexpr unsigned Right = 1u << 3;
  static constexpr unsigned All = Top | Left | Bottom | Right;
};

class ViewController : public Responder {
public:
  enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
  using Completion = std::function<void()>;

  // The size of a view that loadView makes (the window's root view is resized to fill the window).
  static constexpr double kDefaultViewWidth = 1024.0;
  static constexpr double kDefaultViewHeight = 768.0;

  // --- Creation ---
  ViewController();
  ~ViewController() override;
  static ViewControllerPtr make();

  // --- View ---
  // Loads the view when it is not loaded yet.
  const std::shared_ptr<View>& view();
  // The view if it is loaded, else null (never loads).
  View* viewIfLoaded() const { return m_view.get(); }
  bool isViewLoaded() const { return m_view != nullptr; }
  void loadViewIfNeeded() { view(); }
  // Replaces the view (null unloads it; a loaded view that is on screen is not taken out of its superview).
  void setView(std::shared_ptr<View> view);
  // Makes the view: a plain view of the default size. Subclasses set their own with setView.
  virtual void loadView();
  virtual void viewDidLoad() {}

  const std::string& title() const { return m_title; }
  // Also the navigation item's title.
  virtual void setTitle(const std::string& title);

  // --- Appearance ---
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  AppearanceState appearanceState() const { return m_appearance; }
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();

  // --- Layout and traits ---
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void traitCollectionDidChange(const TraitCollection& /*previous*/) {}
  // The view's traits, or the window's default traits while the view is not loaded.
  TraitCollection traitCollection() const;
  const Size& preferredContentSize() const { return m_preferredContentSize; }
  // A presented sheet or popover takes the new size at once.
  void setPreferredContentSize(const Size& size);
  unsigned edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
  void setEdgesForExtendedLayout(unsigned edges) { m_edgesForExtendedLayout = edges; }

  // --- Children ---
  void addChildViewController(ViewControllerPtr child);
  void removeFromParentViewController();
  // The whole way out of a container: willMoveToParentViewController(null), the view (when loaded) out of
  // its superview, then removeFromParentViewController.
  void detachFromParent();
  virtual void willMoveToParentViewController(ViewController* parent);
  virtual void didMoveToParentViewController(ViewController* parent);
  const std::vector<ViewControllerPtr>& children() const { return m_children; }
  ViewController* parent() const { return m_parent; }
  bool isMovingToParentViewController() const { return m_movingToParent; }
  bool isMovingFromParentViewController() const { return m_movingFromParent; }

  // --- Presentation ---
  void present(ViewControllerPtr controller, bool animated, Completion completion = {});
  void dismiss(bool animated, Completion completion = {});
  // What this controller or one of its ancestors presents, or null.
  ViewController* presentedViewController() const;
  // The controller that presents this one or one of its ancestors, or null.
  ViewController* presentingViewController() const;
  bool isBeingPresented() const;
  bool isBeingDismissed() const;
  ModalPresentationStyle modalPresentationStyle() const { return m_modalStyle; }
  void setModalPresentationStyle(ModalPresentationStyle style);
  bool definesPresentationContext() const { return m_definesPresentationContext; }
  void setDefinesPresentationContext(bool defines) { m_definesPresentationContext = defines; }
  // Not owned.
  ViewControllerTransitioningDelegate* transitioningDelegate() const { return m_transitioningDelegate; }
  void setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate) { m_transitioningDelegate = delegate; }
  // The presentation controller while this controller is presented (or, with the popover style, from
  // the moment the style is set, so that the popover can be anchored before presenting), else null.
  PresentationController* presentationController() const { return m_presentation.get(); }
  // The popover presentation controller when the style is popover, else null.
  PopoverPresentationController* popoverPresentationController() const;

  // --- Navigation ---
  // Made on first use; its title follows the controller's.
  NavigationItem& navigationItem();
  // The nearest navigation controller among the parents, or null.
  NavigationController* navigationController() const;
  SplitViewController* splitViewController() const;
  const std::vector<BarButtonItemPtr>& toolbarItems() const { return m_toolbarItems; }
  // The navigation controller's toolbar shows them while this controller is on top.
  void setToolbarItems(std::vector<BarButtonItemPtr> items, bool animated = false);

  // --- Previewing ---
  // Presses held on sourceView (and Space on its focused item) ask the delegate (not owned) for a
  // controller to preview. Null source view or delegate: nothing is registered (null, a log line).
  std::shared_ptr<ViewControllerPreviewing> registerForPreviewing(ViewControllerPreviewingDelegate* delegate,
                                                                  const std::shared_ptr<View>& sourceView);
  // The press leaves the source view and a preview that shows from it goes.
  void unregisterForPreviewing(const std::shared_ptr<ViewControllerPreviewing>& context);
  // What a preview of this controller offers under it (none by default).
  virtual std::vector<std::shared_ptr<PreviewAction>> previewActionItems() const { return {}; }

  // --- Responder ---
  // The view's superview when the view is in one; else the presenting controller, or the parent.
  Responder* nextResponder() const override;

  // --- Hooks of the view and of the transitions (not for screens) ---
  // Called by the controller's view.
  void viewWillMoveToWindow(Window* newWindow);
  void viewDidMoveToWindow();
  void viewLayingOut(bool before);
  void viewTraitsChanged(const TraitCollection& previous);

protected:
  // Called when an appearance transition ended, after the children heard of it.
  virtual void appearanceTransitionDidEnd() {}

  // A controller that is shown by a presenter of its own (an alert, through the alert presenter) rather
  // than in the window answers true: present and dismiss then keep the links between the two
  // controllers and hand the showing and hiding to it, with no appearance calls.
  virtual bool showsItselfWhenPresented() const { return false; }
  virtual void showPresented(bool animated, Completion completion);
  virtual void hidePresented(bool animated, Completion completion);
  // Such a controller calls this when it went away on its own (the user answered it).
  void presentedControllerWentAway();

private:
  friend class PresentationController;
  friend class NavigationController;

  // The controller that presents for this one with the style (see the header comment).
  ViewController* presentationContextFor(ModalPresentationStyle style);
  void forwardAppearance(bool begin, bool isAppearing, bool animated);

  std::shared_ptr<View> m_view;
  std::string m_title;
  AppearanceState m_appearance = AppearanceState::Disappeared;
  int m_appearanceTransitions = 0;  // explicit begin calls not yet ended
  bool m_windowDrivenAppearance = false;
  bool m_lastAnimated = false;
  std::vector<ViewController*> m_forwardedTo;
  Size m_preferredContentSize;
  unsigned m_edgesForExtendedLayout = RectEdge::All;

  std::vector<ViewControllerPtr> m_children;
  ViewController* m_parent = nullptr;
  bool m_movingToParent = false;
  bool m_movingFromParent = false;

  ViewControllerPtr m_presented;
  ViewController* m_presenting = nullptr;
  bool m_beingPresented = false;
  bool m_beingDismissed = false;
  ModalPresentationStyle m_modalStyle = ModalPresentationStyle::Automatic;
  bool m_definesPresentationContext = false;
  ViewControllerTransitioningDelegate* m_transitioningDelegate = nullptr;
  std::shared_ptr<PresentationController> m_presentation;

  std::shared_ptr<NavigationItem> m_navigationItem;
  std::vector<BarButtonItemPtr> m_toolbarItems;
  std::vector<std::shared_ptr<ViewControllerPreviewing>> m_previewingContexts;
};

}  // namespace tk
