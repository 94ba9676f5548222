#include <gtest/gtest.h>

#include <memory>

#include "app/shell/EditingColumnViewController.h"
#include "app/shell/StandInEditingScreen.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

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

TEST_F(EditingColumnTest, AColumnClosedWhileTheLoadPhotoViewFadesIsFreedWhole) {
  m_column->hideLoadPhotoView(true);
  advance(EditingColumnViewController::kFadeDuration / 2);
  const std::weak_ptr<tk::View> loadPhotoView = m_column->loadPhotoView();
  const std::weak_ptr<tk::Button> button = m_column->loadPhotoButton();
  const std::weak_ptr<EditingColumnViewController> column = m_column;
  const std::weak_ptr<tk::Window> window = m_window;

  m_column.reset();
  m_window.reset();
  EXPECT_TRUE(window.expired());
  EXPECT_TRUE(column.expired());
  EXPECT_TRUE(loadPhotoView.expired());
  EXPECT_TRUE(button.expired());
  // The fade's end finds nothing left to hide.
  advance(EditingColumnViewController::kFadeDuration);
  tk::MainQueue::drain();
}

}  // namespace
