#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using QV::Foundation::CLogCapture;
using tk::testing::colorNear;
using tk::testing::kBlue;
using tk::testing::kRed;
using tk::testing::kWhite;
using tk::testing::pixelAt;

constexpr unsigned kDissolve = AnimationOptions::TransitionCrossDissolve | AnimationOptions::CurveLinear;

class ViewTransitionTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 100, 100));
    window->setBackgroundColor(Color::whiteColor());
    card = View::make(Rect(0, 0, 100, 100));
    window->addSubview(card);
  }
  void TearDown() override {
    card.reset();
    window.reset();
    ToolkitTest::TearDown();
  }
  QColor at(double x, double y) { return pixelAt(window->renderToImage(), x, y); }

  WindowPtr window;
  ViewPtr card;
};

TEST_F(ViewTransitionTest, ACrossDissolveMixesTheOldPictureWithTheNewState) {
  card->setBackgroundColor(Color::red());
  std::vector<std::pair<double, bool>> completions;
  View::transition(card.get(), 1.0, kDissolve, [&] { card->setBackgroundColor(Color::blue()); },
                   [&](bool finished) { completions.emplace_back(now(), finished); });
  // The changes happened at once, without animation of their own.
  EXPECT_EQ(card->backgroundColor(), std::optional<Color>(Color::blue()));
  EXPECT_TRUE(colorNear(at(50, 50), kRed));
  advance(0.25);
  EXPECT_TRUE(colorNear(at(50, 50), QColor(191, 0, 64)));
  advance(0.25);
  EXPECT_TRUE(colorNear(at(50, 50), QColor(128, 0, 128)));
  EXPECT_TRUE(completions.empty());
  advance(0.5);
  EXPECT_TRUE(colorNear(at(50, 50), kBlue));
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_DOUBLE_EQ(completions[0].first, 1.0);
  EXPECT_TRUE(completions[0].second);
  EXPECT_FALSE(card->layer().hasAnimations());
}

TEST_F(ViewTransitionTest, NewContentFadesInWhereTheOldPictureWasClear) {
  // A red mark moves from the left half to the right half of a clear view.
  auto mark = View::make(Rect(0, 0, 50, 100));
  mark->setBackgroundColor(Color::red());
  card->addSubview(mark);
  View::transition(card.get(), 0.4, kDissolve, [&] { mark->setFrame(Rect(50, 0, 50, 100)); });
  advance(0.2);
  // Each half shows its mark at half strength over the white window.
  EXPECT_TRUE(colorNear(at(25, 50), QColor(255, 128, 128)));
  EXPECT_TRUE(colorNear(at(75, 50), QColor(255, 128, 128)));
  advance(0.2);
  EXPECT_TRUE(colorNear(at(25, 50), kWhite));
  EXPECT_TRUE(colorNear(at(75, 50), kRed));
}

TEST_F(ViewTransitionTest, FlipsTurnTheOldAwayAndTheNewIn) {
  using O = AnimationOptions;
  const unsigned flips[] = {O::TransitionFlipFromLeft, O::TransitionFlipFromRight, O::TransitionFlipFromTop,
                            O::TransitionFlipFromBottom};
  for (unsigned flip : flips) {
    SCOPED_TRACE(flip >> 20);
    Clock::shared().useManualTime(0.0);
    card->setBackgroundColor(Color::red());
    std::optional<bool> finished;
    View::transition(card.get(), 1.0, flip | O::CurveLinear, [&] { card->setBackgroundColor(Color::blue()); },
                     [&](bool f) { finished = f; });
    const bool vertical = flip == O::TransitionFlipFromTop || flip == O::TransitionFlipFromBottom;
    advance(0.3);  // turned away by 54 degrees: narrower, old colour in the middle, white at the sides
    EXPECT_TRUE(colorNear(at(50, 50), kRed));
    EXPECT_TRUE(colorNear(vertical ? at(50, 2) : at(2, 50), kWhite));
    EXPECT_TRUE(colorNear(vertical ? at(50, 97) : at(97, 50), kWhite));
    EXPECT_TRUE(colorNear(vertical ? at(2, 50) : at(50, 2), kRed));  // the middle line keeps its length
    advance(0.4);  // the new side, 36 degrees from flat
    EXPECT_TRUE(colorNear(at(50, 50), kBlue));
    EXPECT_TRUE(colorNear(vertical ? at(50, 2) : at(2, 50), kWhite));
    advance(0.3);
    EXPECT_TRUE(colorNear(vertical ? at(50, 2) : at(2, 50), kBlue));
    EXPECT_EQ(finished, std::optional<bool>(true));
  }
}

TEST_F(ViewTransitionTest, CurlsWipeWithAShadedEdge) {
  using O = AnimationOptions;
  struct Case {
    unsigned option;
    QColor top, bottom;  // half way: a quarter of the height from either end
  };
  const Case cases[] = {{O::TransitionCurlUp, kRed, kBlue}, {O::TransitionCurlDown, kBlue, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option >> 20);
    Clock::shared().useManualTime(0.0);
    card->setBackgroundColor(Color::red());
    View::transition(card.get(), 1.0, c.option | O::CurveLinear, [&] { card->setBackgroundColor(Color::blue()); });
    advance(0.5);
    EXPECT_TRUE(colorNear(at(50, 25), c.top));
    EXPECT_TRUE(colorNear(at(50, 75), c.bottom));
    // Just below the edge, the shadow darkens what lies there.
    const QColor shaded = at(50, 51);
    const QColor below = c.bottom;
    EXPECT_LT(shaded.red() + shaded.blue(), below.red() + below.blue() - 40);
    advance(0.5);
    EXPECT_TRUE(colorNear(at(50, 25), kBlue));
  }
}

TEST_F(ViewTransitionTest, WithoutDurationOrViewTheChangesRunAndCompleteNextTurn) {
  struct Case {
    const char* name;
    View* view;
    double duration;
    int logged;
  };
  const Case cases[] = {
      {"duration zero", card.get(), 0.0, 0},
      {"no view", nullptr, 0.3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card->setAlpha(1.0);
    CLogCapture log;
    std::optional<bool> finished;
    View::transition(c.view, c.duration, kDissolve, [&] { card->setAlpha(0.5); }, [&](bool f) { finished = f; });
    EXPECT_DOUBLE_EQ(card->alpha(), 0.5);
    EXPECT_FALSE(card->layer().hasAnimations());
    EXPECT_FALSE(finished.has_value());
    MainQueue::runPending();
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_EQ(static_cast<int>(log.Lines().size()), c.logged);
  }
}

TEST_F(ViewTransitionTest, ASecondTransitionCutsTheFirstShortAndStartsFromWhatWasShown) {
  card->setBackgroundColor(Color::red());
  std::vector<std::pair<char, bool>> completions;
  View::transition(card.get(), 1.0, kDissolve, [&] { card->setBackgroundColor(Color::blue()); },
                   [&](bool f) { completions.emplace_back('1', f); });
  advance(0.5);
  View::transition(card.get(), 1.0, kDissolve, [&] { card->setBackgroundColor(Color::red()); },
                   [&](bool f) { completions.emplace_back('2', f); });
  EXPECT_TRUE(completions.empty());
  MainQueue::runPending();
  EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'1', false}}));
  // The second starts from the half-way mix, not from either colour.
  EXPECT_TRUE(colorNear(at(50, 50), QColor(128, 0, 128)));
  advance(0.5);
  EXPECT_TRUE(colorNear(at(50, 50), QColor(191, 0, 64)));
  advance(0.5);
  EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'1', false}, {'2', true}}));
  EXPECT_TRUE(colorNear(at(50, 50), kRed));
}

TEST_F(ViewTransitionTest, AnimatedContentAnimatesTheChangesWithTheTransition) {
  View::transition(card.get(), 1.0, kDissolve | AnimationOptions::AllowAnimatedContent,
                   [&] { card->setCenter(Point(150, 50)); });
  advance(0.5);
  EXPECT_NEAR(card->layer().presentation().position.x, 100, 1e-9);
  // Inside a block, the block waits for the transition.
  std::optional<double> outerDone;
  View::animate(0.1, [&] { View::transition(card.get(), 0.6, kDissolve, [] {}); },
                [&](bool) { outerDone = now(); });
  advance(1.0);
  ASSERT_TRUE(outerDone.has_value());
  EXPECT_NEAR(*outerDone, 1.1, 1e-9);
}

}  // namespace
}  // namespace tk
