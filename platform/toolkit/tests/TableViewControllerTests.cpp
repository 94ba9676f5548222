#include <gtest/gtest.h>

#include "platform/toolkit/controllers/TableViewController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class TableViewControllerTest : public testing::ToolkitTest {};

class Rows : public TableViewController {
public:
  void viewDidLoad() override { tableView().registerCellClass<TableViewCell>("row"); }
  int numberOfRowsInSection(TableView&, int) override { return 3; }
  TableViewCellPtr cellForRow(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("row", path);
    cell->textLabel().setText("Row " + std::to_string(path.row()));
    return cell;
  }
};

TEST_F(TableViewControllerTest, TheViewIsATableThatAsksTheControllerUntilSomeoneElseIsSet) {
  auto plain = TableViewController::make(TableViewStyle::Grouped);
  EXPECT_FALSE(plain->isViewLoaded());
  TableView& table = plain->tableView();
  EXPECT_TRUE(plain->isViewLoaded());
  EXPECT_EQ(&table, plain->view().get());
  EXPECT_EQ(table.style(), TableViewStyle::Grouped);
  EXPECT_EQ(table.dataSource(), plain.get());
  EXPECT_EQ(table.delegate(), plain.get());
  EXPECT_EQ(table.numberOfRowsInSection(0), 0);

  auto window = Window::make(Rect(0, 0, 200, 300));
  auto rows = std::make_shared<Rows>();
  window->setRootViewController(rows);
  window->layoutIfNeeded();
  EXPECT_EQ(rows->tableView().numberOfRowsInSection(0), 3);
  ASSERT_TRUE(rows->tableView().cellForRow(IndexPath::forRow(2, 0)));
  EXPECT_EQ(rows->tableView().cellForRow(IndexPath::forRow(2, 0))->textLabel().text(), "Row 2");
}

TEST_F(TableViewControllerTest, TheDisplayedAccessoryIsTheScreensOwnElseTheDrawnOne) {
  TableViewCell cell(Rect(0, 0, 200, 44));
  EXPECT_EQ(cell.displayedAccessoryView(), nullptr);
  cell.setAccessoryType(TableViewCellAccessoryType::Checkmark);
  View* drawn = cell.displayedAccessoryView();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->superview(), &cell);
  auto own = View::make(Rect(0, 0, 10, 10));
  cell.setAccessoryView(own);
  EXPECT_EQ(cell.displayedAccessoryView(), own.get());
  cell.setAccessoryView(nullptr);
  cell.setAccessoryType(TableViewCellAccessoryType::None);
  EXPECT_EQ(cell.displayedAccessoryView(), nullptr);
}

}  // namespace
}  // namespace tk
