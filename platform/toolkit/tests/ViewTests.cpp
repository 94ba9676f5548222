#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::expectRectNear;
using tk::testing::kPi;

class ViewTest : public tk::testing::ToolkitTest {};

// Records the calls the tree makes on it.
class RecordingView : public View {
public:
  RecordingView(const Rect& frame, std::vector<std::string>* log, std::string name)
      : View(frame), m_log(log), m_name(std::move(name)) {}
  void layoutSubviews() override { m_log->push_back(m_name + " layout"); }
  void willMoveToSuperview(View* superview) override {
    m_log->push_back(m_name + (superview ? " will move to a superview" : " will leave its superview"));
  }
  void didMoveToSuperview() override { m_log->push_back(m_name + " did move"); }
  void willMoveToWindow(Window* window) override {
    m_log->push_back(m_name + (window ? " will enter a window" : " will leave the window"));
  }
  void didMoveToWindow() override { m_log->push_back(m_name + (window() ? " in a window" : " out of the window")); }
  void traitCollectionDidChange(const TraitCollection& previous) override {
    m_log->push_back(m_name + " traits " + std::to_string(int(previous.userInterfaceStyle)) + " -> " +
                     std::to_string(int(traitCollection().userInterfaceStyle)));
  }

private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

TEST_F(ViewTest, FrameBoundsAndCentreUnderATransform) {
  auto view = View::make(Rect(10, 20, 100, 50));
  EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
  EXPECT_EQ(view->center(), Point(60, 45));
  view->setTransform(AffineTransform::makeScale(0.5, 0.5));
  expectRectNear(view->frame(), Rect(35, 32.5, 50, 25));  // about the centre
  EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));          // the bounds do not change
  view->setTransform(AffineTransform::makeRotation(kPi / 2));
  expectRectNear(view->frame(), Rect(35, -5, 50, 100));
  view->setFrame(Rect(0, 0, 30, 60));  // sides exchanged by the turn
  EXPECT_NEAR(view->bounds().size.width, 60, 1e-9);
  EXPECT_NEAR(view->bounds().size.height, 30, 1e-9);
  EXPECT_EQ(view->center(), Point(15, 30));
  EXPECT_EQ(view->safeAreaInsets(), EdgeInsets());
}

TEST_F(ViewTest, AutoresizingFollowsTheToolkitsBits) {
  struct Case {
    const char* name;
    unsigned mask;
    Rect before;
    Rect after;
  };
  using M = AutoresizingMask;
  // The superview grows from 400 × 400 to 800 × 600.
  const Case cases[] = {
      {"none", M::None, Rect(100, 100, 200, 200), Rect(100, 100, 200, 200)},
      {"all margins (45) keep the box centred", 45, Rect(100, 100, 200, 200), Rect(300, 200, 200, 200)},
      {"width and height", M::FlexibleWidth | M::FlexibleHeight, Rect(0, 0, 400, 400), Rect(0, 0, 800, 600)},
      {"right margin only", M::FlexibleRightMargin, Rect(10, 10, 50, 50), Rect(10, 10, 50, 50)},
      {"left margin only", M::FlexibleLeftMargin, Rect(10, 10, 50, 50), Rect(410, 10, 50, 50)},
      {"top margin only", M::FlexibleTopMargin, Rect(10, 10, 50, 50), Rect(10, 210, 50, 50)},
      {"left margin and width share in proportion", M::FlexibleLeftMargin | M::FlexibleWidth, Rect(100, 0, 300, 10),
       Rect(200, 0, 600, 10)},
      {"flexible parts of no length share evenly", M::FlexibleLeftMargin | M::FlexibleRightMargin,
       Rect(0, 0, 400, 10), Rect(200, 0, 400, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto superview = View::make(Rect(0, 0, 400, 400));
    auto view = View::make(c.before);
    view->setAutoresizingMask(c.mask);
    superview->addSubview(view);
    superview->setFrame(Rect(0, 0, 800, 600));
    expectRectNear(view->frame(), c.after);
  }

  // Nested views follow in turn; autoresizesSubviews off stops it.
  auto outer = View::make(Rect(0, 0, 100, 100));
  auto middle = View::make(Rect(0, 0, 100, 100));
  auto inner = View::make(Rect(0, 0, 100, 100));
  middle->setAutoresizingMask(M::FlexibleWidth);
  inner->setAutoresizingMask(M::FlexibleWidth);
  outer->addSubview(middle);
  middle->addSubview(inner);
  outer->setBounds(Rect(0, 0, 150, 100));
  EXPECT_EQ(inner->frame().size.width, 150);
  middle->setAutoresizesSubviews(false);
  outer->setBounds(Rect(0, 0, 200, 100));
  EXPECT_EQ(middle->frame().size.width, 200);
  EXPECT_EQ(inner->frame().size.width, 150);
}

TEST_F(ViewTest, LayoutPassesRunOncePerMarkedViewSuperviewsFirst) {
  std::vector<std::string> log;
  auto root = std::make_shared<RecordingView>(Rect(0, 0, 100, 100), &log, "root");
  auto child = std::make_shared<RecordingView>(Rect(0, 0, 50, 50), &log, "child");
  root->addSubview(child);
  log.clear();
  root->layoutIfNeeded();
  EXPECT_EQ(log, (std::vector<std::string>{"root layout", "child layout"}));
  log.clear();
  root->layoutIfNeeded();
  EXPECT_TRUE(log.empty());

  // A new size lays out the view and its superview; moving does not.
  child->setFrame(Rect(0, 0, 60, 50));
  child->layoutIfNeeded();  // starts from the superview that needs it
  EXPECT_EQ(log, (std::vector<std::string>{"root layout", "child layout"}));
  log.clear();
  child->setCenter(Point(10, 10));
  root->layoutIfNeeded();
  EXPECT_TRUE(log.empty());

  child->setNeedsLayout();
  EXPECT_TRUE(child->needsLayout());
  root->layoutIfNeeded();
  EXPECT_EQ(log, (std::vector<std::string>{"child layout"}));
}

TEST_F(ViewTest, HitTestingSkipsWhatCannotTakeTouches) {
  auto root = View::make(Rect(0, 0, 300, 300));
  auto back = View::make(Rect(0, 0, 200, 200));
  auto front = View::make(Rect(50, 50, 100, 100));
  root->addSubview(back);
  root->addSubview(front);
  front->setBackgroundColor(Color::clear());  // a clear view still takes touches
  EXPECT_EQ(root->hitTest(Point(60, 60), nullptr), front.get());
  EXPECT_EQ(root->hitTest(Point(10, 10), nullptr), back.get());
  EXPECT_EQ(root->hitTest(Point(250, 250), nullptr), root.get());
  EXPECT_EQ(root->hitTest(Point(350, 10), nullptr), nullptr);

  struct Case {
    const char* name;
    std::function<void(View&)> change;
  };
  const Case cases[] = {
      {"hidden", [](View& v) { v.setHidden(true); }},
      {"alpha below 0.01", [](View& v) { v.setAlpha(0.009); }},
      {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = View::make(Rect(50, 50, 100, 100));
    root->addSubview(fresh);
    c.change(*fresh);
    EXPECT_EQ(root->hitTest(Point(60, 60), nullptr), front.get());
    fresh->removeFromSuperview();
  }

  // A turned view is hit where it shows, not where its frame's box is.
  auto turned = View::make(Rect(200, 200, 80, 20));
  root->addSubview(turned);
  turned->setTransform(AffineTransform::makeRotation(kPi / 2));
  EXPECT_EQ(root->hitTest(Point(240, 235), nullptr), turned.get());
  EXPECT_EQ(root->hitTest(Point(210, 210), nullptr), root.get());
}

TEST_F(ViewTest, ConversionHonoursTransformsAndScrolledBounds) {
  auto window = Window::make(Rect(0, 0, 400, 400));
  auto scroller = View::make(Rect(100, 100, 200, 200));
  auto content = View::make(Rect(0, 0, 50, 50));
  window->addSubview(scroller);
  scroller->addSubview(content);
  scroller->setBounds(Rect(20, 30, 200, 200));  // scrolled
  EXPECT_EQ(content->convertPoint(Point(0, 0), nullptr), Point(80, 70));
  EXPECT_EQ(window->convertPoint(Point(80, 70), content.get()), Point(0, 0));
  EXPECT_EQ(content->convertRect(Rect(0, 0, 10, 10), scroller.get()), Rect(0, 0, 10, 10));

  // Scaled by 2 about its centre (200, 200): a point q of its bounds shows at (200, 200) + 2 (q - (120, 130)).
  scroller->setTransform(AffineTransform::makeScale(2, 2));
  const Point shown = window->convertPointFrom(Point(10, 0), content.get());
  EXPECT_NEAR(shown.x, -20, 1e-9);
  EXPECT_NEAR(shown.y, -60, 1e-9);
  const Point back = content->convertPointFrom(shown, nullptr);
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  expectRectNear(content->convertRect(Rect(0, 0, 10, 10), nullptr), Rect(-40, -60, 20, 20));
}

TEST_F(ViewTest, TreeOperationsMoveTheLayersAlong) {
  auto root = View::make(Rect(0, 0, 100, 100));
  auto a = View::make(), b = View::make(), c = View::make();
  LayerPtr decoration = Layer::make();
  root->addSubview(a);
  root->layer().addSublayer(decoration);  // a plain sublayer between subviews
  root->addSubview(b);
  root->insertSubview(c, 0);
  EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{c, a, b}));
  EXPECT_EQ(root->layer().sublayers(), (std::vector<LayerPtr>{c->layerPtr(), a->layerPtr(), decoration, b->layerPtr()}));

  root->exchangeSubviews(0, 2);
  EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{b, a, c}));
  EXPECT_EQ(root->layer().sublayers(), (std::vector<LayerPtr>{b->layerPtr(), a->layerPtr(), decoration, c->layerPtr()}));

  root->bringSubviewToFront(b.get());
  root->sendSubviewToBack(c.get());
  EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{c, a, b}));
  root->insertSubviewBelow(b, a.get());
  EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{c, b, a}));
  root->insertSubviewAbove(c, a.get());
  EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{b, a, c}));
  const auto& layers = root->layer().sublayers();
  auto position = [&](const View& v) { return std::find(layers.begin(), layers.end(), v.layerPtr()) - layers.begin(); };
  EXPECT_LT(position(*b), position(*a));
  EXPECT_LT(position(*a), position(*c));

  a->setTag(7);
  c->setTag(1);
  EXPECT_EQ(root->viewWithTag(1), c.get());
  EXPECT_EQ(root->viewWithTag(99), nullptr);

  QV::Foundation::CLogCapture log;
  a->addSubview(root);
  a->addSubview(nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);

  std::weak_ptr<View> weak = a;
  a->removeFromSuperview();
  a.reset();
  EXPECT_TRUE(weak.expired());  // the superview owned it
  EXPECT_EQ(root->subviews().size(), 2u);
}

TEST_F(ViewTest, MovesBetweenSuperviewsAndWindowsAreAnnounced) {
  std::vector<std::string> log;
  auto window = Window::make(Rect(0, 0, 100, 100));
  auto parent = std::make_shared<RecordingView>(Rect(), &log, "parent");
  auto child = std::make_shared<RecordingView>(Rect(), &log, "child");
  parent->addSubview(child);
  log.clear();
  window->addSubview(parent);
  const std::vector<std::string> entering{"parent will move to a superview", "parent will enter a window",
                                          "child will enter a window", "parent did move",
                                          "parent in a window", "child in a window"};
  std::vector<std::string> moves;
  for (const std::string& line : log)
    if (line.find("layout") == std::string::npos && line.find("traits") == std::string::npos) moves.push_back(line);
  EXPECT_EQ(moves, entering);
  EXPECT_EQ(child->window(), window.get());
  log.clear();
  parent->removeFromSuperview();
  EXPECT_EQ(child->window(), nullptr);
  EXPECT_EQ(log.front(), "parent will leave its superview");
}

TEST_F(ViewTest, TraitChangesReachTheTreeAndResolveDynamicColours) {
  std::vector<std::string> log;
  auto window = Window::make(Rect(0, 0, 100, 100));
  auto view = std::make_shared<RecordingView>(Rect(0, 0, 10, 10), &log, "view");
  auto pinned = std::make_shared<RecordingView>(Rect(0, 0, 10, 10), &log, "pinned");
  pinned->setOverrideUserInterfaceStyle(UserInterfaceStyle::Light);
  view->setBackgroundColor(Color::systemBackground());
  window->addSubview(view);
  window->addSubview(pinned);
  log.clear();
  TraitCollection dark = window->windowTraits();
  dark.userInterfaceStyle = UserInterfaceStyle::Dark;
  window->setWindowTraits(dark);
  EXPECT_EQ(log, (std::vector<std::string>{"view traits 1 -> 2"}));  // the pinned view keeps its style
  EXPECT_EQ(view->layer().backgroundColor(), Color::white(0.0));
  EXPECT_EQ(view->backgroundColor(), Color::systemBackground());  // the view keeps the dynamic colour
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Goes away on the first point it is asked about, as an overlay that takes one touch does.
class VanishingView : public View {
public:
  using View::View;
  bool pointInside(const Point& point, const Event* event) const override {
    const bool inside = View::pointInside(point, event);
    if (inside) const_cast<VanishingView*>(this)->removeFromSuperview();
    return inside;
  }
};

TEST(ViewHitTest, AViewThatLeavesTheTreeWhileAskedTakesNothing) {
  auto window = Window::make(Rect(0, 0, 100, 100));
  window->setHidden(false);
  auto below = View::make(Rect(0, 0, 100, 100));
  window->addSubview(below);
  window->addSubview(std::make_shared<VanishingView>(Rect(0, 0, 100, 100)));
  // The overlay is gone when the answer comes: what lies below takes the point.
  EXPECT_EQ(window->hitTest(Point(50, 50), nullptr), below.get());
  EXPECT_EQ(window->subviews().size(), 1u);
}

}  // namespace
}  // namespace tk
