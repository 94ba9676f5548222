#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/controls/DisplayView.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace display_view_testing {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class DisplayViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 400));
    m_display = DisplayView::make(tk::Rect(100, 150, 200, 100));
    m_window->addSubview(m_display);
  }
  void TearDown() override {
    m_display.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  // The size the label takes for the text in the panel's font and line limit, as the panel measures it.
  tk::Size labelSizeFor(const std::string& text) const {
    auto label = tk::Label::make(tk::Rect(0, 0, 200, 100));
    label->setFont(m_display->label()->font());
    label->setNumberOfLines(DisplayView::kMaximumLines);
    label->setText(text);
    label->sizeToFit();
    return label->bounds().size;
  }
  // The opacity on screen at this moment.
  double shownAlpha() const { return m_display->layer().presentation().opacity; }

  tk::WindowPtr m_window;
  DisplayViewPtr m_display;
};

TEST_F(DisplayViewTest, StartsAsAHiddenBlackRoundedPanelWithCentredWhiteText) {
  EXPECT_EQ(m_display->alpha(), 0.0);
  ASSERT_TRUE(m_display->backgroundColor().has_value());
  EXPECT_EQ(*m_display->backgroundColor(), tk::Color::black());
  EXPECT_EQ(m_display->layer().cornerRadius(), 12.0);
  EXPECT_EQ(m_display->defaultFrame(), tk::Rect(100, 150, 200, 100));
  EXPECT_EQ(m_display->autoHideDuration(), 2.0);
  EXPECT_FALSE(m_display->autoHide());
  EXPECT_FALSE(m_display->positioningBlock());

  const tk::LabelPtr& label = m_display->label();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->superview(), m_display.get());
  // Below the panel until a text arrives, as wide as the panel and 30 high.
  EXPECT_EQ(label->frame(), tk::Rect(0, 100, 200, 30));
  EXPECT_EQ(label->textAlignment(), tk::TextAlignment::Center);
  EXPECT_EQ(label->textColor(), tk::Color::whiteColor());
  EXPECT_EQ(label->numberOfLines(), 4);
  EXPECT_EQ(label->font().pointSize(), 20.0);
}

TEST_F(DisplayViewTest, APanelIsItsLabelWithTwentyPointsOfMarginOnEachSide) {
  const std::string text = "Saved";
  const tk::Size label = labelSizeFor(text);
  // A single line of a short word in the panel's font.
  ASSERT_LE(label.width, 180.0);
  ASSERT_LE(label.height, 30.0);

  m_display->setText(text);
  EXPECT_EQ(m_display->label()->text(), text);
  EXPECT_EQ(m_display->bounds().size, tk::Size(label.width + 40, label.height + 40));
  // The label sits in the middle of the panel.
  EXPECT_EQ(m_display->label()->frame(), tk::Rect(20, 20, label.width, label.height));
  // Centred across the window, vertically on the home frame's centre (150 + 100 / 2).
  EXPECT_DOUBLE_EQ(m_display->center().x, 300.0);
  EXPECT_DOUBLE_EQ(m_display->center().y, 200.0);
}

TEST_F(DisplayViewTest, ALabelOfOneHundredEightyByTwentyFourGivesAPanelOfTwoHundredTwentyBySixtyFour) {
  EXPECT_EQ(DisplayView::panelSizeForLabelSize(tk::Size(180, 24)), tk::Size(220, 64));
  EXPECT_EQ(DisplayView::panelSizeForLabelSize(tk::Size(0, 0)), tk::Size(40, 40));
}

TEST_F(DisplayViewTest, EveryTextStartsFromTheHomeFrame) {
  m_display->setText(std::string("A rather longer message than the first"));
  const tk::Size longer = m_display->bounds().size;
  m_display->setText(std::string("Short"));
  const tk::Size label = labelSizeFor("Short");
  EXPECT_EQ(m_display->bounds().size, tk::Size(label.width + 40, label.height + 40));
  EXPECT_LT(m_display->bounds().width(), longer.width);
  EXPECT_DOUBLE_EQ(m_display->center().y, 200.0);
}

TEST_F(DisplayViewTest, FadesInOverAFifthOfASecond) {
  m_display->setText(std::string("Hello"));
  EXPECT_EQ(m_display->alpha(), 1.0);
  advance(0.1);
  EXPECT_GT(shownAlpha(), 0.0);
  EXPECT_LT(shownAlpha(), 1.0);
  advance(0.11);
  EXPECT_DOUBLE_EQ(shownAlpha(), 1.0);
}

TEST_F(DisplayViewTest, WithAutoHideThePanelHidesTwoSecondsAfterTheLatestText) {
  m_display->setAutoHide(true);
  m_display->setText(std::string("First"));
  advance(1.5);
  m_display->setText(std::string("Second"));
  EXPECT_TRUE(m_display->isHidePending());
  // 2 s after the first text the panel is still shown.
  advance(1.9);
  EXPECT_EQ(m_display->alpha(), 1.0);
  EXPECT_TRUE(m_display->isHidePending());
  // 2 s after the second it fades out, and is gone 0.2 s later.
  advance(0.1);
  EXPECT_EQ(m_display->alpha(), 0.0);
  EXPECT_FALSE(m_display->isHidePending());
  advance(0.2);
  EXPECT_DOUBLE_EQ(shownAlpha(), 0.0);
}

TEST_F(DisplayViewTest, AnotherAutoHideDurationIsKept) {
  m_display->setAutoHide(true);
  m_display->setAutoHideDuration(0.5);
  m_display->setText(std::string("Quick"));
  advance(0.49);
  EXPECT_EQ(m_display->alpha(), 1.0);
  advance(0.02);
  EXPECT_EQ(m_display->alpha(), 0.0);
}

TEST_F(DisplayViewTest, NoTextHidesAtOnceAndDropsThePendingFadeOut) {
  m_display->setAutoHide(true);
  m_display->setText(std::string("Going"));
  advance(0.5);
  m_display->setText(std::nullopt);
  EXPECT_EQ(m_display->alpha(), 0.0);
  EXPECT_FALSE(m_display->isHidePending());
  // The text stays with the label; only the panel went.
  EXPECT_EQ(m_display->label()->text(), "Going");
  // Shown again without autoHide's old event coming back.
  m_display->setAutoHide(false);
  m_display->setText(std::string("Back"));
  advance(5.0);
  EXPECT_EQ(m_display->alpha(), 1.0);
}

TEST_F(DisplayViewTest, TurningAutoHideOffKeepsThePanelShown) {
  m_display->setAutoHide(true);
  m_display->setText(std::string("Stay"));
  advance(1.0);
  m_display->setAutoHide(false);
  EXPECT_FALSE(m_display->isHidePending());
  advance(3.0);
  EXPECT_EQ(m_display->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(shownAlpha(), 1.0);
}

TEST_F(DisplayViewTest, WithoutAutoHideThePanelStays) {
  m_display->setText(std::string("Here"));
  EXPECT_FALSE(m_display->isHidePending());
  advance(10.0);
  EXPECT_EQ(m_display->alpha(), 1.0);
}

TEST_F(DisplayViewTest, TextsLongerThanFourLinesAreCutAtFour) {
  std::string text;
  for (int line = 0; line < 8; ++line) text += "line " + std::to_string(line) + "\n";
  m_display->setText(text);
  EXPECT_EQ(m_display->label()->visibleLines().size(), 4u);
  const tk::Size four = m_display->label()->bounds().size;
  EXPECT_EQ(four, labelSizeFor(text));
  EXPECT_EQ(m_display->bounds().size, tk::Size(four.width + 40, four.height + 40));

  std::string shorter;
  for (int line = 0; line < 4; ++line) shorter += "line " + std::to_string(line) + "\n";
  EXPECT_EQ(four.height, labelSizeFor(shorter).height);
}

TEST_F(DisplayViewTest, APositioningCallbackRunsFirstAndThePanelStaysOnTheHomeCentre) {
  int runs = 0;
  m_display->setPositioningBlock([this, &runs] {
    ++runs;
    m_display->setDefaultFrame(tk::Rect(40, 20, 100, 60));
  });
  m_display->setText(std::string("Placed"));
  EXPECT_EQ(runs, 1);
  // Centred on the new home frame's centre, not across the window.
  EXPECT_DOUBLE_EQ(m_display->center().x, 90.0);
  EXPECT_DOUBLE_EQ(m_display->center().y, 50.0);
  const tk::Size label = labelSizeFor("Placed");
  EXPECT_EQ(m_display->bounds().size, tk::Size(label.width + 40, label.height + 40));
  // Hiding does not position.
  m_display->setText(std::nullopt);
  EXPECT_EQ(runs, 1);
}

TEST_F(DisplayViewTest, FontAndColoursGoToTheLabelAndThePanel) {
  const tk::Font font = tk::Font::systemFont(14);
  m_display->setFont(font);
  m_display->setTextColor(tk::Color::rgb(1.0, 0.0, 0.0));
  m_display->setColor(tk::Color::rgb(0.0, 0.0, 1.0));
  EXPECT_EQ(m_display->label()->font().pointSize(), 14.0);
  EXPECT_EQ(m_display->label()->textColor(), tk::Color::rgb(1.0, 0.0, 0.0));
  ASSERT_TRUE(m_display->backgroundColor().has_value());
  EXPECT_EQ(*m_display->backgroundColor(), tk::Color::rgb(0.0, 0.0, 1.0));
}

TEST_F(DisplayViewTest, DrawsWhiteTextOnABlackPanel) {
  m_window->setBackgroundColor(tk::Color::rgb(0.2, 0.6, 0.2));
  m_display->setText(std::string("Saved to Photos"));
  advance(0.3);
  const QImage image = m_window->renderToImage();
  ASSERT_FALSE(image.isNull());
  controls_testing::keepPicture(image, "DisplayView");
  const tk::Rect panel = m_display->frame();
  // The margin is black, the window around it green, and some of the text is white.
  EXPECT_TRUE(colorNear(pixelAt(image, panel.minX() + 10, panel.midY()), QColor(0, 0, 0), 8));
  EXPECT_TRUE(colorNear(pixelAt(image, panel.minX() - 10, panel.midY()), QColor(51, 153, 51), 8));
  int white = 0;
  for (int x = int(panel.minX()) + 20; x < int(panel.maxX()) - 20; ++x) {
    for (int y = int(panel.minY()) + 20; y < int(panel.maxY()) - 20; ++y) {
      if (qGray(image.pixel(x, y)) > 200) ++white;
    }
  }
  EXPECT_GT(white, 20);
  // The corners are rounded: the very corner shows the window.
  EXPECT_TRUE(colorNear(pixelAt(image, panel.minX() + 0.5, panel.minY() + 0.5), QColor(51, 153, 51), 40));
}

}  // namespace
}  // namespace display_view_testing
