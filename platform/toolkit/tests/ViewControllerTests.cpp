#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/presentation/PopoverPresentationController.h"
#include "platform/toolkit/presentation/PresentationController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace ViewControllerTests {

using Log = std::vector<std::string>;

// Records its life cycle in a shared log, with the flags it sees at each call.
class Recorder : public ViewController {
public:
  Recorder(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  static std::shared_ptr<Recorder> make(const std::string& name, Log& log) {
    return std::make_shared<Recorder>(name, log);
  }
  void viewDidLoad() override { m_log.push_back(m_name + " didLoad"); }
  void viewWillAppear(bool) override { m_log.push_back(m_name + " willAppear" + flags()); }
  void viewDidAppear(bool) override { m_log.push_back(m_name + " didAppear" + flags()); }
  void viewWillDisappear(bool) override { m_log.push_back(m_name + " willDisappear" + flags()); }
  void viewDidDisappear(bool) override { m_log.push_back(m_name + " didDisappear" + flags()); }
  void viewWillLayoutSubviews() override { ++willLayouts; }
  void viewDidLayoutSubviews() override { ++didLayouts; }
  int willLayouts = 0;
  int didLayouts = 0;

private:
  std::string flags() const {
    std::string f;
    if (isBeingPresented()) f += " presented";
    if (isBeingDismissed()) f += " dismissed";
    if (isMovingToParentViewController()) f += " movingTo";
    if (isMovingFromParentViewController()) f += " movingFrom";
    return f;
  }
  std::string m_name;
  Log& m_log;
};

class ViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 1000, 800));
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window.reset();
    ToolkitTest::TearDown();
  }
  // Runs a transition to its end: the default ones last 0.3 s.
  void settle() {
    MainQueue::drain();
    advance(0.5);
  }
  // Adds child to parent with its view in the parent's, as a container shows a child.
  static void showChild(ViewController& parent, const ViewControllerPtr& child) {
    parent.addChildViewController(child);
    parent.view()->addSubview(child->view());
    child->didMoveToParentViewController(&parent);
  }
  WindowPtr window;
  Log log;
};

TEST_F(ViewControllerTest, ViewLoadsOnceAndTheRootFillsTheWindowAndAppears) {
  auto root = Recorder::make("A", log);
  EXPECT_FALSE(root->isViewLoaded());
  window->setRootViewController(root);
  EXPECT_TRUE(root->isViewLoaded());
  EXPECT_EQ(root->view()->frame(), Rect(0, 0, 1000, 800));
  EXPECT_EQ(log, (Log{"A didLoad", "A willAppear", "A didAppear"}));
  // Responder chain: the view, then its controller, then the window.
  EXPECT_EQ(root->view()->nextResponder(), root.get());
  EXPECT_EQ(root->nextResponder(), window.get());
  // Layout of the view tells the controller around layoutSubviews.
  root->view()->setNeedsLayout();
  root->view()->layoutIfNeeded();
  EXPECT_GE(root->willLayouts, 1);
  EXPECT_EQ(root->willLayouts, root->didLayouts);
  log.clear();
  window->setRootViewController(nullptr);
  EXPECT_EQ(log, (Log{"A willDisappear", "A didDisappear"}));
}

TEST_F(ViewControllerTest, ChildrenMoveInAndOutWithTheirFlags) {
  auto parent = Recorder::make("P", log);
  window->setRootViewController(parent);
  auto child = Recorder::make("C", log);
  log.clear();
  parent->addChildViewController(child);
  EXPECT_TRUE(child->isMovingToParentViewController());
  parent->view()->addSubview(child->view());
  child->didMoveToParentViewController(parent.get());
  EXPECT_FALSE(child->isMovingToParentViewController());
  EXPECT_EQ(log, (Log{"C didLoad", "C willAppear movingTo", "C didAppear movingTo"}));
  EXPECT_EQ(parent->children().size(), 1u);
  EXPECT_EQ(child->parent(), parent.get());
  log.clear();
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(log, (Log{"C willDisappear movingFrom", "C didDisappear movingFrom"}));
  EXPECT_FALSE(child->isMovingFromParentViewController());
  EXPECT_EQ(child->parent(), nullptr);
  // A controller cannot become its own descendant's child.
  parent->addChildViewController(child);
  child->addChildViewController(parent);
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(ViewControllerTest, DetachFromParentTakesTheChildAndItsViewOut) {
  auto parent = Recorder::make("P", log);
  window->setRootViewController(parent);
  auto shown = Recorder::make("C", log);
  showChild(*parent, shown);
  log.clear();
  shown->detachFromParent();
  EXPECT_EQ(log, (Log{"C willDisappear movingFrom", "C didDisappear movingFrom"}));
  EXPECT_EQ(shown->view()->superview(), nullptr);
  EXPECT_EQ(shown->parent(), nullptr);
  EXPECT_TRUE(parent->children().empty());
  // A child whose view was never loaded leaves without loading it.
  auto unshown = Recorder::make("U", log);
  parent->addChildViewController(unshown);
  unshown->detachFromParent();
  EXPECT_FALSE(unshown->isViewLoaded());
  EXPECT_EQ(unshown->parent(), nullptr);
  EXPECT_FALSE(unshown->isMovingFromParentViewController());
}

TEST_F(ViewControllerTest, LentChildReturnsToItsParentAndFrame) {
  // A screen lends a child to another controller and takes it back with its frame.
  auto owner = Recorder::make("O", log);
  window->setRootViewController(owner);
  auto editor = Recorder::make("E", log);
  owner->addChildViewController(editor);
  owner->view()->addSubview(editor->view());
  editor->view()->setFrame(Rect(10, 20, 300, 200));
  editor->didMoveToParentViewController(owner.get());
  auto sheet = Recorder::make("S", log);
  owner->present(sheet, false);
  settle();
  const Rect frame = editor->view()->frame();
  View* superview = editor->view()->superview();
  editor->willMoveToParentViewController(nullptr);
  editor->view()->removeFromSuperview();
  editor->removeFromParentViewController();
  sheet->addChildViewController(editor);
  sheet->view()->addSubview(editor->view());
  editor->didMoveToParentViewController(sheet.get());
  EXPECT_EQ(editor->parent(), sheet.get());
  EXPECT_EQ(editor->appearanceState(), ViewController::AppearanceState::Appeared);
  sheet->dismiss(false, [&] {
    editor->view()->removeFromSuperview();
    editor->removeFromParentViewController();
    editor->view()->setFrame(frame);
    owner->addChildViewController(editor);
    superview->addSubview(editor->view());
    editor->didMoveToParentViewController(owner.get());
  });
  settle();
  EXPECT_EQ(editor->parent(), owner.get());
  EXPECT_EQ(editor->view()->superview(), owner->view().get());
  EXPECT_EQ(editor->view()->frame(), Rect(10, 20, 300, 200));
}

struct PresentCase {
  ModalPresentationStyle style;
  bool animated;
  Log present;
  Log dismiss;
};

TEST_F(ViewControllerTest, PresentAndDismissCallInTheToolkitsOrder) {
  const Log fullPresent{"A willDisappear", "B willAppear presented", "B didAppear presented", "A didDisappear", "done"};
  const Log fullDismiss{"B willDisappear dismissed", "A willAppear", "A didAppear", "B didDisappear dismissed", "done"};
  const Log overPresent{"B willAppear presented", "B didAppear presented", "done"};
  const Log overDismiss{"B willDisappear dismissed", "B didDisappear dismissed", "done"};
  const std::vector<PresentCase> cases = {
      {ModalPresentationStyle::FullScreen, true, fullPresent, fullDismiss},
      {ModalPresentationStyle::FullScreen, false, fullPresent, fullDismiss},
      {ModalPresentationStyle::FormSheet, true, overPresent, overDismiss},
      {ModalPresentationStyle::FormSheet, false, overPresent, overDismiss},
      {ModalPresentationStyle::OverCurrentContext, true, overPresent, overDismiss},
      {ModalPresentationStyle::Popover, true, overPresent, overDismiss},
      {ModalPresentationStyle::Automatic, false, overPresent, overDismiss},
  };
  for (const PresentCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style) * 10 + c.animated);
    auto a = Recorder::make("A", log);
    window->setRootViewController(a);
    auto b = Recorder::make("B", log);
    b->loadViewIfNeeded();
    b->setModalPresentationStyle(c.style);
    if (auto* popover = b->popoverPresentationController()) {
      popover->setSourceView(a->view().get());
      popover->setSourceRect(Rect(100, 100, 10, 10));
    }
    log.clear();
    int completions = 0;
    a->present(b, c.animated, [&] {
      ++completions;
      log.push_back("done");
    });
    // Nothing completes within the call.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), a.get());
    settle();
    EXPECT_EQ(log, c.present);
    EXPECT_EQ(completions, 1);
    // Full screen takes the presenting view away; the other styles leave it.
    const bool removes = c.style == ModalPresentationStyle::FullScreen;
    EXPECT_EQ(a->view()->window() == nullptr, removes);
    log.clear();
    a->dismiss(c.animated, [&] {
      ++completions;
      log.push_back("done");
    });
    settle();
    EXPECT_EQ(log, c.dismiss);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_NE(a->view()->window(), nullptr);
    EXPECT_EQ(b->view()->window(), nullptr);
    log.clear();
    window->setRootViewController(nullptr);
  }
}

TEST_F(ViewControllerTest, AnimatedPresentationRunsOnTheClock) {
  auto a = Recorder::make("A", log);
  window->setRootViewController(a);
  auto b = Recorder::make("B", log);
  b->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  b->setPreferredContentSize(Size(400, 300));
  bool done = false;
  a->present(b, true, [&] { done = true; });
  advance(0.2);
  EXPECT_FALSE(done);
  EXPECT_TRUE(b->isBeingPresented());
  advance(0.15);
  EXPECT_TRUE(done);
  EXPECT_FALSE(b->isBeingPresented());
  // A centred panel of the preferred size over a dimming view.
  EXPECT_EQ(b->view()->frame(), Rect(300, 250, 400, 300));
  PresentationController* presentation = b->presentationController();
  ASSERT_NE(presentation, nullptr);
  ASSERT_NE(presentation->dimmingView(), nullptr);
  EXPECT_EQ(presentation->dimmingView()->frame(), Rect(0, 0, 1000, 800));
  b->setPreferredContentSize(Size(500, 200));
  EXPECT_EQ(b->view()->frame(), Rect(250, 300, 500, 200));
}

TEST_F(ViewControllerTest, AWindowThatGoesDuringAnAnimatedDismissalTakesTheTransitionWithIt) {
  for (ModalPresentationStyle style : {ModalPresentationStyle::FormSheet, ModalPresentationStyle::FullScreen}) {
    auto a = ViewController::make();
    window->setRootViewController(a);
    auto b = ViewController::make();
    b->setModalPresentationStyle(style);
    a->present(b, true);
    settle();
    bool done = false;
    a->dismiss(true, [&] { done = true; });
    advance(0.1);
    a.reset();
    b.reset();
    window.reset();  // the transition's animations stop with their layers; nothing is left to finish
    settle();
    EXPECT_FALSE(done);
    window = Window::make(Rect(0, 0, 1000, 800));
    window->makeKeyAndVisible();
  }
}

TEST_F(ViewControllerTest, PresentingTwiceIsRefusedAndDismissFromThePresenter) {
  auto a = Recorder::make("A", log);
  window->setRootViewController(a);
  auto b = Recorder::make("B", log);
  auto c = Recorder::make("C", log);
  a->present(b, false);
  settle();
  bool ran = false;
  a->present(c, false, [&] { ran = true; });
  settle();
  EXPECT_FALSE(ran);
  EXPECT_EQ(a->presentedViewController(), b.get());
  // A chain: B presents C; dismissing from A takes both away.
  b->present(c, false);
  settle();
  EXPECT_EQ(b->presentedViewController(), c.get());
  int completions = 0;
  a->dismiss(false, [&] { ++completions; });
  settle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  EXPECT_EQ(c->view()->window(), nullptr);
  // Presenting from a controller whose view is in no window is refused.
  auto loose = Recorder::make("L", log);
  loose->present(Recorder::make("M", log), false);
  EXPECT_EQ(loose->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, ChildrenAnswerTheirPresentedAncestorsFlags) {
  auto a = Recorder::make("A", log);
  window->setRootViewController(a);
  auto inner = Recorder::make("I", log);
  auto nav = NavigationController::make(inner);
  nav->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  a->present(nav, true);
  settle();
  log.clear();
  a->dismiss(true);
  EXPECT_TRUE(inner->isBeingDismissed());
  EXPECT_EQ(inner->presentingViewController(), a.get());
  settle();
  EXPECT_EQ(log, (Log{"I willDisappear dismissed", "I didDisappear dismissed"}));
  EXPECT_FALSE(inner->isBeingDismissed());
}

// A custom animator that fades the presented view in over 1 s and records the context it saw.
class FadeIn : public ViewControllerAnimatedTransitioning {
public:
  double transitionDuration(ViewControllerContextTransitioning*) override { return 1.0; }
  void animateTransition(ViewControllerContextTransitioning& context) override {
    container = context.containerView();
    View* to = context.viewForKey(TransitionKey::To);
    fromView = context.viewForKey(TransitionKey::From);
    finalFrame = context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To));
    if (to) {
      container->addSubview(to->sharedAs<View>());
      to->setFrame(finalFrame);
      to->setAlpha(0.0);
    }
    auto ctx = retainContext(context);
    View::animate(transitionDuration(&context), [to] {
      if (to) to->setAlpha(1.0);
    }, [ctx](bool) { ctx->completeTransition(!ctx->transitionWasCancelled()); });
  }
  void animationEnded(bool completed) override { ended = completed; }
  View* container = nullptr;
  View* fromView = nullptr;
  Rect finalFrame;
  bool ended = false;
};

class Delegate : public ViewControllerTransitioningDelegate {
public:
  AnimatedTransitioningPtr animationControllerForPresented(ViewController&, ViewController&, ViewController&) override {
    return animator;
  }
  AnimatedTransitioningPtr animationControllerForDismissed(ViewController&) override { return nullptr; }
  std::shared_ptr<FadeIn> animator = std::make_shared<FadeIn>();
};

TEST_F(ViewControllerTest, TransitioningDelegateSuppliesTheAnimator) {
  auto a = Recorder::make("A", log);
  window->setRootViewController(a);
  auto b = Recorder::make("B", log);
  Delegate delegate;
  b->setTransitioningDelegate(&delegate);
  b->setModalPresentationStyle(ModalPresentationStyle::Custom);
  bool done = false;
  a->present(b, true, [&] { done = true; });
  EXPECT_NE(delegate.animator->container, nullptr);
  // A custom presentation keeps the presenting view: it has no view for the from key.
  EXPECT_EQ(delegate.animator->fromView, nullptr);
  EXPECT_EQ(delegate.animator->finalFrame, Rect(0, 0, 1000, 800));
  advance(0.9);
  EXPECT_FALSE(done);
  advance(0.2);
  EXPECT_TRUE(done);
  EXPECT_TRUE(delegate.animator->ended);
  // The dismissal falls back to the default transition.
  done = false;
  a->dismiss(true, [&] { done = true; });
  settle();
  EXPECT_TRUE(done);
}

TEST_F(ViewControllerTest, PopoverArrowFitsTheWindow) {
  const Rect bounds(0, 0, 1000, 800);
  const Size size(300, 200);
  struct Case {
    Rect anchor;
    unsigned permitted;
    unsigned expected;
  };
  using D = PopoverArrowDirection;
  const std::vector<Case> cases = {
      {Rect(480, 10, 40, 30), D::Any, D::Up},           // near the top: hangs below
      {Rect(480, 700, 40, 30), D::Any, D::Down},        // near the bottom: sits above
      {Rect(10, 100, 40, 600), D::Any, D::Left},         // a tall anchor at the left edge
      {Rect(950, 100, 40, 600), D::Any, D::Right},
      {Rect(480, 10, 40, 30), D::Down, D::Down},        // only down: cut to the room above
  };
  for (const Case& c : cases) {
    unsigned direction = 0;
    const Rect panel = PopoverPresentationController::placePanel(bounds, c.anchor, size, c.permitted, direction);
    EXPECT_EQ(direction, c.expected) << c.anchor;
    const Rect inside = bounds.insetBy(PopoverPresentationController::kMargin, PopoverPresentationController::kMargin);
    EXPECT_TRUE(inside.contains(panel) || panel.isEmpty()) << panel;
  }
  unsigned direction = 0;
  const Rect below = PopoverPresentationController::placePanel(bounds, Rect(480, 10, 40, 30), size, D::Any, direction);
  EXPECT_EQ(below, Rect(350, 40 + PopoverPresentationController::kArrowHeight, 300, 200));
  const Rect edge = PopoverPresentationController::placePanel(bounds, Rect(980, 10, 10, 30), size, D::Any, direction);
  EXPECT_EQ(edge.maxX(), 990);
}

class PopoverDelegate : public PopoverPresentationControllerDelegate {
public:
  bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) override {
    ++asked;
    return allow;
  }
  void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override { ++dismissed; }
  int asked = 0;
  int dismissed = 0;
  bool allow = true;
};

TEST_F(ViewControllerTest, PopoverAnchorsToABarItemAndAnOutsideTapDismissesIt) {
  auto root = Recorder::make("R", log);
  auto nav = NavigationController::make(root);
  window->setRootViewController(nav);
  auto item = BarButtonItem::withTitle("Menu", BarButtonItemStyle::Plain);
  root->navigationItem().setRightBarButtonItem(item);
  window->layoutIfNeeded();
  ASSERT_NE(item->view(), nullptr);
  auto menu = Recorder::make("M", log);
  menu->setModalPresentationStyle(ModalPresentationStyle::Popover);
  menu->setPreferredContentSize(Size(200, 150));
  PopoverPresentationController* popover = menu->popoverPresentationController();
  ASSERT_NE(popover, nullptr);
  popover->setBarButtonItem(item);
  PopoverDelegate delegate;
  popover->setDelegate(&delegate);
  root->present(menu, true);
  settle();
  EXPECT_EQ(popover->arrowDirection(), PopoverArrowDirection::Up);
  const Rect anchor = item->view()->convertRect(item->view()->bounds(), nullptr);
  const Rect panel = menu->view()->convertRect(menu->view()->bounds(), nullptr);
  EXPECT_DOUBLE_EQ(panel.minY(), anchor.maxY() + PopoverPresentationController::kArrowHeight);
  EXPECT_LE(panel.maxX(), 1000 - PopoverPresentationController::kMargin);
  // A touch inside the panel does not dismiss it; one outside asks the delegate.
  window->sendTouch(TouchPhase::Began, panel.center());
  window->sendTouch(TouchPhase::Ended, panel.center());
  EXPECT_EQ(delegate.asked, 0);
  delegate.allow = false;
  window->sendTouch(TouchPhase::Began, Point(50, 700));
  window->sendTouch(TouchPhase::Ended, Point(50, 700));
  settle();
  EXPECT_EQ(delegate.asked, 1);
  EXPECT_EQ(nav->presentedViewController(), menu.get());
  delegate.allow = true;
  window->sendTouch(TouchPhase::Began, Point(50, 700));
  window->sendTouch(TouchPhase::Ended, Point(50, 700));
  settle();
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(delegate.dismissed, 1);
}

}  // namespace ViewControllerTests
}  // namespace tk
