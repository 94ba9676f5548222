// The selection side bars' cells drawn with the editing screen's display views: the screens install
// them, an item and a heading show in the cell, and an object of another kind shows nothing.

#include <gtest/gtest.h>

#include <numbers>

#include "app/editing/EditingSelectionCellDisplay.h"
#include "app/editing/EditingShellScreens.h"
#include "app/shell/MacSelectionCollectionViewCell.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/AffineTransform.h"

using QV::Foundation::CLogCapture;

namespace {

class EditingSelectionCellDisplayTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    SelectionCellDisplay::setFactory({});
    tk::testing::ToolkitTest::TearDown();
  }

  static PigmoraSelectionDisplayView& displayOf(const MacSelectionCollectionViewCell& cell) {
    auto* display = dynamic_cast<EditingSelectionCellDisplay*>(cell.displayView());
    EXPECT_NE(display, nullptr);
    return display->displayView();
  }
};

TEST_F(EditingSelectionCellDisplayTest, TheScreensInstallTheDisplayAndTheCellShowsItsItem) {
  SelectionCellDisplay::setFactory({});
  EditingShellScreens screens;
  MacSelectionCollectionViewCell cell(tk::Rect(0, 0, 164, 140));
  PigmoraSelectionDisplayView& display = displayOf(cell);
  EXPECT_EQ(display.view()->superview(), &cell);
  EXPECT_EQ(cell.defaultDisplayViewBounds().size, display.view()->bounds().size);

  auto item = PigmoraSelectionView::selectionViewWithImage({}, "Oil", false);
  cell.setObject(item);
  cell.refresh();
  EXPECT_EQ(display.selection(), item);
  EXPECT_EQ(display.label()->text(), "Oil");
  EXPECT_EQ(display.view()->center(), tk::Point(82, 70));

  cell.refreshWithTintColor(tk::Color::rgb(0.9, 0.2, 0.1));
  ASSERT_TRUE(display.tintColor().has_value());
  EXPECT_EQ(*display.tintColor(), tk::Color::rgb(0.9, 0.2, 0.1));

  cell.prepareForReuse();
  EXPECT_EQ(display.selection(), nullptr);
  EXPECT_EQ(item->displayView(), nullptr);
}

TEST_F(EditingSelectionCellDisplayTest, AHeadingLiesAcrossTheCell) {
  EditingSelectionCellDisplay::install();
  MacSelectionCollectionViewCell cell(tk::Rect(0, 0, 164, 140));
  PigmoraSelectionDisplayView& display = displayOf(cell);
  cell.setObject(PigmoraSelectionView::selectionViewWithImage({}, "~Favorites", false));
  cell.refresh();
  ASSERT_NE(display.separatorView(), nullptr);
  ASSERT_NE(display.separatorLabel(), nullptr);
  EXPECT_EQ(display.view()->bounds(),
            cell.defaultDisplayViewBounds().insetBy(0.0, MacSelectionCollectionViewCell::kSeparatorInset));
  EXPECT_EQ(display.separatorView()->transform(), tk::AffineTransform::makeRotation(std::numbers::pi / 2.0));
  EXPECT_TRUE(display.separatorLabel()->transform().isIdentity());
  EXPECT_EQ(display.separatorLabel()->center(), display.view()->bounds().center());
  EXPECT_EQ(display.view()->center(), tk::Point(82, 70));
}

TEST_F(EditingSelectionCellDisplayTest, AnObjectOfAnotherKindShowsNothing) {
  EditingSelectionCellDisplay::install();
  MacSelectionCollectionViewCell cell(tk::Rect(0, 0, 164, 140));
  PigmoraSelectionDisplayView& display = displayOf(cell);
  cell.setObject(PigmoraSelectionView::selectionViewWithImage({}, "Oil", false));
  cell.refresh();
  CLogCapture log;
  cell.setObject(std::make_shared<tk::Object>());
  cell.refresh();
  EXPECT_EQ(log.Count("the object is not a selection item"), 1);
  EXPECT_EQ(display.selection(), nullptr);
  EXPECT_EQ(display.view()->bounds(), cell.defaultDisplayViewBounds());
}

}  // namespace
