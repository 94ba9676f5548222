#include "app/utilities/AnimationUtility.h"

#include <optional>
#include <string>
#include <vector>

#include "app/utilities/AnimationUtilityQueue.h"
#include "app/utilities/tests/UtilitiesTest.h"

namespace {

using dabwork::testing::UtilitiesTest;
using AU = AnimationUtility;
using Queue = AnimationUtilityQueue;
using tk::AffineTransform;
using tk::View;
using tk::ViewPtr;

class AnimationUtilityTest : public UtilitiesTest {};

// A block that only records its calls; the test ends the animations by calling the kept completions.
struct RecordingBlock {
  struct Call {
    View* view;
    double delay;
    AU::Completion completion;
  };
  std::vector<Call> calls;

  AU::ViewAnimationBlock block() {
    return [this](const ViewPtr& view, const AU::Completion& completion, double delay) {
      calls.push_back({view.get(), delay, completion});
    };
  }
  void finish(std::size_t call, bool finished = true) {
    ASSERT_LT(call, calls.size());
    ASSERT_TRUE(calls[call].completion);
    calls[call].completion(finished);
  }
};

double shownAlpha(const View& view) { return view.layer().presentation().opacity; }
double shownScale(const View& view) { return view.layer().presentation().transform.m11; }

// --- The queue ---

TEST_F(AnimationUtilityTest, ASecondAnimationOfAViewWaitsForTheFirst) {
  auto view = View::make();
  RecordingBlock first, second;
  std::vector<std::string> ended;
  AU::animateView(view, first.block(), [&](bool f) { ended.push_back(f ? "first" : "first cut"); });
  AU::animateView(view, second.block(), 0.3, [&](bool f) { ended.push_back(f ? "second" : "second cut"); });
  ASSERT_EQ(first.calls.size(), 1u);
  EXPECT_TRUE(second.calls.empty());
  EXPECT_EQ(Queue::entryCount(0), 2);

  first.finish(0, false);
  EXPECT_EQ(ended, (std::vector<std::string>{"first cut"}));
  ASSERT_EQ(second.calls.size(), 1u);
  EXPECT_EQ(second.calls[0].view, view.get());
  EXPECT_DOUBLE_EQ(second.calls[0].delay, 0.3);
  second.finish(0);
  EXPECT_EQ(ended, (std::vector<std::string>{"first cut", "second"}));
  EXPECT_EQ(Queue::queueCount(), 0);
}

TEST_F(AnimationUtilityTest, ANewerRequestReplacesTheWaitingOne) {
  auto view = View::make();
  RecordingBlock first, second, third;
  bool secondEnded = false;
  AU::animateView(view, first.block());
  AU::animateView(view, second.block(), [&](bool) { secondEnded = true; });
  AU::animateView(view, third.block());
  EXPECT_EQ(Queue::entryCount(0), 2);
  first.finish(0);
  EXPECT_TRUE(second.calls.empty());
  EXPECT_FALSE(secondEnded);  // dropped unrun, its completion with it
  ASSERT_EQ(third.calls.size(), 1u);
  third.finish(0);
  EXPECT_EQ(Queue::queueCount(), 0);
}

TEST_F(AnimationUtilityTest, GroupsStaggerTheirViewsAndOnlyTheLastReports) {
  auto a = View::make(), b = View::make(), c = View::make();
  struct Case {
    const char* name;
    bool reverse;
    double delay;
    std::vector<View*> order;
  };
  const Case cases[] = {
      {"in order", false, 0.0, {a.get(), b.get(), c.get()}},
      {"in order after a delay", false, 0.5, {a.get(), b.get(), c.get()}},
      {"reversed", true, 0.0, {c.get(), b.get(), a.get()}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RecordingBlock block;
    std::optional<bool> ended;
    AU::animateViews({a, b, c}, block.block(), test.delay, test.reverse, [&](bool f) { ended = f; });
    ASSERT_EQ(block.calls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(block.calls[i].view, test.order[i]);
      EXPECT_NEAR(block.calls[i].delay, test.delay + 0.05 * static_cast<double>(i), 1e-12);
      EXPECT_EQ(static_cast<bool>(block.calls[i].completion), i == 2);
    }
    EXPECT_EQ(Queue::group(0).front().get(), test.order.front());  // the group is registered as run
    block.finish(2, false);
    EXPECT_EQ(ended, std::optional<bool>(false));
    EXPECT_EQ(Queue::queueCount(), 0);
  }
}

TEST_F(AnimationUtilityTest, ARequestJoinsAQueueThatSharesAnyView) {
  auto a = View::make(), b = View::make(), c = View::make(), d = View::make();
  RecordingBlock running, joining, separate;
  AU::animateViews({b, c}, running.block());
  AU::animateViews({a, b}, joining.block());
  AU::animateView(d, separate.block());
  EXPECT_EQ(Queue::queueCount(), 2);
  EXPECT_EQ(Queue::animationQueueForViews({a}), -1);
  EXPECT_EQ(Queue::animationQueueForViews({a, c}), 0);
  EXPECT_EQ(Queue::animationQueueForViews({d}), 1);
  EXPECT_TRUE(joining.calls.empty());
  EXPECT_EQ(separate.calls.size(), 1u);
  running.finish(1);
  ASSERT_EQ(joining.calls.size(), 2u);
  joining.finish(1);
  EXPECT_EQ(Queue::queueCount(), 1);
}

TEST_F(AnimationUtilityTest, SeparateQueuesEndInEitherOrder) {
  for (bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
    auto a = View::make(), b = View::make();
    RecordingBlock onA, onB, laterOnA, laterOnB;
    AU::animateView(a, onA.block());
    AU::animateView(b, onB.block());
    AU::animateView(a, laterOnA.block());
    AU::animateView(b, laterOnB.block());
    if (firstEndsFirst) {
      onA.finish(0);
      EXPECT_EQ(laterOnA.calls.size(), 1u);
      EXPECT_TRUE(laterOnB.calls.empty());
      onB.finish(0);
    } else {
      onB.finish(0);
      EXPECT_EQ(laterOnB.calls.size(), 1u);
      EXPECT_TRUE(laterOnA.calls.empty());
      onA.finish(0);
    }
    EXPECT_EQ(laterOnA.calls.size(), 1u);
    EXPECT_EQ(laterOnB.calls.size(), 1u);
    laterOnA.finish(0);
    EXPECT_EQ(Queue::queueCount(), 1);
    EXPECT_EQ(Queue::group(0).front(), b);
    laterOnB.finish(0);
    EXPECT_EQ(Queue::queueCount(), 0);
  }
}

TEST_F(AnimationUtilityTest, MissingViewsOrBlocksCompleteUnfinishedAtOnce) {
  auto view = View::make();
  RecordingBlock block;
  struct Case {
    const char* name;
    std::function<void(AU::Completion)> call;
  };
  const Case cases[] = {
      {"no view", [&](AU::Completion c) { AU::animateView(nullptr, block.block(), std::move(c)); }},
      {"no block", [&](AU::Completion c) { AU::animateView(view, AU::ViewAnimationBlock(), 0.2, std::move(c)); }},
      {"no views", [&](AU::Completion c) { AU::animateViews({}, block.block(), std::move(c)); }},
      {"no block for views", [&](AU::Completion c) { AU::animateViews({view}, {}, 0.1, true, std::move(c)); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::optional<bool> ended;
    test.call([&](bool f) { ended = f; });
    EXPECT_EQ(ended, std::optional<bool>(false));
  }
  EXPECT_TRUE(block.calls.empty());
  EXPECT_EQ(Queue::queueCount(), 0);
  // Without a completion nothing is called at all.
  AU::animateView(nullptr, block.block());
  EXPECT_EQ(Queue::queueCount(), 0);
}

// --- The standard blocks ---

TEST_F(AnimationUtilityTest, FadesHideAndShowTheView) {
  auto view = View::make(tk::Rect(0, 0, 10, 10));
  std::vector<double> endedAt;
  AU::animateView(view, AU::fadeOut(), [&](bool f) { EXPECT_TRUE(f); endedAt.push_back(now()); });
  EXPECT_DOUBLE_EQ(view->alpha(), 0.0);
  EXPECT_FALSE(view->isHidden());
  advance(0.1);
  EXPECT_GT(shownAlpha(*view), 0.0);
  EXPECT_LT(shownAlpha(*view), 1.0);
  advance(0.1);
  EXPECT_TRUE(view->isHidden());
  EXPECT_DOUBLE_EQ(view->alpha(), 0.0);

  AU::animateView(view, AU::fadeIn(), 0.1, [&](bool f) { EXPECT_TRUE(f); endedAt.push_back(now()); });
  EXPECT_FALSE(view->isHidden());
  advance(0.1);
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.0);  // shown from alpha 0 once the delay is over
  advance(0.2);
  EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(shownAlpha(*view), 1.0);
  ASSERT_EQ(endedAt.size(), 2u);
  EXPECT_NEAR(endedAt[0], 0.2, 1e-9);
  EXPECT_NEAR(endedAt[1], 0.5, 1e-9);
  EXPECT_EQ(Queue::queueCount(), 0);
}

TEST_F(AnimationUtilityTest, ScalesStartSmallAndScaleOutEndsHiddenAtTheIdentity) {
  auto view = View::make(tk::Rect(0, 0, 10, 10));
  view->setHidden(true);
  AU::animateView(view, AU::scaleIn());
  EXPECT_FALSE(view->isHidden());
  EXPECT_NEAR(shownScale(*view), 0.001, 1e-12);
  advance(0.2);
  EXPECT_TRUE(view->transform().isIdentity());

  bool ended = false;
  AU::animateView(view, AU::scaleOut(), [&](bool) { ended = true; });
  EXPECT_NEAR(view->transform().a, 0.001, 1e-12);
  advance(0.1);
  EXPECT_LT(shownScale(*view), 1.0);
  advance(0.1);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(view->isHidden());
  EXPECT_TRUE(view->transform().isIdentity());
}

TEST_F(AnimationUtilityTest, ScaleInWithBounceRunsThreeChainedPhases) {
  auto view = View::make(tk::Rect(0, 0, 10, 10));
  std::optional<double> endedAt;
  AU::animateView(view, AU::scaleInWithBounce(), 0.1, [&](bool f) {
    EXPECT_TRUE(f);
    endedAt = now();
  });
  // The model value each phase leaves, sampled just after each phase has begun.
  struct Sample {
    double time;
    double modelScale;
  };
  const Sample samples[] = {
      {0.05, 1.05},                     // phase 1 set, its delay still running
      {0.1 + 0.4 * 2.0 / 3.0 + 0.01, 0.95},  // phase 2 running
      {0.1 + 0.4 + 0.01, 1.0},               // phase 3 running
  };
  for (const Sample& sample : samples) {
    advance(sample.time - now());
    EXPECT_NEAR(view->transform().a, sample.modelScale, 1e-12) << sample.time;
  }
  EXPECT_FALSE(endedAt.has_value());
  advance(0.1);
  ASSERT_TRUE(endedAt.has_value());
  EXPECT_NEAR(*endedAt, 0.6, 1e-9);
  EXPECT_DOUBLE_EQ(shownScale(*view), 1.0);
}

TEST_F(AnimationUtilityTest, FadeAndTransformSpringsBetweenTheIdentityAndTheTransform) {
  const AffineTransform moved = AffineTransform::makeTranslation(0, 40);
  struct Case {
    const char* name;
    bool reverse;
    bool fade;
    AffineTransform start, end;
    double endAlpha;
  };
  const Case cases[] = {
      {"away, fading", false, true, AffineTransform(), moved, 0.0},
      {"away, not fading", false, false, AffineTransform(), moved, 0.5},
      {"back, fading", true, true, moved, AffineTransform(), 1.0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto view = View::make(tk::Rect(0, 0, 10, 10));
    view->setAlpha(0.5);
    view->setTransform(AffineTransform::makeScale(3, 3));
    std::optional<bool> ended;
    AU::fadeAndTransform(moved, test.reverse, 0.4, test.fade)(view, [&](bool f) { ended = f; }, 0.1);
    EXPECT_EQ(view->transform(), test.end);
    EXPECT_DOUBLE_EQ(view->alpha(), test.endAlpha);
    EXPECT_EQ(view->layer().presentation().transform.affine(), test.start);
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.5);  // the alpha is not set before the spring
    advance(0.5);
    EXPECT_EQ(ended, std::optional<bool>(true));
  }
}

}  // namespace
