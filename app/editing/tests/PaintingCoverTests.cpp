#include <gtest/gtest.h>

#include "app/editing/PigmoraViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/TransitionFactory.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/Label.h"

namespace editing_testing {
namespace {

class PaintingCoverTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    MakeWindow(800, 600);
    m_window->setRootViewController(std::make_shared<tk::ViewController>());
    m_window->layoutIfNeeded();
  }
  tk::View* root() { return m_window->rootViewController()->view().get(); }
};

TEST_F(PaintingCoverTest, TheCoverIsUpBeforeTheBlockRunsAndHoldsInteractionUntilItHasGone) {
  int runs = 0;
  bool ignoringWhenRun = false;
  PigmoraViewController::beginEditViewControllerTransition([&] {
    ++runs;
    ignoringWhenRun = tk::Application::shared().isIgnoringInteractionEvents();
  });
  const tk::ViewPtr cover = TransitionFactory::lastTransition();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->superview(), root());
  EXPECT_FALSE(cover->isOpaque());
  tk::Label* caption = TransitionFactory::captionLabel(cover.get());
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Painting...");
  // The activity view is the caption box's first subview and already animates.
  auto* activity = dynamic_cast<PigmoraHorizontalActivityView*>(cover->subviews().front()->subviews().front().get());
  ASSERT_NE(activity, nullptr);
  EXPECT_TRUE(activity->isAnimating());
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());

  EXPECT_EQ(runs, 0) << "the block waits for the fade-in";
  advance(0.1);
  EXPECT_EQ(runs, 0);
  advance(0.1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ignoringWhenRun);

  PigmoraViewController::finishEditViewControllerTransition();
  advance(0.1);
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents()) << "still fading out";
  EXPECT_EQ(cover->superview(), root());
  advance(0.1);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(cover->superview(), nullptr);
  EXPECT_EQ(TransitionFactory::lastTransition(), nullptr);
  EXPECT_EQ(runs, 1);
}

TEST_F(PaintingCoverTest, AnEmptyBlockStillCoversAndStopsInteraction) {
  PigmoraViewController::beginEditViewControllerTransition({});
  advance(0.2);
  ASSERT_NE(TransitionFactory::lastTransition(), nullptr);
  EXPECT_EQ(TransitionFactory::lastTransition()->superview(), root());
  EXPECT_DOUBLE_EQ(TransitionFactory::lastTransition()->alpha(), 1.0);
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  PigmoraViewController::finishEditViewControllerTransition();
  advance(0.2);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(PaintingCoverTest, TheCoverDimsTheWindowToFourTenthsOfItsBrightness) {
  PigmoraViewController::beginEditViewControllerTransition({});
  advance(0.2);
  const QImage image = m_window->renderToImage();
  // Black at 0.6 over the white window, away from the caption box in the middle.
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, 20, 20), QColor(102, 102, 102), 2));
  PigmoraViewController::finishEditViewControllerTransition();
  advance(0.2);
}

}  // namespace
}  // namespace editing_testing
