#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/TableView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// A one-section list of names that deletes rows as a table's editing asks, and a delegate that writes
// down what it hears; it shows its chosen row selected when that row comes into view, without scrolling.
class NameList : public TableViewDataSource, public TableViewDelegate {
public:
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
  TableViewCellPtr cellForRow(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("row", path);
    cell->textLabel().setText(names[path.row()]);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return title; }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& path) override {
    log.push_back("commit " + std::to_string(static_cast<int>(style)) + " " + std::to_string(path.row()));
    if (style != TableViewCellEditingStyle::Delete) return;
    names.erase(names.begin() + path.row());
    table.deleteRows({path}, TableViewRowAnimation::Fade);
  }
  std::optional<double> heightForRow(TableView&, const IndexPath& path) override {
    return path.row() == 0 ? std::optional<double>(60.0) : std::nullopt;
  }
  void willDisplayCell(TableView& table, TableViewCell& cell, const IndexPath& path) override {
    if (path.row() != chosen) return;
    cell.setSelected(true);
    table.selectRow(path, false, TableViewScrollPosition::None);
  }
  void didSelectRow(TableView&, const IndexPath& path) override {
    chosen = path.row();
    log.push_back("didSelect " + std::to_string(path.row()));
  }
  void didDeselectRow(TableView&, const IndexPath& path) override {
    log.push_back("didDeselect " + std::to_string(path.row()));
  }

  std::vector<std::string> names;
  std::optional<std::string> title;
  int chosen = -1;
  Log log;
};

class TableViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    table = TableView::make(Rect(0, 0, 320, 200));
    table->registerCellClass<TableViewCell>("row");
    window->addSubview(table);
    for (int i = 0; i < 20; ++i) list.names.push_back("Row " + std::to_string(i));
  }
  void TearDown() override {
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    ToolkitTest::TearDown();
  }
  void show() {
    table->setDataSource(&list);
    table->setDelegate(&list);
    table->layoutIfNeeded();
  }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> texts;
    for (const IndexPath& p : table->indexPathsForVisibleRows()) texts.push_back(table->cellForRow(p)->textLabel().text());
    return texts;
  }

  WindowPtr window;
  TableViewPtr table;
  NameList list;
};

TEST_F(TableViewTest, RowsStackAtTheirHeightsUnderTitledHeaders) {
  list.title = "Saved";
  show();
  EXPECT_EQ(table->rectForRow({0, 0}), Rect(0, 28, 320, 60));
  EXPECT_EQ(table->rectForRow({0, 1}), Rect(0, 88, 320, 44));
  EXPECT_EQ(table->contentSize(), Size(320, 28 + 60 + 19 * 44));
  EXPECT_TRUE(table->rectForRow({0, 20}).isNull());
  CollectionReusableView* header = table->supplementaryView(CollectionElementKind::SectionHeader, IndexPath(0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame(), Rect(0, 0, 320, 28));
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Row 0", "Row 1", "Row 2", "Row 3"}));
  EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 100)), IndexPath(0, 1));
  EXPECT_TRUE(table->cellForRow({0, 0})->showsSeparator());
}

TEST_F(TableViewTest, ATapSelectsARowAndTheChosenRowShowsSelectedWhenItComesIntoView) {
  list.chosen = 12;
  show();
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  table->scrollToRow({0, 12}, TableViewScrollPosition::Top, false);
  EXPECT_EQ(table->contentOffset(), Point(0, 60 + 11 * 44));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 12)) << "selected by willDisplayCell, without scrolling";
  EXPECT_TRUE(table->cellForRow({0, 12})->isSelected());
  EXPECT_TRUE(list.log.empty());
  // A tap on the next row moves the selection, through the delegate.
  window->sendTouch(TouchPhase::Began, Point(30, 70));
  EXPECT_TRUE(table->cellForRow({0, 13})->isHighlighted());
  EXPECT_FALSE(table->cellForRow({0, 13})->selectedBackgroundView()->isHidden());
  window->sendTouch(TouchPhase::Ended, Point(30, 70));
  EXPECT_EQ(list.log, (Log{"didDeselect 12", "didSelect 13"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 13));
  // By code, scrolled to the top.
  table->selectRow(IndexPath(0, 3), false, TableViewScrollPosition::Top);
  EXPECT_EQ(table->contentOffset(), Point(0, 60 + 2 * 44));
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
  EXPECT_EQ(list.log.size(), 2u);
}

TEST_F(TableViewTest, DeletingARowFadesItOutAndTheRowsBelowCloseUp) {
  show();
  TableViewCell* deleted = table->cellForRow({0, 1});
  TableViewCell* below = table->cellForRow({0, 2});
  list.commitEditingStyle(*table, TableViewCellEditingStyle::Delete, IndexPath(0, 1));
  EXPECT_EQ(shownTexts()[1], "Row 2");
  EXPECT_EQ(table->cellForRow({0, 1}), below);
  EXPECT_EQ(below->frame(), Rect(0, 60, 320, 44));
  EXPECT_EQ(deleted->alpha(), 0.0);
  EXPECT_EQ(deleted->layer().presentation().opacity, 1.0);
  advance(CollectionView::kUpdateAnimationDuration / 2);
  EXPECT_GT(deleted->layer().presentation().opacity, 0.0);
  EXPECT_LT(deleted->layer().presentation().opacity, 1.0);
  advance(CollectionView::kUpdateAnimationDuration);
  EXPECT_EQ(deleted->superview(), nullptr);
  EXPECT_EQ(table->numberOfRowsInSection(0), 19);
  // Deleting the last row leaves an empty list.
  list.names = {"Only"};
  table->reloadData();
  table->layoutIfNeeded();
  list.commitEditingStyle(*table, TableViewCellEditingStyle::Delete, IndexPath(0, 0));
  advance(1.0);
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(table->indexPathsForVisibleRows().empty());
}

TEST_F(TableViewTest, EditingShowsDeleteControlsThatCommitTheDeletion) {
  show();
  table->setEditing(true, false);
  TableViewCell* cell = table->cellForRow({0, 2});
  ASSERT_TRUE(cell->isEditing());
  EXPECT_EQ(cell->contentView().frame().origin.x, TableViewCell::kEditingControlWidth);
  // While editing a tap on the row selects nothing; the control deletes it.
  const Point control = cell->convertPoint(Point(TableViewCell::kEditingControlWidth / 2 + 4, 22), nullptr);
  window->sendTouch(TouchPhase::Began, control);
  window->sendTouch(TouchPhase::Ended, control);
  EXPECT_EQ(list.log, (Log{"commit 1 2"}));
  EXPECT_EQ(list.names[2], "Row 3");
  window->sendTouch(TouchPhase::Began, Point(200, 30));
  window->sendTouch(TouchPhase::Ended, Point(200, 30));
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  table->setEditing(false, false);
  EXPECT_FALSE(table->cellForRow({0, 0})->isEditing());
}

TEST_F(TableViewTest, CellsShowTheirStandardContent) {
  auto cell = TableViewCell::make(TableViewCellStyle::Subtitle, "made by hand");
  EXPECT_EQ(cell->reuseIdentifier(), "made by hand");
  cell->textLabel().setText("Title");
  ASSERT_NE(cell->detailTextLabel(), nullptr);
  cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
  cell->layoutIfNeeded();
  EXPECT_LT(cell->contentView().frame().width(), 320.0) << "room for the check mark";
  EXPECT_EQ(TableViewCell::make()->detailTextLabel(), nullptr);
  // A selection style of none shows no selected background.
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setSelected(true);
  EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
}

}  // namespace
}  // namespace tk
