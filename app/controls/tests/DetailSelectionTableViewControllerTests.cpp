#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <vector>

#include "app/controls/DetailSelectionTableViewCell.h"
#include "app/controls/DetailSelectionTableViewController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

// A dark bar across the middle of a clear picture, drawn as a template (tinted by the row).
tk::ImagePtr bar(int length) {
  QImage pixels(120, 40, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  for (int y = 14; y < 26; ++y)
    for (int x = 0; x < length; ++x) pixels.setPixelColor(x, y, QColor(0, 0, 0));
  return tk::Image::make(pixels)->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate);
}

class DetailSelectionTableViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 200, 220));
    m_window->setBackgroundColor(tk::Color::white(1.0));
    m_window->makeKeyAndVisible();
    m_list = DetailSelectionTableViewController::make();
    m_list->setDetailImages({bar(30), bar(60), bar(90), bar(120)});
  }
  void TearDown() override {
    m_window.reset();
    m_list.reset();
    ToolkitTest::TearDown();
  }
  void show() {
    m_window->setRootViewController(m_list);
    m_window->layoutIfNeeded();
  }
  void clickRow(int row) {
    tk::TableView& table = m_list->tableView();
    const tk::Point point = table.convertRect(table.rectForRow(tk::IndexPath::forRow(row, 0)), nullptr).center();
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  tk::TableViewCell* cell(int row) { return m_list->tableView().cellForRow(tk::IndexPath::forRow(row, 0)); }

  tk::WindowPtr m_window;
  DetailSelectionTableViewControllerPtr m_list;
};

TEST_F(DetailSelectionTableViewControllerTest, OneDetailRowPerPicture) {
  show();
  EXPECT_EQ(m_list->tableView().numberOfRowsInSection(0), 4);
  auto* row = dynamic_cast<DetailSelectionTableViewCell*>(cell(2));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->detailImageView()->image(), m_list->detailImages()[2]);
  m_list->setDetailImages({bar(10)});
  m_window->layoutIfNeeded();
  EXPECT_EQ(m_list->tableView().numberOfRowsInSection(0), 1);
}

TEST_F(DetailSelectionTableViewControllerTest, TheRowChosenInCodeShowsSelectedWithoutTellingTheBlock) {
  int told = 0;
  m_list->setSelectBlock([&](unsigned) { ++told; });
  m_list->setSelectedIndexPathRow(2);
  show();
  ASSERT_TRUE(cell(2));
  EXPECT_TRUE(cell(2)->isSelected());
  EXPECT_FALSE(cell(0)->isSelected());
  ASSERT_TRUE(m_list->tableView().indexPathForSelectedRow());
  EXPECT_EQ(m_list->tableView().indexPathForSelectedRow()->row(), 2);
  EXPECT_EQ(told, 0);
}

TEST_F(DetailSelectionTableViewControllerTest, EveryChoiceIsToldOnceEvenOfTheChosenRow) {
  std::vector<unsigned> told;
  m_list->setSelectBlock([&](unsigned row) { told.push_back(row); });
  show();
  clickRow(3);
  EXPECT_EQ(m_list->selectedIndexPathRow(), 3u);
  clickRow(3);
  clickRow(1);
  EXPECT_EQ(told, (std::vector<unsigned>{3, 3, 1}));
  EXPECT_TRUE(cell(1)->isSelected());
  EXPECT_FALSE(cell(3)->isSelected());
}

TEST_F(DetailSelectionTableViewControllerTest, WithoutABlockAChoiceOnlyMovesTheSelection) {
  show();
  clickRow(2);
  EXPECT_EQ(m_list->selectedIndexPathRow(), 2u);
  EXPECT_TRUE(cell(2)->isSelected());
}

TEST_F(DetailSelectionTableViewControllerTest, DrawsThePicturesInTheLabelColourAndWashesTheChosenRow) {
  m_list->setSelectedIndexPathRow(1);
  show();
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES"))
    image.save(QString(folder) + "/DetailSelectionTableViewController.png");
  // Row 3's bar fills the row's width (aspect fit of 120 × 40 into 200 × 44 is 132 wide, centred).
  const tk::Rect row3 = m_list->tableView().convertRect(m_list->tableView().rectForRow(tk::IndexPath::forRow(3, 0)), nullptr);
  EXPECT_TRUE(colorNear(pixelAt(image, 100, row3.midY()), QColor(0, 0, 0), 20));
  // Row 0's bar is a quarter as long: the right of the row is clear.
  const tk::Rect row0 = m_list->tableView().convertRect(m_list->tableView().rectForRow(tk::IndexPath::forRow(0, 0)), nullptr);
  EXPECT_TRUE(colorNear(pixelAt(image, 150, row0.midY()), QColor(255, 255, 255), 3));
  // The chosen row lies under a faint wash of the label colour.
  const tk::Rect row1 = m_list->tableView().convertRect(m_list->tableView().rectForRow(tk::IndexPath::forRow(1, 0)), nullptr);
  EXPECT_TRUE(colorNear(pixelAt(image, 180, row1.midY()), QColor(230, 230, 230), 8));
}

}  // namespace
