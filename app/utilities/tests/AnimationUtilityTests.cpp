#include "app/utilities/AnimationUtility.h"

#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "app/utilities/AnimationUtilityQueue.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"

namespace AnimationUtilityTests {

using dabwork::testing::shownScale;
using dabwork::testing::UtilitiesTest;
using AU = AnimationUtility;
using Queue = AnimationUtilityQueue;
using tk::AffineTransform;
using tk::MainQueue;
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

// --- Navigation-bar transitions ---

class NavigationBarTransitionTest : public AnimationUtilityTest {
protected:
  void SetUp() override {
    AnimationUtilityTest::SetUp();
    window = tk::Window::make(tk::Rect(0, 0, 800, 600));
    window->makeKeyAndVisible();
    screen = std::make_shared<tk::ViewController>();
    navigation = tk::NavigationController::make(screen);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    MainQueue::drain();
  }
  void TearDown() override {
    window.reset();
    AnimationUtilityTest::TearDown();
  }
  double barY() const { return navigation->navigationBar().frame().origin.y; }
  double shownBarY() const {
    const tk::LayerState shown = navigation->navigationBar().layer().presentation();
    return shown.position.y - shown.bounds.size.height * shown.anchorPoint.y;
  }
  tk::WindowPtr window;
  tk::ViewControllerPtr screen;
  tk::NavigationControllerPtr navigation;
};

TEST_F(NavigationBarTransitionTest, TheBarSlidesUpTheBlockRunsAndTheBarSpringsBack) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    double slide;
  };
  const Case cases[] = {
      {"no items: an immediate move", [] {}, 0.0},
      {"a right item", [&] { screen->navigationItem().setRightBarButtonItem(tk::BarButtonItem::flexibleSpace()); }, 0.1},
      {"a title view", [&] { screen->navigationItem().setTitleView(View::make(tk::Rect(0, 0, 40, 20))); }, 0.1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    test.setUp();
    const double restY = barY();
    const double height = navigation->navigationBar().frame().size.height;
    ASSERT_GT(height, 0.0);
    std::optional<double> blockRanAt;
    std::optional<double> barYInBlock;
    const double begin = now();
    AU::animateNavigationBarTransition(screen.get(), [&] {
      blockRanAt = now();
      barYInBlock = barY();
    });
    EXPECT_DOUBLE_EQ(barY(), restY - height);
    EXPECT_FALSE(blockRanAt.has_value());
    MainQueue::drain();
    if (test.slide > 0) advance(test.slide);
    ASSERT_TRUE(blockRanAt.has_value());
    EXPECT_NEAR(*blockRanAt - begin, test.slide, 1e-9);
    EXPECT_DOUBLE_EQ(*barYInBlock, restY - height);
    EXPECT_DOUBLE_EQ(barY(), restY);  // the spring back has begun
    EXPECT_LT(shownBarY(), restY - 1.0);
    advance(0.2);
    EXPECT_NEAR(shownBarY(), restY, 1e-9);
    screen->navigationItem().setRightBarButtonItem(nullptr);
    screen->navigationItem().setTitleView(nullptr);
  }
}

TEST_F(NavigationBarTransitionTest, SwitchedOffOrWithoutANavigationControllerTheBlockRunsAtOnce) {
  const double restY = barY();
  int runs = 0;
  AU::animateNavigationBarTransitions(false);
  AU::animateNavigationBarTransition(screen.get(), [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_DOUBLE_EQ(barY(), restY);
  AU::animateNavigationBarTransitions(true);
  auto loose = std::make_shared<tk::ViewController>();
  AU::animateNavigationBarTransition(loose.get(), [&] { ++runs; });
  AU::animateNavigationBarTransition(nullptr, {});
  EXPECT_EQ(runs, 2);
}

// --- Image transitions ---

class ImageTransitionTest : public AnimationUtilityTest {
protected:
  void SetUp() override {
    AnimationUtilityTest::SetUp();
    host = View::make(tk::Rect(0, 0, 1000, 800));
    QImage pixels(1000, 500, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    image = tk::Image::make(pixels);
    source = tk::ImageView::make(tk::Rect(0, 0, 400, 300));
    source->setImage(image);
    source->setContentMode(tk::ContentMode::ScaleAspectFit);
    sourceParent = View::make(tk::Rect(100, 50, 500, 500));
    sourceParent->addSubview(source);
    host->addSubview(sourceParent);
    destination = tk::ImageView::make(tk::Rect(10, 20, 300, 200));
    destination->setContentMode(tk::ContentMode::ScaleAspectFill);
  }
  tk::ImageViewPtr temporaryView() const {
    for (const ViewPtr& child : host->subviews())
      if (auto imageView = std::dynamic_pointer_cast<tk::ImageView>(child); imageView && imageView != destination)
        return imageView;
    return nullptr;
  }
  ViewPtr host, sourceParent;
  tk::ImagePtr image;
  tk::ImageViewPtr source, destination;
};

TEST_F(ImageTransitionTest, TheImageFliesFromTheSourceToTheDestination) {
  host->addSubview(destination);
  std::vector<std::string> log;
  std::optional<tk::Rect> startFrame;
  std::function<void()> keptContinuation;
  AU::animateImageView(
      source, destination, host, [&] { log.push_back("transition"); },
      [&](const tk::ImageViewPtr& view, const std::function<void()>& continuation) {
        log.push_back("image transition");
        startFrame = view->frame();
        EXPECT_EQ(view->superview(), host.get());
        EXPECT_EQ(view->image(), image);
        EXPECT_EQ(view->contentMode(), tk::ContentMode::ScaleAspectFit);
        keptContinuation = continuation;  // kept for later: a copy
      },
      sourceParent.get(), [&] { log.push_back("start"); EXPECT_DOUBLE_EQ(destination->alpha(), 0.0); },
      [&](bool finished) {
        log.push_back(finished ? "done" : "cut");
        EXPECT_DOUBLE_EQ(destination->alpha(), 1.0);
      });
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  MainQueue::drain();
  ASSERT_TRUE(startFrame.has_value());
  // A 1000 × 500 image fitted into 400 × 300 shows as 400 × 200, centred in the source's frame.
  EXPECT_EQ(*startFrame, tk::Rect(100, 100, 400, 200));
  EXPECT_EQ(log, (std::vector<std::string>{"start", "image transition"}));

  const double moveStart = now();
  keptContinuation();
  tk::ImageViewPtr flying = temporaryView();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->frame(), destination->frame());
  EXPECT_EQ(flying->contentMode(), tk::ContentMode::ScaleAspectFill);
  advance(0.59);
  EXPECT_NE(temporaryView(), nullptr);
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  advance(0.01);
  EXPECT_NEAR(now() - moveStart, 0.6, 1e-9);
  EXPECT_EQ(temporaryView(), nullptr);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(log, (std::vector<std::string>{"start", "image transition", "transition", "done"}));
}

TEST_F(ImageTransitionTest, SwitchedOffEveryStepIsImmediate) {
  AU::animateImageTransitions(false);
  bool sawTemporaryView = false;
  std::optional<bool> ended;
  // The destination has no superview: the image flies to a zero rectangle at the host's origin.
  AU::animateImageView(source, destination, host, {},
                       [&](const tk::ImageViewPtr& view, const std::function<void()>& continuation) {
                         sawTemporaryView = view->superview() == host.get();
                         continuation();
                         EXPECT_EQ(view->frame(), tk::Rect());
                       },
                       nullptr, {}, [&](bool f) { ended = f; });
  EXPECT_TRUE(sawTemporaryView);
  MainQueue::drain();
  EXPECT_EQ(ended, std::optional<bool>(true));
  EXPECT_EQ(temporaryView(), nullptr);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(ImageTransitionTest, MissingImagesOrViewsCompleteUnfinished) {
  std::vector<bool> ended;
  AU::animateImage(nullptr, tk::Rect(), tk::ContentMode::ScaleToFill, {}, tk::ContentMode::ScaleToFill, host, {}, {},
                   nullptr, {}, [&](bool f) { ended.push_back(f); });
  AU::animateImageView(source, destination, nullptr, {}, {}, nullptr, {}, [&](bool f) { ended.push_back(f); });
  AU::animateImageView(nullptr, destination, host, {}, {}, nullptr, {}, [&](bool f) { ended.push_back(f); });
  EXPECT_EQ(ended, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
}

}  // namespace AnimationUtilityTests
