#include <gtest/gtest.h>

#include <memory>

#include "app/shell/EditingColumnViewController.h"
#include "app/shell/StandInEditingScreen.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace editing_column_testing {
namespace {

class EditingColumnTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 400));
    m_column = EditingColumnViewController::make(std::make_shared<StandInEditingScreen>());
    m_window->setRootViewController(m_column);
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
  }

  tk::WindowPtr m_window;
  std::shared_ptr<EditingColumnViewController> m_column;
};

TEST_F(EditingColumnTest, TheLoadPhotoViewTakesNoTouchesWhileItFadesAndIsHiddenAfter) {
  ASSERT_TRUE(m_column->isLoadPhotoViewShowing());
  m_column->hideLoadPhotoView(true);
  EXPECT_FALSE(m_column->loadPhotoView()->isUserInteractionEnabled());
  EXPECT_TRUE(m_column->isLoadPhotoViewShowing()) << "it shows while it fades";
  advance(EditingColumnViewController::kFadeDuration);
  tk::MainQueue::drain();
  EXPECT_FALSE(m_column->isLoadPhotoViewShowing());
}

TEST_F(EditingColumnTest, TheImportPromptCoversTheColumnAndAClickOnItsPanelOpensAPhotoOnlyWhileItShows) {
  int opened = 0;
  m_column->setOpenPhotoHandler([&opened] { ++opened; });
  EXPECT_EQ(m_column->loadPhotoView()->frame(), m_column->view()->bounds());
  const tk::View& panel = *m_column->loadPhotoViewController()->importMediaBackgroundView();
  const tk::Point middle = panel.convertPoint(tk::Point(panel.bounds().width() / 2.0, panel.bounds().height() / 2.0), nullptr);
  EXPECT_EQ(middle, tk::Point(300.0, 200.0)) << "the panel stands in the middle of the column";
  const auto click = [this](const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  };
  click(middle);
  EXPECT_EQ(opened, 1);
  click(tk::Point(10.0, 10.0));
  EXPECT_EQ(opened, 1) << "beside the panel";

  m_column->hideLoadPhotoView(false);
  click(middle);
  EXPECT_EQ(opened, 1) << "a picture is loaded";
  m_column->showLoadPhotoView();
  click(middle);
  EXPECT_EQ(opened, 2) << "shown again after the project closed";
}

TEST_F(EditingColumnTest, AColumnClosedWhileTheLoadPhotoViewFadesIsFreedWhole) {
  m_column->hideLoadPhotoView(true);
  advance(EditingColumnViewController::kFadeDuration / 2);
  const std::weak_ptr<tk::View> loadPhotoView = m_column->loadPhotoView();
  const std::weak_ptr<MacLoadPhotoViewController> prompt = m_column->loadPhotoViewController();
  const std::weak_ptr<tk::View> panel = m_column->loadPhotoViewController()->importMediaBackgroundView();
  const std::weak_ptr<EditingColumnViewController> column = m_column;
  const std::weak_ptr<tk::Window> window = m_window;

  m_column.reset();
  m_window.reset();
  EXPECT_TRUE(window.expired());
  EXPECT_TRUE(column.expired());
  EXPECT_TRUE(loadPhotoView.expired());
  EXPECT_TRUE(prompt.expired());
  EXPECT_TRUE(panel.expired());
  // The fade's end finds nothing left to hide.
  advance(EditingColumnViewController::kFadeDuration);
  tk::MainQueue::drain();
}

}  // namespace
}  // namespace editing_column_testing
