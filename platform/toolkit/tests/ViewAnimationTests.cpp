#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/services/MainQueue.h"

namespace tk {
namespace {

using tk::testing::shownAlpha;

class ViewAnimationTest : public tk::testing::ToolkitTest {};

Point shownCenter(const View& view) { return view.layer().presentation().position; }

TEST_F(ViewAnimationTest, ModelChangesAtOncePresentationFollowsTheClock) {
  auto view = View::make(Rect(0, 0, 100, 100));
  std::optional<bool> finished;
  View::animate(0.4, 0.0, AnimationOptions::CurveLinear, [&] {
    view->setAlpha(0.0);
    view->setCenter(Point(150, 50));
  }, [&](bool f) { finished = f; });
  EXPECT_EQ(view->alpha(), 0.0);
  EXPECT_EQ(view->center(), Point(150, 50));
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 1.0);
  advance(0.1);
  EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-12);
  EXPECT_NEAR(shownCenter(*view).x, 75, 1e-9);
  EXPECT_FALSE(finished.has_value());
  advance(0.3);
  EXPECT_EQ(finished, std::optional<bool>(true));
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.0);
  EXPECT_FALSE(view->layer().hasAnimations());
}

// A view resized in a block whose subviews get new frames in the same block (by hand, by their
// autoresizing, or in its layout) completes once, when its animations end.
TEST_F(ViewAnimationTest, AResizedViewWhoseSubviewsMoveInTheSameBlockCompletes) {
  class LaidOut : public View {
  public:
    LaidOut() : View(Rect(0, 0, 100, 100), Layer::make()) {}
    void layoutSubviews() override {
      View::layoutSubviews();
      if (!subviews().empty()) subviews().front()->setFrame(Rect(5, 5, bounds().size.width - 10, 20));
    }
  };
  struct Case {
    const char* name;
    bool autoresizing;
    bool layout;
  };
  for (const Case& c : {Case{"by hand", false, false}, Case{"autoresizing", true, false}, Case{"in layout", false, true}}) {
    SCOPED_TRACE(c.name);
    auto window = Window::make(Rect(0, 0, 400, 400));
    window->makeKeyAndVisible();
    ViewPtr parent = c.layout ? ViewPtr(std::make_shared<LaidOut>()) : View::make(Rect(0, 0, 100, 100));
    auto child = View::make(Rect(10, 10, 50, 20));
    auto grandchild = View::make(Rect(0, 0, 10, 10));
    if (c.autoresizing) child->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    parent->addSubview(child);
    child->addSubview(grandchild);
    window->addSubview(parent);
    window->renderToImage();
    int completions = 0;
    std::optional<bool> finished;
    View::animate(0.3, 0.0, AnimationOptions::LayoutSubviews, [&] {
      parent->setFrame(Rect(20, 20, 300, 200));
      if (!c.layout && !c.autoresizing) child->setFrame(Rect(30, 30, 200, 40));
      grandchild->setFrame(Rect(5, 5, 12, 12));
      parent->layoutIfNeeded();
    }, [&](bool f) {
      ++completions;
      finished = f;
    });
    advance(0.2);
    EXPECT_EQ(completions, 0);
    advance(0.2);
    MainQueue::drain();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_EQ(parent->frame(), Rect(20, 20, 300, 200));
  }
}

TEST_F(ViewAnimationTest, ABlockThatChangesNothingCompletesOnTheNextTurn) {
  auto view = View::make(Rect(0, 0, 10, 10));
  struct Case {
    const char* name;
    double duration;
    std::function<void()> changes;
  };
  const Case cases[] = {
      {"no change at all", 0.3, [] {}},
      {"a value set to what it is", 0.3, [&] { view->setAlpha(1.0); }},
      {"duration zero", 0.0, [&] { view->setCenter(Point(1, 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<bool> finished;
    View::animate(c.duration, c.changes, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished.has_value());  // never inside the call
    MainQueue::runPending();
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_FALSE(view->layer().hasAnimations());
  }
}

TEST_F(ViewAnimationTest, AnimationCutShortReportsUnfinished) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::vector<std::pair<int, bool>> completions;
  View::animate(1.0, [&] { view->setAlpha(0.0); }, [&](bool f) { completions.emplace_back(1, f); });
  advance(0.5);
  View::animate(0.2, 0.0, AnimationOptions::BeginFromCurrentState | AnimationOptions::CurveLinear,
                [&] { view->setAlpha(1.0); }, [&](bool f) { completions.emplace_back(2, f); });
  EXPECT_TRUE(completions.empty());  // reported on the next turn, not inside the second block
  MainQueue::runPending();
  EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}}));
  // From where it was seen when the second block began.
  const double seen = shownAlpha(*view);
  EXPECT_GT(seen, 0.0);
  EXPECT_LT(seen, 1.0);
  advance(0.1);
  EXPECT_NEAR(shownAlpha(*view), (seen + 1.0) / 2, 1e-9);
  advance(0.1);
  EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
}

TEST_F(ViewAnimationTest, DelaysHoldTheOldValueUntilTheStart) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::optional<bool> finished;
  View::animate(0.2, 0.3, AnimationOptions::CurveLinear, [&] { view->setAlpha(0.0); },
                [&](bool f) { finished = f; });
  advance(0.2);
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 1.0);
  advance(0.2);
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9);
  advance(0.1);
  EXPECT_EQ(finished, std::optional<bool>(true));
}

TEST_F(ViewAnimationTest, SpringsEndExactlyAtTheirDuration) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::vector<double> completedAt;
  View::animateSpring(0.6, 0.0, 0.7, 1.0, 0, [&] { view->setTransform(AffineTransform::makeScale(2, 2)); },
                      [&](bool) { completedAt.push_back(now()); });
  double peak = 0;
  for (int step = 1; step < 60; ++step) {
    advance(0.01);
    peak = std::max(peak, view->layer().presentation().transform.m11);
  }
  EXPECT_GT(peak, 2.0);  // a damping below 1 overshoots
  EXPECT_TRUE(completedAt.empty());
  advance(0.01);
  ASSERT_EQ(completedAt.size(), 1u);
  EXPECT_NEAR(completedAt[0], 0.6, 1e-9);
  EXPECT_DOUBLE_EQ(view->layer().presentation().transform.m11, 2.0);

  // A critically damped spring with no push never overshoots.
  View::animateSpring(0.5, 0.0, 1.0, 0.0, 0, [&] { view->setTransform(AffineTransform()); }, {});
  for (int step = 0; step < 50; ++step) {
    advance(0.01);
    EXPECT_GE(view->layer().presentation().transform.m11, 1.0 - 1e-9);
  }
}

TEST_F(ViewAnimationTest, ChangesOutsideBlocksAndWithoutAnimationAreImmediate) {
  auto view = View::make(Rect(0, 0, 10, 10));
  view->setAlpha(0.5);
  EXPECT_FALSE(view->layer().hasAnimations());
  std::optional<bool> finished;
  View::animate(1.0, [&] {
    View::performWithoutAnimation([&] { view->setAlpha(0.2); });
    view->setCenter(Point(20, 20));
  }, [&](bool f) { finished = f; });
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.2);
  EXPECT_EQ(view->layer().animationKeys(), std::vector<std::string>{"position"});
  advance(1.0);
  EXPECT_EQ(finished, std::optional<bool>(true));

  View::setAnimationsEnabled(false);
  View::animate(1.0, [&] { view->setAlpha(1.0); }, {});
  EXPECT_FALSE(view->layer().hasAnimations());
  View::setAnimationsEnabled(true);
}

TEST_F(ViewAnimationTest, NestedBlocksInheritTheOuterDuration) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::vector<std::pair<char, double>> completions;
  View::animate(1.0, [&] {
    View::animate(0.1, [&] { view->setAlpha(0.0); }, [&](bool) { completions.emplace_back('a', now()); });
    View::animate(0.1, 0.0, AnimationOptions::OverrideInheritedDuration, [&] { view->setCenter(Point(9, 9)); },
                  [&](bool) { completions.emplace_back('b', now()); });
  }, [&](bool) { completions.emplace_back('o', now()); });
  advance(2.0);
  ASSERT_EQ(completions.size(), 3u);
  EXPECT_EQ(completions[0], std::make_pair('b', 0.1));
  EXPECT_EQ(completions[1].first, 'a');
  EXPECT_NEAR(completions[1].second, 1.0, 1e-12);
  // The outer block waits for the animations of the blocks inside it.
  EXPECT_EQ(completions[2].first, 'o');
  EXPECT_NEAR(completions[2].second, 1.0, 1e-12);
}

TEST_F(ViewAnimationTest, AResizeAndANewFrameOfASubviewInOneBlockComplete) {
  // The subview is resized by its mask as the view grows, and given a frame of its own in the same
  // block, before or after the resize; either way the block completes when its animations end.
  for (bool subviewFirst : {false, true}) {
    SCOPED_TRACE(subviewFirst ? "the subview's frame first" : "the resize first");
    auto view = View::make(Rect(0, 0, 100, 100));
    auto subview = View::make(Rect(0, 60, 100, 40));
    subview->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    view->addSubview(subview);
    std::optional<bool> finished;
    View::animateSpring(0.6, 0.0, 0.8, 1.0, 0, [&] {
      if (subviewFirst) subview->setFrame(Rect(0, 60, 100, 90));
      view->setFrame(Rect(0, 0, 200, 300));
      if (!subviewFirst) subview->setFrame(Rect(0, 260, 200, 90));
    }, [&](bool f) { finished = f; });
    advance(0.3);
    EXPECT_FALSE(finished.has_value());
    advance(0.31);
    MainQueue::runPending();
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(view->layer().hasAnimations());
    EXPECT_FALSE(subview->layer().hasAnimations());
  }
}

TEST_F(ViewAnimationTest, ReplacingOneAnimationLeavesTheLayersNextAnimationRunning) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::vector<std::pair<int, bool>> completions;
  View::animate(0.4, [&] {
    view->setAlpha(0.0);
    view->setCenter(Point(100, 5));
  }, [&](bool f) { completions.emplace_back(1, f); });
  // The opacity animation goes; the position animation after it keeps running to its end.
  View::animate(0.2, [&] { view->setAlpha(0.5); }, [&](bool f) { completions.emplace_back(2, f); });
  advance(0.1);
  EXPECT_GT(view->layer().presentation().position.x, 5.0);
  EXPECT_LT(view->layer().presentation().position.x, 100.0);
  advance(0.15);
  EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{2, true}}));
  advance(0.2);
  EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{2, true}, {1, false}}));
  EXPECT_FALSE(view->layer().hasAnimations());
}

TEST_F(ViewAnimationTest, RepeatingAutoreversedAnimationsNeverFinishOnTheirOwn) {
  auto view = View::make(Rect(0, 0, 10, 10));
  std::optional<bool> finished;
  View::animate(0.5, 0.0, AnimationOptions::Repeat | AnimationOptions::Autoreverse | AnimationOptions::CurveLinear,
                [&] { view->setAlpha(0.0); }, [&](bool f) { finished = f; });
  advance(0.75);
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9);  // on the way back
  advance(100.0);
  EXPECT_FALSE(finished.has_value());
  view->layer().removeAllAnimations();
  MainQueue::runPending();
  EXPECT_EQ(finished, std::optional<bool>(false));
}

}  // namespace
}  // namespace tk
