#include <gtest/gtest.h>

#include <vector>

#include "app/editing/MacSideBarCollectionViewCells.h"
#include "app/editing/tests/EditingTest.h"

namespace {

using editing_testing::EditingTest;

class SideBarCellTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    MakeWindow(400, 200);
  }
  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
};

// --- The check-box row ---

TEST_F(SideBarCellTest, ClickingTheLabelsTextFlipsTheBoxButTheEmptyRowBesideItDoesNot) {
  auto cell = std::make_shared<MacCheckboxCollectionViewCell>(tk::Rect(20, 40, 300, 40));
  std::vector<bool> told;
  cell->setCheckboxText("Square", [&](bool checked) { told.push_back(checked); });
  m_window->addSubview(cell);
  m_window->layoutIfNeeded();
  ASSERT_TRUE(cell->checkboxView()->isChecked());
  EXPECT_EQ(cell->checkboxLabel()->text(), "Square");
  // The label's text begins beside the box, 34 points right of the row's centre line.
  EXPECT_DOUBLE_EQ(cell->checkboxLabel()->center().x, cell->bounds().center().x + MacCheckboxCollectionViewCell::kLabelOffset);

  const tk::Rect label = cell->checkboxLabel()->frame();
  const tk::Point firstLetter(20 + label.minX() + 3, 40 + label.midY());
  click(firstLetter);
  EXPECT_FALSE(cell->checkboxView()->isChecked());
  EXPECT_EQ(told, std::vector<bool>({false}));

  const double textWidth = cell->checkboxLabel()->intrinsicContentSize().width;
  ASSERT_LT(textWidth + 10, label.size.width);
  click(tk::Point(20 + label.minX() + textWidth + 8, 40 + label.midY()));
  EXPECT_FALSE(cell->checkboxView()->isChecked());
  EXPECT_EQ(told.size(), 1u);

  click(firstLetter);
  EXPECT_TRUE(cell->checkboxView()->isChecked());
  EXPECT_EQ(told, std::vector<bool>({false, true}));
}

// --- The slider row ---

TEST_F(SideBarCellTest, TheSliderRowSplitsItsHeightBetweenTheLabelsAndTheSlider) {
  MacSliderCollectionViewCell cell(tk::Rect(0, 0, 240, 60));
  EXPECT_EQ(cell.label()->frame(), tk::Rect(0, 0, 240, 30));
  EXPECT_EQ(cell.valueLabel()->frame(), tk::Rect(0, 0, 240, 30));
  EXPECT_EQ(cell.sliderView()->frame(), tk::Rect(0, 30, 240, 30));
  EXPECT_EQ(cell.label()->textAlignment(), tk::TextAlignment::Left);
  EXPECT_EQ(cell.valueLabel()->textAlignment(), tk::TextAlignment::Right);
}

TEST_F(SideBarCellTest, ValuesFromCodeShowInTheReadOutWithoutBeingTold) {
  struct Case {
    double defaultValue;
    double value;
    const char* readOut;
  };
  const std::vector<Case> cases = {
      {0.5, 0.75, "75"},   // away from the default
      {0.5, 0.5, ""},      // on the default
      {0.5, 0.505, ""},    // within 0.01 of it
      {0.3, 0.0, ""},      // 0 rounds to nothing
      {0.3, 1.0, "100"},
  };
  for (const Case& c : cases) {
    MacSliderCollectionViewCell cell(tk::Rect(0, 0, 240, 60));
    int told = 0;
    cell.setValueChanged([&](double) { ++told; });
    cell.setSliderName("Zoom");
    cell.setSliderDefaultValue(c.defaultValue);
    cell.setSliderValue(c.value);
    EXPECT_EQ(cell.valueLabel()->text(), c.readOut) << c.value;
    EXPECT_EQ(cell.label()->text(), "Zoom");
    EXPECT_NEAR(cell.sliderView()->value(), c.value, 1e-9);
    EXPECT_DOUBLE_EQ(cell.sliderView()->defaultValue(), c.defaultValue);
    EXPECT_EQ(told, 0);
  }
}

TEST_F(SideBarCellTest, AValueTheUserSetsIsToldEvenWhenTheReadOutStaysEmpty) {
  auto cell = std::make_shared<MacSliderCollectionViewCell>(tk::Rect(20, 40, 240, 60));
  m_window->addSubview(cell);
  m_window->layoutIfNeeded();
  std::vector<double> told;
  cell->setValueChanged([&](double value) { told.push_back(value); });
  cell->setSliderDefaultValue(0.5);
  cell->setSliderValue(0.75);
  ASSERT_EQ(cell->valueLabel()->text(), "75");

  cell->sliderView()->setValue(0.004);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NEAR(told[0], 0.004, 1e-9);
  EXPECT_EQ(cell->valueLabel()->text(), "");

  // A click on the track near its right end: the user's value reaches the holder and the read-out.
  const tk::Rect slider = cell->sliderView()->frame();
  click(tk::Point(20 + slider.maxX() - 30, 40 + slider.midY()));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_GT(told[1], 0.8);
  EXPECT_EQ(cell->valueLabel()->text(), cell->sliderView()->valueString());
  EXPECT_FALSE(cell->valueLabel()->text().empty());
}

}  // namespace
