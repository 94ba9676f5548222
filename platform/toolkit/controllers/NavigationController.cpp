#include "platform/toolkit/controllers/NavigationController.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// Lays the controller's view out again at once (inside an animation block: animated).
void layOutAgain(View& view) {
  view.setNeedsLayout();
  view.layoutIfNeeded();
}

// The navigation controller's view: lays the bars and the top view out.
class NavigationView : public View {
public:
  explicit NavigationView(NavigationController& owner, const Rect& frame) : View(frame), m_owner(owner) {}
  void layoutSubviews() override { m_owner.layoutBars(); }

private:
  NavigationController& m_owner;
};

bool contains(const std::vector<ViewControllerPtr>& list, const ViewController* vc) {
  return std::any_of(list.begin(), list.end(), [&](const ViewControllerPtr& c) { return c.get() == vc; });
}

}  // namespace

NavigationController::NavigationController() {
  m_bar = NavigationBar::make();
  m_toolbar = Toolbar::make();
  m_bar->setDelegate(this);
}

NavigationController::NavigationController(ViewControllerPtr root) : NavigationController() {
  if (root) {
    addChildViewController(root);
    m_stack.push_back(root);
    root->didMoveToParentViewController(this);
    syncBarItems();
  }
}

NavigationController::~NavigationController() { m_bar->setDelegate(nullptr); }

NavigationControllerPtr NavigationController::make(ViewControllerPtr root) {
  return std::make_shared<NavigationController>(std::move(root));
}

ViewController* NavigationController::visibleViewController() const {
  ViewController* top = topViewController();
  if (!top) return nullptr;
  if (ViewController* presented = presentedViewController()) {
    while (presented->presentedViewController() && presented->presentedViewController() != presented)
      presented = presented->presentedViewController();
    return presented;
  }
  return top;
}

NavigationBar& NavigationController::navigationBar() { return *m_bar; }
Toolbar& NavigationController::toolbar() { return *m_toolbar; }

bool NavigationController::isOnScreen() const {
  return viewIfLoaded() && viewIfLoaded()->window() && appearanceState() != AppearanceState::Disappeared;
}

void NavigationController::refuseDuringTransition(const char* what) const {
  CLog::Line(std::string("NavigationController: ") + what + " was refused during a transition");
}

void NavigationController::syncBarItems() {
  std::vector<NavigationItemPtr> items;
  for (const auto& vc : m_stack) {
    vc->navigationItem();
    items.push_back(vc->m_navigationItem);
  }
  m_bar->setItems(std::move(items));
}

// --- Stack ---

void NavigationController::pushViewController(ViewControllerPtr controller, bool animated) {
  if (!controller) {
    CLog::Line("NavigationController: a null controller cannot be pushed");
    return;
  }
  if (isTransitioning()) return refuseDuringTransition("a push");
  if (contains(m_stack, controller.get()) || controller->parent() || controller.get() == this) {
    CLog::Line("NavigationController: a controller already in a stack or with a parent cannot be pushed");
    return;
  }
  ViewController* from = topViewController();
  addChildViewController(controller);
  m_stack.push_back(controller);
  controller->navigationItem();
  m_bar->pushItem(controller->m_navigationItem, animated);
  transition(from, controller.get(), NavigationControllerOperation::Push, animated, {});
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
  if (isTransitioning()) {
    refuseDuringTransition("a pop");
    return nullptr;
  }
  if (m_stack.size() < 2) return nullptr;
  auto popped = popToViewController(m_stack[m_stack.size() - 2].get(), animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated) {
  if (m_stack.empty()) return {};
  return popToViewController(m_stack.front().get(), animated);
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(ViewController* controller, bool animated) {
  if (isTransitioning()) {
    refuseDuringTransition("a pop");
    return {};
  }
  auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](const ViewControllerPtr& c) { return c.get() == controller; });
  if (it == m_stack.end()) {
    CLog::Line("NavigationController: the controller to pop to is not in the stack");
    return {};
  }
  std::vector<ViewControllerPtr> popped(it + 1, m_stack.end());
  if (popped.empty()) return {};
  ViewController* from = m_stack.back().get();
  m_stack.erase(it + 1, m_stack.end());
  for (const auto& vc : popped) vc->willMoveToParentViewController(nullptr);
  // The bar follows (its delegate sees fewer controllers than items and lets it pop).
  while (m_bar->items().size() > m_stack.size())
    if (!m_bar->popItem(animated)) break;
  syncBarItems();
  transition(from, controller, NavigationControllerOperation::Pop, animated, popped);
  return popped;
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
  if (isTransitioning()) return refuseDuringTransition("a new stack");
  std::erase(controllers, nullptr);
  for (std::size_t i = 0; i < controllers.size(); ++i)
    for (std::size_t j = i + 1; j < controllers.size(); ++j)
      if (controllers[i] == controllers[j]) {
        CLog::Line("NavigationController: a controller cannot be twice in a stack; the stack was refused");
        return;
      }
  for (const auto& vc : controllers)
    if (vc->parent() && vc->parent() != this) {
      CLog::Line("NavigationController: a controller of another parent cannot join the stack; the stack was refused");
      return;
    }
  ViewController* from = topViewController();
  ViewController* to = controllers.empty() ? nullptr : controllers.back().get();
  const bool toWasInStack = contains(m_stack, to);
  std::vector<ViewControllerPtr> removed;
  for (const auto& vc : m_stack)
    if (!contains(controllers, vc.get())) removed.push_back(vc);
  for (const auto& vc : controllers)
    if (!contains(m_stack, vc.get())) addChildViewController(vc);
  for (const auto& vc : removed) vc->willMoveToParentViewController(nullptr);
  m_stack = std::move(controllers);
  syncBarItems();
  if (from == to) {
    // The top stays: the others leave or join at once.
    for (const auto& vc : removed) vc->removeFromParentViewController();
    for (const auto& vc : m_stack)
      if (vc->isMovingToParentViewController()) vc->didMoveToParentViewController(this);
    return;
  }
  transition(from, to, toWasInStack ? NavigationControllerOperation::Pop : NavigationControllerOperation::Push, animated,
             std::move(removed));
}

// --- Transitions ---

void NavigationController::transition(ViewController* from, ViewController* to, NavigationControllerOperation operation,
                                      bool animated, std::vector<ViewControllerPtr> popped) {
  auto keep = sharedAs<ViewController>();
  if (!isOnScreen()) {
    // Nothing to show: the views change places at once.
    if (from && from->viewIfLoaded() && m_content && from->viewIfLoaded()->superview() == m_content.get())
      from->viewIfLoaded()->removeFromSuperview();
    if (to && m_content) {
      to->view()->setFrame(contentFrameFor(*to));
      m_content->addSubview(to->view());
    }
    for (const auto& vc : popped) vc->removeFromParentViewController();
    for (const auto& vc : m_stack)
      if (vc->isMovingToParentViewController()) vc->didMoveToParentViewController(this);
    updateToolbar(false);
    if (View* v = viewIfLoaded()) v->setNeedsLayout();
    return;
  }
  if (to && m_delegate) m_delegate->navigationControllerWillShow(*this, *to, animated);
  if (from) from->beginAppearanceTransition(false, animated);
  if (to) to->beginAppearanceTransition(true, animated);
  updateToolbar(animated);

  View* fromView = from ? from->viewIfLoaded() : nullptr;
  View* toView = to ? to->view().get() : nullptr;
  const Rect toFrame = to ? contentFrameFor(*to) : Rect();
  TransitionContext::Side fromSide{from, fromView, fromView ? fromView->frame() : Rect(), fromView ? fromView->frame() : Rect()};
  TransitionContext::Side toSide{to, toView, Rect(), toFrame};
  auto finish = [this, from, to, animated, popped = std::move(popped)](bool didComplete) mutable {
    (void)didComplete;
    finishTransition(from, to, animated, std::move(popped));
  };
  m_context = std::make_shared<TransitionContext>(m_content.get(), fromSide, toSide, animated, std::move(finish));
  if (!animated || !from || !to) {
    if (toView) {
      toView->setFrame(toFrame);
      m_content->addSubview(to->view());
    }
    MainQueue::async([context = m_context] {
      if (!context->isComplete()) context->completeTransition(true);
    });
    return;
  }
  m_animator = m_delegate ? m_delegate->animationControllerForOperation(*this, operation, *from, *to) : nullptr;
  if (!m_animator)
    m_animator = std::make_shared<DefaultTransitionAnimator>(operation == NavigationControllerOperation::Pop
                                                                 ? DefaultTransitionAnimator::Kind::PopToRight
                                                                 : DefaultTransitionAnimator::Kind::PushFromRight);
  auto context = m_context;
  m_animator->animateTransition(*context);
}

void NavigationController::finishTransition(ViewController* from, ViewController* to, bool animated,
                                            std::vector<ViewControllerPtr> popped) {
  auto keep = sharedAs<ViewController>();
  m_context.reset();
  AnimatedTransitioningPtr animator = std::move(m_animator);
  // Whatever the animator did, the new top's view is the one in the content view, at its frame.
  if (from && from != to)
    if (View* fromView = from->viewIfLoaded()) {
      fromView->removeFromSuperview();
      if (contains(m_stack, from)) fromView->setFrame(contentFrameFor(*from));
    }
  if (to) {
    View* toView = to->view().get();
    if (toView->superview() != m_content.get()) m_content->addSubview(to->view());
    toView->setFrame(contentFrameFor(*to));
  }
  if (from) from->endAppearanceTransition();
  if (to) to->endAppearanceTransition();
  for (const auto& vc : popped) vc->removeFromParentViewController();
  for (const auto& vc : m_stack)
    if (vc->isMovingToParentViewController()) vc->didMoveToParentViewController(this);
  if (animator) animator->animationEnded(true);
  if (to && m_delegate) m_delegate->navigationControllerDidShow(*this, *to, animated);
}

// --- Bars ---

bool NavigationController::toolbarShows() const {
  ViewController* top = topViewController();
  return !m_toolbarHidden && top && !top->toolbarItems().empty();
}

void NavigationController::updateToolbar(bool animated) {
  ViewController* top = topViewController();
  m_toolbar->setItems(top ? top->toolbarItems() : std::vector<BarButtonItemPtr>{}, animated);
  if (View* v = viewIfLoaded()) v->setNeedsLayout();
}

void NavigationController::toolbarItemsChanged(ViewController& controller, bool animated) {
  if (&controller == topViewController()) updateToolbar(animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (!assignChanged(m_barHidden, hidden)) return;
  View* v = viewIfLoaded();
  if (!v) return;
  if (!animated) return layOutAgain(*v);
  // The bar slides out of (or into) the top edge; it is hidden once it is out.
  m_bar->setHidden(false);
  View::animate(kBarAnimationDuration, [&] {
    layOutAgain(*v);
    if (hidden) m_bar->setFrame(Rect(0, -NavigationBar::kHeight, v->bounds().width(), NavigationBar::kHeight));
  }, [weak = std::weak_ptr<NavigationBar>(m_bar), this, keep = sharedAs<ViewController>()](bool) {
    if (auto bar = weak.lock()) bar->setHidden(m_barHidden);
  });
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
  if (!assignChanged(m_toolbarHidden, hidden)) return;
  View* v = viewIfLoaded();
  if (!v) return;
  if (!animated) return layOutAgain(*v);
  View::animate(kBarAnimationDuration, [&] { layOutAgain(*v); });
}

Rect NavigationController::contentFrameFor(const ViewController& controller) const {
  View* v = viewIfLoaded();
  const Rect b = v ? v->bounds() : Rect(0, 0, kDefaultViewWidth, kDefaultViewHeight);
  double top = 0.0, bottom = b.height();
  const unsigned edges = controller.edgesForExtendedLayout();
  if (!m_barHidden && (!(edges & RectEdge::Top) || !m_bar->isTranslucent())) top = NavigationBar::kHeight;
  const bool toolbar = !m_toolbarHidden && !controller.toolbarItems().empty() && &controller == topViewController();
  if (toolbar && (!(edges & RectEdge::Bottom) || !m_toolbar->isTranslucent())) bottom -= Toolbar::kHeight;
  return Rect(0, top, b.width(), std::max(0.0, bottom - top));
}

void NavigationController::layoutBars() {
  View* v = viewIfLoaded();
  if (!v) return;
  const Rect b = v->bounds();
  m_content->setFrame(b);
  if (!m_barHidden) m_bar->setHidden(false);
  if (m_barHidden && !View::isInAnimationBlock()) m_bar->setHidden(true);
  if (!m_barHidden || !View::isInAnimationBlock())
    m_bar->setFrame(Rect(0, 0, b.width(), NavigationBar::kHeight));
  const bool showsToolbar = toolbarShows();
  m_toolbar->setHidden(!showsToolbar);
  m_toolbar->setFrame(Rect(0, b.height() - Toolbar::kHeight, b.width(), Toolbar::kHeight));
  if (!isTransitioning())
    if (ViewController* top = topViewController())
      if (View* topView = top->viewIfLoaded(); topView && topView->superview() == m_content.get())
        topView->setFrame(contentFrameFor(*top));
}

bool NavigationController::navigationBarShouldPopItem(NavigationBar& bar, NavigationItem&) {
  // A pop the controller started: the bar follows.
  if (m_stack.size() < bar.items().size()) return true;
  // The back button: the controller pops, and the bar follows through the rule above.
  popViewController(true);
  return false;
}

// --- View controller ---

void NavigationController::loadView() {
  auto view = std::make_shared<NavigationView>(*this, Rect(0, 0, kDefaultViewWidth, kDefaultViewHeight));
  m_content = View::make(view->bounds());
  view->addSubview(m_content);
  view->addSubview(m_bar);
  view->addSubview(m_toolbar);
  setView(view);
  if (ViewController* top = topViewController()) {
    top->view()->setFrame(contentFrameFor(*top));
    m_content->addSubview(top->view());
  }
  updateToolbar(false);
}

void NavigationController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (ViewController* top = topViewController(); top && m_delegate) m_delegate->navigationControllerWillShow(*this, *top, animated);
}

void NavigationController::appearanceTransitionDidEnd() {
  if (appearanceState() != AppearanceState::Appeared) return;
  if (ViewController* top = topViewController(); top && m_delegate)
    m_delegate->navigationControllerDidShow(*this, *top, m_lastAnimated);
}

}  // namespace tk
