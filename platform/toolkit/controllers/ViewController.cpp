#include "platform/toolkit/controllers/ViewController.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/presentation/PopoverPresentationController.h"
#include "platform/toolkit/presentation/PresentationController.h"
#include "platform/toolkit/controllers/SplitViewController.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

// --- Creation ---

ViewController::ViewController() = default;

ViewController::~ViewController() {
  for (const std::shared_ptr<ViewControllerPreviewing>& context : m_previewingContexts) context->invalidate();
  if (m_view && m_view->m_viewController == this) m_view->m_viewController = nullptr;
  for (const ViewControllerPtr& child : m_children) child->m_parent = nullptr;
  if (m_presented) m_presented->m_presenting = nullptr;
}

ViewControllerPtr ViewController::make() { return std::make_shared<ViewController>(); }

// --- Previewing ---

std::shared_ptr<ViewControllerPreviewing> ViewController::registerForPreviewing(ViewControllerPreviewingDelegate* delegate,
                                                                                const std::shared_ptr<View>& sourceView) {
  if (delegate == nullptr || !sourceView) {
    CLog::Line(delegate == nullptr ? "ViewController: previewing needs a delegate; nothing was registered"
                                   : "ViewController: previewing needs a source view; nothing was registered");
    return nullptr;
  }
  auto context = ViewControllerPreviewing::make(delegate, sourceView);
  m_previewingContexts.push_back(context);
  return context;
}

void ViewController::unregisterForPreviewing(const std::shared_ptr<ViewControllerPreviewing>& context) {
  const auto found = std::find(m_previewingContexts.begin(), m_previewingContexts.end(), context);
  if (found == m_previewingContexts.end()) return;
  const std::shared_ptr<ViewControllerPreviewing> leaving = *found;
  m_previewingContexts.erase(found);
  leaving->invalidate();
}

// --- View ---

const std::shared_ptr<View>& ViewController::view() {
  if (!m_view) {
    loadView();
    if (!m_view) {
      CLog::Line("ViewController: loadView made no view; a plain one stands in");
      ViewController::loadView();
    }
    viewDidLoad();
  }
  return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view == m_view) return;
  if (view && view->m_viewController && view->m_viewController != this) {
    CLog::Line("ViewController: a view can belong to one controller only; it was refused");
    return;
  }
  if (m_view) m_view->m_viewController = nullptr;
  m_view = std::move(view);
  if (m_view) m_view->m_viewController = this;
}

void ViewController::loadView() { setView(View::make(Rect(0, 0, kDefaultViewWidth, kDefaultViewHeight))); }

void ViewController::setTitle(const std::string& title) {
  if (assignChanged(m_title, title)) navigationItem().setTitle(title);
}

// --- Appearance ---

void ViewController::forwardAppearance(bool begin, bool isAppearing, bool animated) {
  if (begin) {
    m_forwardedTo.clear();
    if (!m_view) return;
    for (const ViewControllerPtr& child : m_children) {
      View* childView = child->viewIfLoaded();
      if (childView && childView->isDescendantOf(m_view.get())) m_forwardedTo.push_back(child.get());
    }
    for (ViewController* child : std::vector<ViewController*>(m_forwardedTo)) child->beginAppearanceTransition(isAppearing, animated);
  } else {
    const std::vector<ViewController*> forwarded = std::move(m_forwardedTo);
    m_forwardedTo.clear();
    for (ViewController* child : forwarded) {
      // A child that left meanwhile is not ours to finish.
      const bool still = std::any_of(m_children.begin(), m_children.end(),
                                     [&](const ViewControllerPtr& c) { return c.get() == child; });
      if (still) child->endAppearanceTransition();
    }
  }
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  const AppearanceState target = isAppearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
  if (m_appearance == target) return;
  if (isAppearing && m_appearance == AppearanceState::Appeared) return;
  if (!isAppearing && m_appearance == AppearanceState::Disappeared) return;
  auto keep = sharedAs<ViewController>();
  ++m_appearanceTransitions;
  m_appearance = target;
  if (isAppearing) {
    loadViewIfNeeded();
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  m_lastAnimated = animated;
  forwardAppearance(true, isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  if (m_appearanceTransitions > 0) --m_appearanceTransitions;
  auto keep = sharedAs<ViewController>();
  if (m_appearance == AppearanceState::Appearing) {
    m_appearance = AppearanceState::Appeared;
    viewDidAppear(m_lastAnimated);
  } else if (m_appearance == AppearanceState::Disappearing) {
    m_appearance = AppearanceState::Disappeared;
    viewDidDisappear(m_lastAnimated);
  } else {
    return;
  }
  forwardAppearance(false, false, m_lastAnimated);
  appearanceTransitionDidEnd();
}

void ViewController::viewWillMoveToWindow(Window* newWindow) {
  if (m_appearanceTransitions > 0) return;
  const bool appearing = newWindow != nullptr;
  if (appearing ? m_appearance != AppearanceState::Disappeared : m_appearance != AppearanceState::Appeared) return;
  beginAppearanceTransition(appearing, false);
  m_windowDrivenAppearance = true;
}

void ViewController::viewDidMoveToWindow() {
  if (!m_windowDrivenAppearance) return;
  m_windowDrivenAppearance = false;
  endAppearanceTransition();
}

void ViewController::viewLayingOut(bool before) {
  if (before)
    viewWillLayoutSubviews();
  else
    viewDidLayoutSubviews();
}

void ViewController::viewTraitsChanged(const TraitCollection& previous) { traitCollectionDidChange(previous); }

// --- Layout and traits ---

TraitCollection ViewController::traitCollection() const {
  if (m_view) return m_view->traitCollection();
  return TraitCollection();
}

void ViewController::setPreferredContentSize(const Size& size) {
  if (assignChanged(m_preferredContentSize, size) && m_presentation && m_presentation->containerView())
    m_presentation->containerViewWillLayoutSubviews();
}

// --- Children ---

void ViewController::addChildViewController(ViewControllerPtr child) {
  if (!child || child.get() == this) {
    CLog::Line("ViewController: a null controller or the controller itself cannot be a child");
    return;
  }
  for (ViewController* p = this; p; p = p->m_parent)
    if (p == child.get()) {
      CLog::Line("ViewController: a controller cannot become a child of its own child");
      return;
    }
  if (child->m_parent == this) return;
  if (child->m_parent) child->removeFromParentViewController();
  child->m_movingToParent = true;
  child->willMoveToParentViewController(this);
  m_children.push_back(child);
  child->m_parent = this;
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = m_parent;
  if (!parent) return;
  auto keep = sharedAs<ViewController>();
  m_movingFromParent = true;
  auto& list = parent->m_children;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const ViewControllerPtr& c) { return c.get() == this; }),
             list.end());
  m_parent = nullptr;
  didMoveToParentViewController(nullptr);
  m_movingFromParent = false;
}

void ViewController::detachFromParent() {
  willMoveToParentViewController(nullptr);
  if (View* shown = viewIfLoaded()) shown->removeFromSuperview();
  removeFromParentViewController();
}

void ViewController::willMoveToParentViewController(ViewController* parent) {
  if (parent == nullptr && m_parent) m_movingFromParent = true;
}

void ViewController::didMoveToParentViewController(ViewController* parent) {
  if (parent != nullptr) m_movingToParent = false;
}

// --- Presentation ---

ViewController* ViewController::presentationContextFor(ModalPresentationStyle style) {
  const bool context = style == ModalPresentationStyle::CurrentContext || style == ModalPresentationStyle::OverCurrentContext;
  ViewController* vc = this;
  while (vc->m_parent) {
    if (context && vc->m_definesPresentationContext) return vc;
    vc = vc->m_parent;
  }
  return vc;
}

void ViewController::present(ViewControllerPtr controller, bool animated, Completion completion) {
  if (!controller) {
    CLog::Line("ViewController: a null controller cannot be presented");
    return;
  }
  if (controller.get() == this || controller->m_presenting || controller->m_parent) {
    CLog::Line("ViewController: a controller that is presented, has a parent or presents itself cannot be presented");
    return;
  }
  const ModalPresentationStyle style =
      controller->m_modalStyle == ModalPresentationStyle::Automatic
          ? static_cast<ModalPresentationStyle>(DesktopFacts::kAutomaticPresentationStyle)
          : controller->m_modalStyle;
  ViewController* presenter = presentationContextFor(style);
  if (presenter->m_presented) {
    CLog::Line("ViewController: cannot present while already presenting; the presentation was refused");
    return;
  }
  if (!presenter->m_view || !presenter->m_view->window()) {
    CLog::Line("ViewController: cannot present from a controller whose view is not in a window");
    return;
  }
  if (controller->showsItselfWhenPresented()) {
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->showPresented(animated, std::move(completion));
    return;
  }
  if (!controller->m_presentation || controller->m_presentation->presentationStyle() != style)
    controller->m_presentation = PresentationController::make(*controller, style);
  auto presentation = controller->m_presentation;
  presentation->present(*presenter, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, Completion completion) {
  ViewController* presented = presentedViewController();
  if (presented == nullptr) {
    // Dismissing the controller itself (or the presented ancestor it belongs to).
    ViewController* top = this;
    while (top->m_parent && !top->m_presenting) top = top->m_parent;
    if (!top->m_presenting) {
      CLog::Line("ViewController: nothing to dismiss");
      return;
    }
    presented = top;
  }
  auto keep = presented->sharedAs<ViewController>();
  if (presented->showsItselfWhenPresented()) {
    presented->presentedControllerWentAway();
    presented->hidePresented(animated, std::move(completion));
    return;
  }
  if (!presented->m_presentation) {
    CLog::Line("ViewController: the presented controller has no presentation; nothing was dismissed");
    return;
  }
  // What the presented controller presents in turn goes first, at once.
  if (ViewController* above = presented->m_presented.get()) {
    if (above->m_presentation && above->m_presentation->isTransitioning()) {
      CLog::Line("ViewController: cannot dismiss during a transition");
      return;
    }
    above->m_presentation->dismissAtOnce();
  }
  auto presentation = presented->m_presentation;
  presentation->dismiss(animated, std::move(completion));
}

void ViewController::showPresented(bool, Completion completion) {
  if (completion) MainQueue::async(std::move(completion));
}

void ViewController::hidePresented(bool, Completion completion) {
  if (completion) MainQueue::async(std::move(completion));
}

void ViewController::presentedControllerWentAway() {
  auto keep = sharedAs<ViewController>();
  if (m_presenting != nullptr && m_presenting->m_presented.get() == this) m_presenting->m_presented.reset();
  m_presenting = nullptr;
}

ViewController* ViewController::presentedViewController() const {
  for (const ViewController* vc = this; vc; vc = vc->m_parent)
    if (vc->m_presented) return vc->m_presented.get();
  return nullptr;
}

ViewController* ViewController::presentingViewController() const {
  for (const ViewController* vc = this; vc; vc = vc->m_parent)
    if (vc->m_presenting) return vc->m_presenting;
  return nullptr;
}

bool ViewController::isBeingPresented() const {
  for (const ViewController* vc = this; vc; vc = vc->m_parent)
    if (vc->m_beingPresented) return true;
  return false;
}

bool ViewController::isBeingDismissed() const {
  for (const ViewController* vc = this; vc; vc = vc->m_parent)
    if (vc->m_beingDismissed) return true;
  return false;
}

void ViewController::setModalPresentationStyle(ModalPresentationStyle style) {
  if (style == m_modalStyle) return;
  if (m_presenting) {
    CLog::Line("ViewController: the presentation style cannot change while presented");
    return;
  }
  m_modalStyle = style;
  // A popover is anchored before it is presented: its controller exists from now on.
  if (style == ModalPresentationStyle::Popover)
    m_presentation = PresentationController::make(*this, style);
  else
    m_presentation.reset();
}

PopoverPresentationController* ViewController::popoverPresentationController() const {
  return dynamic_cast<PopoverPresentationController*>(m_presentation.get());
}

// --- Navigation ---

NavigationItem& ViewController::navigationItem() {
  if (!m_navigationItem) {
    m_navigationItem = std::make_shared<NavigationItem>(m_title);
  }
  return *m_navigationItem;
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* vc = m_parent; vc; vc = vc->m_parent)
    if (auto* nav = dynamic_cast<NavigationController*>(vc)) return nav;
  return nullptr;
}

SplitViewController* ViewController::splitViewController() const {
  for (ViewController* vc = m_parent; vc; vc = vc->m_parent)
    if (auto* split = dynamic_cast<SplitViewController*>(vc)) return split;
  return nullptr;
}

void ViewController::setToolbarItems(std::vector<BarButtonItemPtr> items, bool animated) {
  m_toolbarItems = std::move(items);
  if (NavigationController* nav = navigationController()) nav->toolbarItemsChanged(*this, animated);
}

// --- Responder ---

Responder* ViewController::nextResponder() const {
  if (m_view && m_view->superview()) return m_view->superview();
  if (m_presenting) return m_presenting;
  return m_parent;
}

}  // namespace tk
