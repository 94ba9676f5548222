#include <gtest/gtest.h>

#include "app/shell/NotAvailableViewController.h"
#include "app/shell/SelectionColumnViewController.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

class SelectionColumnTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 164, 700));
    m_column = SelectionColumnViewController::make();
    m_strip = tk::View::make(tk::Rect(0, 0, 164, 44));
    m_column->setEditTypeStrip(m_strip);
    for (EditType type : {EditType::Brush, EditType::Color, EditType::Canvas}) {
      m_sideBars[editTypeIndex(type)] = tk::ViewController::make();
      m_column->setSelectionSideBar(type, m_sideBars[editTypeIndex(type)]);
    }
    m_window->setRootViewController(m_column);
    m_window->layoutIfNeeded();
  }

  tk::WindowPtr m_window;
  std::shared_ptr<SelectionColumnViewController> m_column;
  tk::ViewPtr m_strip;
  tk::ViewControllerPtr m_sideBars[3];
};

TEST_F(SelectionColumnTest, TheListHangsBelowTheStrip) {
  m_column->setCurrentEditType(EditType::Brush);
  m_window->layoutIfNeeded();
  EXPECT_EQ(m_column->currentSideBar(), m_sideBars[0]);
  EXPECT_EQ(m_column->backgroundView()->frame(), tk::Rect(0, 0, 164, 700));
  EXPECT_EQ(m_strip->frame(), tk::Rect(0, 0, 164, 44));
  EXPECT_EQ(m_sideBars[0]->view()->frame(), tk::Rect(0, 44, 164, 656));
  EXPECT_EQ(m_sideBars[0]->view()->superview(), m_column->backgroundView().get());

  // The column follows the window's height.
  m_window->setFrame(tk::Rect(0, 0, 164, 500));
  m_window->layoutIfNeeded();
  EXPECT_EQ(m_sideBars[0]->view()->frame(), tk::Rect(0, 44, 164, 456));
}

TEST_F(SelectionColumnTest, ChoosingAnotherEditTypeReplacesTheList) {
  m_column->setCurrentEditType(EditType::Brush);
  m_column->setCurrentEditType(EditType::Color);
  EXPECT_EQ(m_column->currentSideBar(), m_sideBars[1]);
  EXPECT_EQ(m_sideBars[0]->viewIfLoaded()->superview(), nullptr);
  EXPECT_EQ(m_sideBars[1]->view()->frame(), tk::Rect(0, 44, 164, 656));
  EXPECT_EQ(m_sideBars[1]->parent(), m_column.get());
  EXPECT_EQ(m_sideBars[0]->parent(), nullptr);
}

TEST_F(SelectionColumnTest, AnEditTypeWithoutAListLeavesTheStripAlone) {
  m_column->setCurrentEditType(EditType::Canvas);
  m_column->setCurrentEditType(EditType::Signature);
  EXPECT_EQ(m_column->currentSideBar(), nullptr);
  EXPECT_EQ(m_sideBars[2]->viewIfLoaded()->superview(), nullptr);
  EXPECT_EQ(m_column->selectionSideBar(EditType::None), nullptr);
  EXPECT_EQ(m_column->selectionSideBar(EditType::Signature), nullptr);

  QV::Foundation::CLogCapture log;
  m_column->setSelectionSideBar(EditType::Adjust, tk::ViewController::make());
  EXPECT_EQ(log.Count("no selection side bar for edit type 4"), 1);
}

TEST_F(SelectionColumnTest, TheAdjustTypeSaysItsListComesLaterAndPointsToTheSliders) {
  m_column->setCurrentEditType(EditType::Brush);
  m_column->setCurrentEditType(EditType::Adjust);
  m_window->layoutIfNeeded();
  auto* panel = dynamic_cast<NotAvailableViewController*>(m_column->currentSideBar().get());
  ASSERT_NE(panel, nullptr) << "the Adjust tab is not an empty panel";
  EXPECT_EQ(m_sideBars[0]->viewIfLoaded()->superview(), nullptr);
  EXPECT_EQ(panel->view()->frame(), tk::Rect(0, 44, 164, 656));
  EXPECT_EQ(panel->nameLabel()->text(), "Adjust");
  EXPECT_EQ(panel->messageLabel()->text(), NotAvailableViewController::kNotAvailableText);
  ASSERT_NE(panel->detailLabel(), nullptr);
  EXPECT_NE(panel->detailLabel()->text().find("View > Show Adjustments"), std::string::npos);
  // The lines stay inside the column.
  const tk::Rect detail = panel->detailLabel()->frame();
  EXPECT_GT(detail.size.height, panel->messageLabel()->frame().size.height);
  EXPECT_LE(detail.maxX(), 164.0);
  // Back to a list.
  m_column->setCurrentEditType(EditType::Color);
  EXPECT_EQ(m_column->currentSideBar(), m_sideBars[1]);
  EXPECT_EQ(panel->viewIfLoaded()->superview(), nullptr);
}

TEST_F(SelectionColumnTest, WithoutAStripTheListStartsAtTheTop) {
  m_column->setEditTypeStrip(nullptr);
  m_column->setCurrentEditType(EditType::Brush);
  EXPECT_EQ(m_strip->superview(), nullptr);
  EXPECT_EQ(m_sideBars[0]->view()->frame(), tk::Rect(0, 0, 164, 700));
}

}  // namespace
