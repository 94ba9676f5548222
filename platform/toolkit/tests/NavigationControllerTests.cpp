#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/SplitViewController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

class Screen : public ViewController {
public:
  Screen(std::string name, Log& log) : m_name(std::move(name)), m_log(log) { setTitle(m_name); }
  static std::shared_ptr<Screen> make(const std::string& name, Log& log) { return std::make_shared<Screen>(name, log); }
  void viewWillAppear(bool) override { m_log.push_back(m_name + " willAppear" + flags()); }
  void viewDidAppear(bool) override { m_log.push_back(m_name + " didAppear" + flags()); }
  void viewWillDisappear(bool) override { m_log.push_back(m_name + " willDisappear" + flags()); }
  void viewDidDisappear(bool) override { m_log.push_back(m_name + " didDisappear" + flags()); }

private:
  std::string flags() const {
    std::string f;
    if (isMovingToParentViewController()) f += " movingTo";
    if (isMovingFromParentViewController()) f += " movingFrom";
    return f;
  }
  std::string m_name;
  Log& m_log;
};

class Recording : public NavigationControllerDelegate {
public:
  explicit Recording(Log& log) : m_log(log) {}
  void navigationControllerWillShow(NavigationController&, ViewController& vc, bool) override {
    m_log.push_back("willShow " + vc.title());
  }
  void navigationControllerDidShow(NavigationController&, ViewController& vc, bool) override {
    m_log.push_back("didShow " + vc.title());
  }
  AnimatedTransitioningPtr animationControllerForOperation(NavigationController&, NavigationControllerOperation op,
                                                           ViewController&, ViewController&) override {
    lastOperation = op;
    return animator;
  }
  NavigationControllerOperation lastOperation = NavigationControllerOperation::None;
  AnimatedTransitioningPtr animator;

private:
  Log& m_log;
};

// Cross-fades over 1 s, adding the to-view below the from-view.
class SlowFade : public ViewControllerAnimatedTransitioning {
public:
  double transitionDuration(ViewControllerContextTransitioning*) override { return 1.0; }
  void animateTransition(ViewControllerContextTransitioning& context) override {
    View* to = context.viewForKey(TransitionKey::To);
    View* from = context.viewForKey(TransitionKey::From);
    context.containerView()->insertSubview(to->sharedAs<View>(), 0);
    to->setFrame(context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To)));
    auto ctx = retainContext(context);
    View::animate(1.0, [from] { from->setAlpha(0.0); }, [ctx, from](bool) {
      from->setAlpha(1.0);
      ctx->completeTransition(true);
    });
  }
};

class NavigationControllerTest : public tk::testing::ToolkitTest {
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
  void settle() {
    MainQueue::drain();
    advance(1.5);
  }
  WindowPtr window;
  Log log;
};

TEST_F(NavigationControllerTest, PushPopAndPopToRootCallInOrder) {
  auto a = Screen::make("A", log);
  auto nav = NavigationController::make(a);
  Recording delegate(log);
  nav->setDelegate(&delegate);
  window->setRootViewController(nav);
  EXPECT_EQ(log, (Log{"willShow A", "A willAppear", "A didAppear", "didShow A"}));
  auto b = Screen::make("B", log);
  auto c = Screen::make("C", log);
  struct Step {
    std::function<void()> action;
    Log expected;
  };
  const Log pushB{"willShow B", "A willDisappear", "B willAppear movingTo", "A didDisappear", "B didAppear movingTo", "didShow B"};
  const std::vector<Step> steps = {
      {[&] { nav->pushViewController(b, true); }, pushB},
      {[&] { nav->popViewController(true); },
       {"willShow A", "B willDisappear movingFrom", "A willAppear", "B didDisappear movingFrom", "A didAppear", "didShow A"}},
      {[&] { nav->pushViewController(b, false); }, pushB},
      {[&] { nav->pushViewController(c, false); },
       {"willShow C", "B willDisappear", "C willAppear movingTo", "B didDisappear", "C didAppear movingTo", "didShow C"}},
      // B leaves from below the top without appearance calls.
      {[&] { nav->popToRootViewController(true); },
       {"willShow A", "C willDisappear movingFrom", "A willAppear", "C didDisappear movingFrom", "A didAppear", "didShow A"}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    log.clear();
    steps[i].action();
    settle();
    EXPECT_EQ(log, steps[i].expected) << "step " << i;
  }
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(nav->navigationBar().items().size(), 1u);
}

TEST_F(NavigationControllerTest, DelegateAnimatorRunsThePushOnTheClock) {
  auto a = Screen::make("A", log);
  auto nav = NavigationController::make(a);
  Recording delegate(log);
  delegate.animator = std::make_shared<SlowFade>();
  nav->setDelegate(&delegate);
  window->setRootViewController(nav);
  auto b = Screen::make("B", log);
  nav->pushViewController(b, true);
  EXPECT_EQ(delegate.lastOperation, NavigationControllerOperation::Push);
  EXPECT_TRUE(nav->isTransitioning());
  // A change during the transition is refused.
  nav->popViewController(true);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  advance(0.9);
  EXPECT_EQ(b->appearanceState(), ViewController::AppearanceState::Appearing);
  advance(0.2);
  EXPECT_EQ(b->appearanceState(), ViewController::AppearanceState::Appeared);
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_EQ(nav->topViewController(), b.get());
  nav->popViewController(true);
  EXPECT_EQ(delegate.lastOperation, NavigationControllerOperation::Pop);
  settle();
  EXPECT_EQ(nav->topViewController(), a.get());
}

class Vetoing : public NavigationController {
public:
  using NavigationController::NavigationController;
  bool navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) override {
    if (viewControllers().size() < bar.items().size()) return true;
    if (!allow) return false;
    return NavigationController::navigationBarShouldPopItem(bar, item);
  }
  bool allow = false;
};

TEST_F(NavigationControllerTest, BackButtonAsksBeforePopping) {
  auto a = Screen::make("A", log);
  auto nav = std::make_shared<Vetoing>(a);
  window->setRootViewController(nav);
  nav->pushViewController(Screen::make("B", log), false);
  settle();
  window->layoutIfNeeded();
  ASSERT_NE(nav->navigationBar().backButton(), nullptr);
  nav->navigationBar().pressBackButton();
  settle();
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->navigationBar().items().size(), 2u);
  nav->allow = true;
  nav->navigationBar().pressBackButton();
  settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->navigationBar().items().size(), 1u);
}

TEST_F(NavigationControllerTest, BarLaysOutItemsAndTheContentBelowIt) {
  auto a = Screen::make("A", log);
  auto nav = NavigationController::make(a);
  window->setRootViewController(nav);
  auto b = Screen::make("Details", log);
  auto save = BarButtonItem::withTitle("Save", BarButtonItemStyle::Done);
  auto share = BarButtonItem::withTitle("Share", BarButtonItemStyle::Plain);
  b->navigationItem().setRightBarButtonItems({save, BarButtonItem::fixedSpace(20), share});
  nav->pushViewController(b, false);
  settle();
  window->layoutIfNeeded();
  NavigationBar& bar = nav->navigationBar();
  EXPECT_EQ(bar.frame(), Rect(0, 0, 1000, NavigationBar::kHeight));
  ASSERT_NE(bar.backButton(), nullptr);
  EXPECT_DOUBLE_EQ(bar.backButton()->frame().minX(), NavigationBar::kEdgeMargin);
  ASSERT_NE(save->view(), nullptr);
  ASSERT_NE(share->view(), nullptr);
  // Right items from the right edge inwards, the fixed space between them.
  EXPECT_DOUBLE_EQ(save->view()->frame().maxX(), 1000 - NavigationBar::kEdgeMargin);
  EXPECT_DOUBLE_EQ(share->view()->frame().maxX(), save->view()->frame().minX() - NavigationBar::kItemSpacing - 20);
  EXPECT_EQ(bar.titleLabel()->text(), "Details");
  EXPECT_NEAR(bar.titleLabel()->frame().midX(), 500, 1.0);
  // Translucent bar: the view extends under it unless its edges say otherwise.
  EXPECT_EQ(b->view()->frame(), Rect(0, 0, 1000, 800));
  bar.setTranslucent(false);
  window->layoutIfNeeded();
  EXPECT_EQ(b->view()->frame(), Rect(0, NavigationBar::kHeight, 1000, 800 - NavigationBar::kHeight));
  // Hiding the back button; a title view replaces the title.
  b->navigationItem().setHidesBackButton(true);
  auto titleView = View::make(Rect(0, 0, 120, 30));
  b->navigationItem().setTitleView(titleView);
  window->layoutIfNeeded();
  EXPECT_EQ(bar.backButton(), nullptr);
  EXPECT_EQ(titleView->frame(), Rect(440, 10, 120, 30));
  // Hidden with animation: the bar slides away, then hides.
  nav->setNavigationBarHidden(true, true);
  EXPECT_FALSE(bar.isHidden());
  settle();
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(b->view()->frame(), Rect(0, 0, 1000, 800));
}

TEST_F(NavigationControllerTest, ToolbarShowsItemsWhenNotHidden) {
  auto a = Screen::make("A", log);
  auto nav = NavigationController::make(a);
  window->setRootViewController(nav);
  auto left = BarButtonItem::withTitle("Left", BarButtonItemStyle::Plain);
  auto right = BarButtonItem::withTitle("Right", BarButtonItemStyle::Plain);
  a->setToolbarItems({left, BarButtonItem::flexibleSpace(), right});
  window->layoutIfNeeded();
  EXPECT_TRUE(nav->toolbar().isHidden());
  nav->setToolbarHidden(false);
  window->layoutIfNeeded();
  EXPECT_FALSE(nav->toolbar().isHidden());
  EXPECT_EQ(nav->toolbar().frame(), Rect(0, 800 - Toolbar::kHeight, 1000, Toolbar::kHeight));
  ASSERT_NE(right->view(), nullptr);
  EXPECT_DOUBLE_EQ(left->view()->frame().minX(), Toolbar::kEdgeMargin);
  EXPECT_DOUBLE_EQ(right->view()->frame().maxX(), 1000 - Toolbar::kEdgeMargin);
  int pressed = 0;
  right->setAction([&](BarButtonItem&) { ++pressed; });
  const Point centre = right->view()->convertRect(right->view()->bounds(), nullptr).center();
  window->sendTouch(TouchPhase::Began, centre);
  window->sendTouch(TouchPhase::Ended, centre);
  EXPECT_EQ(pressed, 1);
  right->setEnabled(false);
  window->sendTouch(TouchPhase::Began, centre);
  window->sendTouch(TouchPhase::Ended, centre);
  EXPECT_EQ(pressed, 1);
}

TEST_F(NavigationControllerTest, SplitColumnsForEachModeAndEdge) {
  struct Case {
    SplitViewPrimaryEdge edge;
    SplitViewDisplayMode mode;
    Rect primary, secondary, border;
    double borderAlpha;
  };
  using E = SplitViewPrimaryEdge;
  using M = SplitViewDisplayMode;
  const std::vector<Case> cases = {
      {E::Leading, M::OneBesideSecondary, Rect(0, 0, 300, 800), Rect(301, 0, 699, 800), Rect(300, 0, 1, 800), 1.0},
      {E::Trailing, M::OneBesideSecondary, Rect(700, 0, 300, 800), Rect(0, 0, 699, 800), Rect(699, 0, 1, 800), 1.0},
      {E::Leading, M::SecondaryOnly, Rect(-300, 0, 300, 800), Rect(0, 0, 1000, 800), Rect(0, 0, 1, 800), 0.0},
      {E::Trailing, M::SecondaryOnly, Rect(1000, 0, 300, 800), Rect(0, 0, 1000, 800), Rect(1000, 0, 1, 800), 0.0},
  };
  for (const Case& c : cases) {
    auto split = SplitViewController::make();
    auto primary = ViewController::make();
    auto secondary = ViewController::make();
    split->setPrimaryEdge(c.edge);
    split->setMaximumPrimaryColumnWidth(300);
    split->setViewControllers({primary, secondary});
    window->setRootViewController(split);
    split->setPreferredDisplayMode(c.mode);
    EXPECT_EQ(split->displayMode(), c.mode);
    EXPECT_EQ(primary->view()->frame(), c.primary);
    EXPECT_EQ(secondary->view()->frame(), c.secondary);
    EXPECT_EQ(split->splitViewBorder()->frame(), c.border);
    EXPECT_EQ(split->splitViewBorder()->alpha(), c.borderAlpha);
    // The same controllers again move no view.
    View* before = split->view()->subviews()[0].get();
    split->setViewControllers({primary, secondary});
    EXPECT_EQ(split->view()->subviews()[0].get(), before);
    EXPECT_EQ(primary->parent(), nullptr);
  }
}

TEST_F(NavigationControllerTest, SplitColumnSlidesInsideAnAnimationBlock) {
  auto split = SplitViewController::make();
  auto primary = ViewController::make();
  auto secondary = ViewController::make();
  split->setMaximumPrimaryColumnWidth(200);
  split->setViewControllers({primary, secondary});
  window->setRootViewController(split);
  bool finished = false;
  View::animate(0.2, [&] { split->setPreferredDisplayMode(SplitViewDisplayMode::OneBesideSecondary); },
                [&](bool) { finished = true; });
  EXPECT_EQ(primary->view()->frame(), Rect(0, 0, 200, 800));
  advance(0.1);
  const double x = primary->view()->layer().presentation().position.x - 100;
  EXPECT_GT(x, -200);
  EXPECT_LT(x, 0);
  advance(0.15);
  EXPECT_TRUE(finished);
}

TEST_F(NavigationControllerTest, RendersBarsAndAFormSheet) {
  auto a = Screen::make("Gallery", log);
  a->view()->setBackgroundColor(Color::rgb(0.85, 0.9, 1.0));
  auto nav = NavigationController::make(a);
  window->setRootViewController(nav);
  auto b = Screen::make("Painting", log);
  b->view()->setBackgroundColor(Color::rgb(1.0, 0.95, 0.85));
  b->navigationItem().setRightBarButtonItems(
      {BarButtonItem::withTitle("Order", BarButtonItemStyle::Done), BarButtonItem::fixedSpace(20),
       BarButtonItem::withTitle("Details", BarButtonItemStyle::Plain)});
  b->setToolbarItems({BarButtonItem::withTitle("Undo", BarButtonItemStyle::Plain), BarButtonItem::flexibleSpace(),
                      BarButtonItem::withSystemItem(BarButtonSystemItem::Done)});
  nav->setToolbarHidden(false);
  nav->pushViewController(b, false);
  settle();
  auto sheet = ViewController::make();
  sheet->view()->setBackgroundColor(Color::whiteColor());
  auto label = Label::make(Rect(20, 20, 300, 40));
  label->setText("Form sheet");
  sheet->view()->addSubview(label);
  sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  sheet->setPreferredContentSize(Size(400, 300));
  b->present(sheet, true);
  settle();
  const QImage image = window->renderToImage();
  image.save("/tmp/vc-navigation-sheet.png");
  // The dimming darkens the bar's corner; the sheet's centre is white.
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, 500, 400), QColor(255, 255, 255)));
  EXPECT_LT(tk::testing::pixelAt(image, 5, 5).red(), 200);
}

}  // namespace
}  // namespace tk
