#include <gtest/gtest.h>

#include "app/controls/DetailSelectionTableViewCell.h"
#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacButton.h"
#include "app/controls/MacCollectionViewCell.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

class MacButtonTest : public tk::testing::ToolkitTest {};

TEST_F(MacButtonTest, PressAndReleaseReachTheBlockOnceEach) {
  auto window = tk::Window::make(tk::Rect(0, 0, 200, 100));
  window->makeKeyAndVisible();
  auto button = MacButtonView::make(tk::Rect(10, 10, 100, 40));
  window->addSubview(button);
  std::vector<bool> heard;
  button->setButtonBlock([&](bool highlighted) { heard.push_back(highlighted); });

  window->sendTouch(tk::TouchPhase::Began, tk::Point(50, 30));
  window->sendTouch(tk::TouchPhase::Ended, tk::Point(50, 30));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  button->setHighlighted(false);  // no change: not told again
  button->setHighlighted(true, false);  // without raising: not told
  button->setHighlighted(true);  // no change
  EXPECT_EQ(heard.size(), 2u);
  button->setHighlighted(false);
  EXPECT_EQ(heard, (std::vector<bool>{true, false, false}));
}

TEST_F(MacButtonTest, DisablingGreysTheButtonAndEnablingBringsItsColourBack) {
  auto button = MacButton::make(tk::Rect(0, 0, 100, 32));
  const tk::Color green = tk::Color::rgb(0.1, 0.7, 0.2);
  button->setBackgroundColor(green);

  button->setEnabled(false);
  EXPECT_DOUBLE_EQ(button->alpha(), MacButton::kDisabledAlpha);
  EXPECT_EQ(button->backgroundColor(), MacAppAppearance::systemButtonColor());
  EXPECT_EQ(button->enabledBackgroundColor(), green);
  button->setEnabled(false);  // no change: the saved colour stays the button's own
  EXPECT_EQ(button->enabledBackgroundColor(), green);

  button->setEnabled(true);
  EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
  EXPECT_EQ(button->backgroundColor(), green);
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(MacButtonTest, TheHighlightWashLiesUnderTheTitleWhileHighlighted) {
  auto button = MacButton::make(tk::Rect(0, 0, 100, 32));
  button->setTitle(std::string("Reset"), tk::ControlState::Normal);
  button->setTitleColor(tk::Color::red(), tk::ControlState::Normal);
  button->layoutIfNeeded();

  button->setHighlighted(true);
  const tk::ViewPtr wash = button->highlightView();
  ASSERT_NE(wash, nullptr);
  EXPECT_EQ(wash->superview(), button.get());
  EXPECT_EQ(wash->frame(), tk::Rect(0, 0, 100, 32));
  EXPECT_DOUBLE_EQ(wash->alpha(), MacButton::kHighlightAlpha);
  EXPECT_FALSE(wash->isUserInteractionEnabled());
  const auto& subviews = button->subviews();
  const auto washAt = std::find(subviews.begin(), subviews.end(), wash);
  const auto titleAt = std::find(subviews.begin(), subviews.end(), button->titleLabel());
  ASSERT_NE(titleAt, subviews.end());
  EXPECT_LT(washAt, titleAt);
  EXPECT_EQ(button->titleColorForState(tk::ControlState::Highlighted), tk::Color::red());

  button->setHighlighted(false);
  EXPECT_EQ(wash->superview(), nullptr);
  button->setHighlighted(true);
  EXPECT_EQ(button->highlightView(), wash);  // kept for the next highlight
}

TEST_F(MacButtonTest, TheButtonViewRestylesItsShadowWhenTheStyleChanges) {
  auto window = tk::Window::make(tk::Rect(0, 0, 200, 100));
  auto button = MacButtonView::make(tk::Rect(10, 10, 100, 40));
  window->addSubview(button);
  EXPECT_EQ(button->layer().shadowColor().toQt(), QColor(0xc8, 0xc8, 0xc8));
  window->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  EXPECT_EQ(button->layer().shadowColor().toQt(), QColor(0x28, 0x28, 0x28));
}

TEST_F(MacButtonTest, TheLineCellDrawsItsLineThreeQuartersDownOrCentredWithoutText) {
  MacCollectionViewCell cell(tk::Rect(0, 0, 280, 40));
  EXPECT_EQ(cell.label()->frame(), tk::Rect(0, 0, 280, 40));
  cell.setText("Brush");
  cell.setShowLine(true);
  ASSERT_NE(cell.lineView(), nullptr);
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.lineView()->frame(), tk::Rect(0, 30, 280, 1.5));

  cell.setText("");
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.lineView()->center(), tk::Point(140, 20));

  cell.prepareForReuse();
  EXPECT_FALSE(cell.showLine());
  EXPECT_EQ(cell.lineView(), nullptr);
}

TEST_F(MacButtonTest, TheButtonCellRunsItsLatestBlockAndCentresItsButton) {
  MacButtonCollectionViewCell cell(tk::Rect(0, 0, 300, 64));
  EXPECT_FALSE(cell.hasTitle());
  int first = 0, second = 0;
  cell.setButtonText("Reset", [&] { ++first; });
  cell.setButtonText("Reset All", [&] { ++second; });
  EXPECT_TRUE(cell.hasTitle());
  cell.button()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  cell.setUseSmallButton(false);
  EXPECT_EQ(cell.button()->frame().size, tk::Size(280, 32));
  cell.setUseSmallButton(true);
  cell.layoutSubviews();
  EXPECT_EQ(cell.button()->frame(), tk::Rect(10, 19, 280, 26));
}

TEST_F(MacButtonTest, TheDropDownCellBuildsItsMenuEachTimeItOpens) {
  MacDropDownButtonCollectionViewCell cell(tk::Rect(0, 0, 300, 64));
  int built = 0;
  cell.setButtonText("Aspect", [&](tk::Action* action) {
    EXPECT_NE(action, nullptr);
    ++built;
    return tk::Menu::make("Aspect " + std::to_string(built));
  });
  EXPECT_TRUE(cell.button()->showsMenuAsPrimaryAction());
  ASSERT_NE(cell.button()->menu(), nullptr);
  EXPECT_EQ(built, 0);
  cell.button()->sendActionsForControlEvents(tk::ControlEvents::MenuActionTriggered);
  cell.button()->sendActionsForControlEvents(tk::ControlEvents::MenuActionTriggered);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(cell.button()->menu()->title(), "Aspect 2");
}

TEST_F(MacButtonTest, TheDetailRowShowsItsPictureTinted) {
  DetailSelectionTableViewCell cell(tk::Rect(0, 0, 200, 44));
  EXPECT_EQ(cell.detailImageView()->contentMode(), tk::ContentMode::ScaleAspectFit);
  EXPECT_EQ(cell.detailImageView()->tintColor(), tk::Color::label());
  ASSERT_NE(cell.selectedBackgroundView(), nullptr);
  EXPECT_EQ(cell.selectedBackgroundView()->layer().cornerRadius(), 8.0);
  QImage pixels(4, 4, QImage::Format_ARGB32);
  pixels.fill(Qt::black);
  auto image = tk::Image::make(pixels);
  cell.setDetailImage(image);
  EXPECT_EQ(cell.detailImageView()->image(), image);
}

}  // namespace
