#include <gtest/gtest.h>

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"

namespace {

class MacAppAppearanceTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    DesktopWindowFacts::install(nullptr);
    tk::testing::ToolkitTest::TearDown();
  }
};

int countTagged(const tk::View& view, int tag) {
  int count = 0;
  for (const auto& subview : view.subviews()) count += subview->tag() == tag ? 1 : 0;
  return count;
}

TEST_F(MacAppAppearanceTest, SliderRowsAreCondensedBelowA1000PointScreen) {
  EXPECT_EQ(MacAppAppearance::sideBarSliderCellHeightForScreenHeight(999.0), 50.0);
  EXPECT_EQ(MacAppAppearance::sideBarSliderCellHeightForScreenHeight(1000.0), 66.0);
  EXPECT_TRUE(MacAppAppearance::useCondensedAppearanceForScreenHeight(0.0));
  EXPECT_FALSE(MacAppAppearance::useCondensedAppearanceForScreenHeight(1440.0));
}

TEST_F(MacAppAppearanceTest, TheCondensedLookFollowsTheMainWindowsScreen) {
  struct Case {
    double screenHeight;
    bool condensed;
    double sliderRow;
  };
  const Case cases[] = {{0.0, true, 50.0}, {900.0, true, 50.0}, {1000.0, false, 66.0}, {1440.0, false, 66.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenHeight);
    dabwork::testing::FakeDesktopWindowFacts::install(1.0, tk::Size(1600.0, c.screenHeight));
    EXPECT_EQ(MacAppAppearance::useCondensedAppearance(), c.condensed);
    EXPECT_EQ(MacAppAppearance::sideBarSliderCellHeight(), c.sliderRow);
  }
  // Without the shell's facts the screen is (0, 0): condensed.
  DesktopWindowFacts::install(nullptr);
  EXPECT_TRUE(MacAppAppearance::useCondensedAppearance());
  EXPECT_EQ(MacAppAppearance::sideBarSliderCellHeight(), 50.0);
}

TEST_F(MacAppAppearanceTest, TheDesktopTakesTheNewerToolkitBranches) {
  EXPECT_EQ(MacAppAppearance::defaultButtonCornerRadius(), 8.0);
  EXPECT_FALSE(MacAppAppearance::useAlternativeSplitViewController());
  EXPECT_FALSE(MacAppAppearance::useAlternativeSplashAppearance());
  EXPECT_FALSE(MacAppAppearance::useStandardBackgroundForSplashAppearance());
  // The separator and slider colours of the newer branch, per style.
  const tk::TraitCollection light;
  tk::TraitCollection dark;
  dark.userInterfaceStyle = tk::UserInterfaceStyle::Dark;
  EXPECT_EQ(MacAppAppearance::sideBarSeperatorColor().toQt(light), QColor(0xde, 0xde, 0xde));
  EXPECT_EQ(MacAppAppearance::sideBarSeperatorColor().toQt(dark), QColor(0x34, 0x34, 0x34));
  EXPECT_EQ(MacAppAppearance::defaultSliderColor().toQt(dark), QColor(0x3b, 0x3b, 0x3b));
  EXPECT_EQ(MacAppAppearance::systemButtonColor().toQt(dark), QColor(0x65, 0x65, 0x65));
}

TEST_F(MacAppAppearanceTest, TintColouredAndGradientButtonsHaveWhiteTitles) {
  const tk::Font font = tk::Font::systemFont(15.0);
  struct Case {
    tk::Color color;
    bool gradient;
    bool white;
  };
  const Case cases[] = {{MacAppAppearance::defaultSystemTintColor(), false, true},
                        {MacAppAppearance::systemButtonColor(), true, true},
                        {MacAppAppearance::systemButtonColor(), false, false},
                        {tk::Color::rgb(0.2, 0.6, 0.3), false, false}};
  for (const Case& c : cases) {
    auto button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, 120, 32));
    MacAppAppearance::setDefaultButtonAppearance(button.get(), c.color, font, c.gradient);
    const tk::Color normal = button->titleColorForState(tk::ControlState::Normal);
    EXPECT_EQ(normal == tk::Color::whiteColor(), c.white);
    EXPECT_EQ(button->titleColorForState(tk::ControlState::Disabled), tk::Color::label());
    ASSERT_TRUE(button->backgroundColor().has_value());
    EXPECT_EQ(*button->backgroundColor(), c.color);
  }
}

TEST_F(MacAppAppearanceTest, StylingTwiceLeavesOneOverlayOfEachKind) {
  auto button = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, 120, 32));
  MacAppAppearance::setDefaultButtonAppearance(button.get());
  MacAppAppearance::setDefaultButtonAppearance(button.get());
  EXPECT_EQ(countTagged(*button, MacAppAppearance::kInnerHighlightTag), 1);

  MacAppAppearance::applyInnerShadowLayer(button.get());
  MacAppAppearance::applyInnerShadowLayer(button.get());
  EXPECT_EQ(countTagged(*button, MacAppAppearance::kInnerShadowTag), 1);

  // The inner highlight: a clipping container over the button holding a line one point wider on each side.
  tk::View* container = button->viewWithTag(MacAppAppearance::kInnerHighlightTag);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->clipsToBounds());
  EXPECT_FALSE(container->isUserInteractionEnabled());
  EXPECT_EQ(container->frame(), tk::Rect(0, 0, 120, 32));
  ASSERT_EQ(container->subviews().size(), 1u);
  EXPECT_EQ(container->subviews()[0]->frame(), tk::Rect(-1, 0, 122, 34));
  EXPECT_DOUBLE_EQ(container->subviews()[0]->alpha(), 0.2);
  // The inner shadow: inset by half a point.
  EXPECT_EQ(button->viewWithTag(MacAppAppearance::kInnerShadowTag)->frame(), tk::Rect(0.5, 0.5, 119, 31));
}

TEST_F(MacAppAppearanceTest, TheDropShadowTakesTheColourOfTheViewsStyle) {
  auto view = tk::View::make(tk::Rect(0, 0, 50, 20));
  view->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  MacAppAppearance::setDefaultButtonShadowAppearance(view.get(), 5.0);
  EXPECT_EQ(view->layer().cornerRadius(), 5.0);
  EXPECT_EQ(view->layer().shadowColor().toQt(), QColor(0x28, 0x28, 0x28));
  EXPECT_EQ(view->layer().shadowRadius(), 1.0);
  EXPECT_EQ(view->layer().shadowOpacity(), 1.0);
  EXPECT_EQ(view->layer().shadowOffset(), tk::Size(0.0, 0.5));
}

TEST_F(MacAppAppearanceTest, NullViewsAreRefusedWithALogLine) {
  QV::Foundation::CLogCapture log;
  MacAppAppearance::setDefaultButtonAppearance(nullptr);
  MacAppAppearance::setDefaultButtonShadowAppearance(nullptr);
  MacAppAppearance::setDefaultButtonInnerShadowAppearance(nullptr);
  MacAppAppearance::applyInnerShadowLayer(nullptr);
  EXPECT_EQ(log.Count("MacAppAppearance"), 4);
}

}  // namespace
