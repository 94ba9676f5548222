#include <memory>
#include <vector>

#include "platform/toolkit/controllers/SplitViewController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class SplitViewControllerTest : public tk::testing::ToolkitTest {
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
  WindowPtr window;
};

TEST_F(SplitViewControllerTest, LoadingTheViewShowsTheBorderAndHidesThePrimary) {
  auto split = SplitViewController::make();
  EXPECT_FALSE(split->showBorder());
  EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::Automatic);
  EXPECT_EQ(split->splitViewBorder(), nullptr);
  auto primary = ViewController::make();
  auto secondary = ViewController::make();
  split->setMaximumPrimaryColumnWidth(300);
  split->setViewControllers({primary, secondary});
  EXPECT_FALSE(primary->isViewLoaded()) << "placed once the view loads";
  window->setRootViewController(split);
  window->layoutIfNeeded();
  EXPECT_TRUE(split->showBorder());
  EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::SecondaryOnly);
  ASSERT_NE(split->splitViewBorder(), nullptr);
  ASSERT_EQ(split->view()->subviews().size(), 3u);
  EXPECT_EQ(split->view()->subviews()[0], primary->view());
  EXPECT_EQ(split->view()->subviews()[1], secondary->view());
  EXPECT_EQ(split->view()->subviews()[2].get(), split->splitViewBorder()) << "the border on top";
  EXPECT_EQ(primary->view()->frame(), Rect(-300, 0, 300, 800));
}

TEST_F(SplitViewControllerTest, ChoicesMadeBeforeTheViewLoadsAreKept) {
  auto split = SplitViewController::make();
  split->setMaximumPrimaryColumnWidth(300);
  split->setShowBorder(false);
  split->setPreferredDisplayMode(SplitViewDisplayMode::OneBesideSecondary);
  auto primary = ViewController::make();
  auto secondary = ViewController::make();
  split->setViewControllers({primary, secondary});
  window->setRootViewController(split);
  window->layoutIfNeeded();
  EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::OneBesideSecondary);
  EXPECT_FALSE(split->showBorder());
  // Without the border the columns meet and the border is zero wide.
  EXPECT_EQ(primary->view()->frame(), Rect(0, 0, 300, 800));
  EXPECT_EQ(secondary->view()->frame(), Rect(300, 0, 700, 800));
  EXPECT_EQ(split->splitViewBorder()->frame(), Rect(300, 0, 0, 800));
}

TEST_F(SplitViewControllerTest, OtherModesLeaveTheColumnsWhereTheyAre) {
  auto split = SplitViewController::make();
  split->setMaximumPrimaryColumnWidth(300);
  auto primary = ViewController::make();
  auto secondary = ViewController::make();
  split->setViewControllers({primary, secondary});
  window->setRootViewController(split);
  split->setPreferredDisplayMode(SplitViewDisplayMode::OneBesideSecondary);
  primary->view()->setFrame(Rect(5, 6, 70, 80));
  split->setPreferredDisplayMode(SplitViewDisplayMode::OneOverSecondary);
  EXPECT_EQ(primary->view()->frame(), Rect(5, 6, 70, 80));
  EXPECT_EQ(secondary->view()->frame(), Rect(301, 0, 699, 800));
  EXPECT_EQ(split->splitViewBorder()->frame(), Rect(75, 0, 1, 800)) << "the border follows the primary";
  EXPECT_EQ(split->splitViewBorder()->alpha(), 1.0);
}

TEST_F(SplitViewControllerTest, NewControllersTakeTheirPlacesAndTheOldViewsLeave) {
  auto split = SplitViewController::make();
  split->setMaximumPrimaryColumnWidth(300);
  auto primary = ViewController::make();
  auto secondary = ViewController::make();
  split->setViewControllers({primary, secondary});
  window->setRootViewController(split);
  split->setPreferredDisplayMode(SplitViewDisplayMode::OneBesideSecondary);
  auto replacement = ViewController::make();
  split->setViewControllers({primary, replacement});
  ASSERT_EQ(split->view()->subviews().size(), 3u);
  EXPECT_EQ(split->view()->subviews()[0], primary->view());
  EXPECT_EQ(split->view()->subviews()[1], replacement->view());
  EXPECT_EQ(secondary->view()->superview(), nullptr);
  EXPECT_EQ(replacement->view()->frame(), Rect(301, 0, 699, 800));
  EXPECT_EQ(replacement->parent(), nullptr) << "only views are placed, not children";
}

}  // namespace
}  // namespace tk
