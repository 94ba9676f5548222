// The horizontal item picker: item widths, the strip's layout, selecting by tap and by snapping, and the
// darkness overlay, on the toolkit's manual clock.

#include <gtest/gtest.h>

#include "app/controls/PickerViewController.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"

namespace picker_view_controller_testing {
namespace {

class PickerViewControllerTest : public tk::testing::ToolkitTest {
protected:
  // A picker 320 wide with items 120 wide (short texts), the strip's offsets settled.
  PickerViewControllerPtr pickerOfFive() {
    PickerViewControllerPtr picker = PickerViewController::make();
    picker->view()->setFrame(tk::Rect(0, 0, 320, 44));
    picker->setItems({"A", "B", "C", "D", "E"});
    picker->setSelectedBlock([this](const std::string& item) { reported.push_back(item); });
    return picker;
  }
  static tk::Button* button(const PickerViewControllerPtr& picker, const std::string& item) {
    return picker->itemToButton().at(item).get();
  }

  std::vector<std::string> reported;
};

TEST_F(PickerViewControllerTest, TheItemWidthIsTheLastTextWiderThanTheRunningWidthPlusForty) {
  const struct {
    std::vector<double> widths;
    bool autoWidth;
    double expected;
  } rows[] = {{{100, 110}, true, 120}, {{130, 150}, true, 170}, {{150, 130}, true, 190},
              {{130, 180}, true, 220}, {{300}, false, 120}, {{}, true, 120}};
  for (const auto& row : rows)
    EXPECT_DOUBLE_EQ(PickerViewController::itemWidthFor(row.widths, 120, row.autoWidth), row.expected)
        << row.widths.size() << " " << row.autoWidth;
}

TEST_F(PickerViewControllerTest, TheStripLeavesHalfAFreeWidthBeforeTheFirstAndAfterTheLastItem) {
  PickerViewControllerPtr picker = pickerOfFive();
  EXPECT_DOUBLE_EQ(picker->actualItemWidth(), 120);
  EXPECT_EQ(button(picker, "A")->frame(), tk::Rect(100, 0, 120, 44));
  EXPECT_EQ(button(picker, "E")->frame(), tk::Rect(580, 0, 120, 44));
  EXPECT_EQ(picker->scrollView()->contentSize(), tk::Size(800, 44));
  EXPECT_EQ(picker->scrollView()->subviews().size(), 5u);
  EXPECT_EQ(picker->selectedButton(), nullptr);
  // Setting the items again leaves one strip and no selection.
  picker->setSelectedItem("B");
  picker->setItems({"X", "Y"});
  EXPECT_EQ(picker->scrollView()->subviews().size(), 2u);
  EXPECT_EQ(picker->selectedButton(), nullptr);
}

TEST_F(PickerViewControllerTest, ATapSelectsCentresAndReportsTheItemButSettingItDoesNotReport) {
  PickerViewControllerPtr picker = pickerOfFive();
  picker->setSelectedItem("C");
  advance(PickerViewController::kCenteringDuration);
  EXPECT_EQ(picker->selectedItem(), "C");
  EXPECT_DOUBLE_EQ(picker->scrollView()->contentOffset().x, 240);
  EXPECT_TRUE(reported.empty());
  EXPECT_FALSE(button(picker, "C")->isUserInteractionEnabled()) << "the selected item takes no touches";
  // Not an item: nothing changes.
  picker->setSelectedItem("Z");
  EXPECT_EQ(picker->selectedItem(), "C");

  button(picker, "E")->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  advance(PickerViewController::kCenteringDuration);
  EXPECT_EQ(picker->selectedItem(), "E");
  EXPECT_DOUBLE_EQ(picker->scrollView()->contentOffset().x, 480);
  EXPECT_EQ(reported, std::vector<std::string>{"E"});
  EXPECT_TRUE(button(picker, "C")->isUserInteractionEnabled());
  EXPECT_EQ(button(picker, "C")->backgroundColor(), tk::Color::clear());
  // The same item again: nothing.
  picker->setSelected(button(picker, "E"), true);
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(PickerViewControllerTest, ScrollingStopsOnTheNearestItemTheEarlierOnATie) {
  PickerViewControllerPtr picker = pickerOfFive();
  const struct {
    double offset;
    const char* item;
  } rows[] = {{0, "A"}, {59, "A"}, {60, "A"}, {61, "B"}, {900, "E"}, {250, "C"}, {470, "E"}};
  for (const auto& row : rows) {
    picker->scrollView()->setContentOffset(tk::Point(row.offset, 0));
    picker->snapToNearestItem(*picker->scrollView());
    advance(PickerViewController::kCenteringDuration);
    EXPECT_EQ(picker->selectedItem(), row.item) << row.offset;
  }
  EXPECT_EQ(picker->scrollView()->contentOffset().x, 480) << "settled on the last item";
  // A drag that ends gliding waits for the glide.
  reported.clear();
  picker->scrollView()->setContentOffset(tk::Point(120, 0));
  picker->scrollViewDidEndDragging(*picker->scrollView(), true);
  EXPECT_TRUE(reported.empty());
  picker->scrollViewDidEndDecelerating(*picker->scrollView());
  EXPECT_EQ(reported, std::vector<std::string>{"B"});
  // No items: nothing to snap to.
  picker->setItems({});
  picker->snapToNearestItem(*picker->scrollView());
  EXPECT_EQ(picker->selectedButton(), nullptr);
  EXPECT_EQ(PickerViewController::nearestItem(10, {}), -1);
}

TEST_F(PickerViewControllerTest, TheDarknessOverlayIsReplacedNotStacked) {
  PickerViewControllerPtr picker = pickerOfFive();
  picker->setPickerDarkness(0.3);
  picker->setPickerDarkness(0.6);
  int overlays = 0;
  for (const tk::ViewPtr& subview : picker->view()->subviews())
    if (subview->tag() == PickerViewController::kDarknessTag) {
      ++overlays;
      EXPECT_DOUBLE_EQ(subview->alpha(), 0.6);
      EXPECT_FALSE(subview->isUserInteractionEnabled());
    }
  EXPECT_EQ(overlays, 1);
  EXPECT_EQ(picker->view()->subviews().back(), picker->scrollView()) << "below the strip";
  // The selected item's background is the picker's colour, opaque.
  picker->setSelectedItem("B");
  picker->setPickerColor(tk::Color::rgb(0.2, 0.4, 0.6, 0.5));
  EXPECT_EQ(button(picker, "B")->backgroundColor(), tk::Color::rgb(0.2, 0.4, 0.6, 1.0));
}

}  // namespace
}  // namespace picker_view_controller_testing
