#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/controls/BoldLabel.h"
#include "app/controls/TextDisplayView.h"
#include "app/controls/tests/ControlPictures.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class TextDisplayViewTest : public tk::testing::ToolkitTest {
protected:
  void TearDown() override {
    DeviceUtility::resetForTesting();
    ToolkitTest::TearDown();
  }
  // The height the text takes in the font, as a label measures it.
  static double textHeight(const std::string& text, const tk::Font& font) {
    auto label = tk::Label::make();
    label->setFont(font);
    label->setText(text);
    return label->sizeThatFits(tk::Size(300, 0)).height;
  }
};

TEST_F(TextDisplayViewTest, StartsAsAHeaderCutOutOfALightBlur) {
  auto view = TextDisplayView::make(tk::Rect(0, 0, 300, 200));
  EXPECT_FALSE(view->isOpaque());
  EXPECT_DOUBLE_EQ(view->textSpacing(), 12.0);
  EXPECT_TRUE(view->useVisualEffect());
  EXPECT_FALSE(view->showsDetailText());
  EXPECT_FALSE(view->detailLabel());
  EXPECT_EQ(view->headerLabel()->frame(), tk::Rect(0, 0, 300, 100));
  EXPECT_EQ(view->headerLabel()->textColor(), AppAppearance::defaultLightColor());
  EXPECT_EQ(view->headerLabel()->textAlignment(), tk::TextAlignment::Center);
  EXPECT_EQ(view->headerLabel()->superview(), view->groupView().get());
  // The blur fills the view behind everything, and the group is its mask instead of a subview.
  const tk::VisualEffectViewPtr effect = view->visualEffectView();
  ASSERT_TRUE(effect);
  EXPECT_EQ(view->subviews().front(), effect);
  EXPECT_EQ(effect->frame(), tk::Rect(0, 0, 300, 200));
  EXPECT_EQ(effect->effect(), tk::VisualEffect::blur(tk::BlurEffectStyle::ExtraLight));
  EXPECT_EQ(view->groupView()->superview(), nullptr);
  EXPECT_EQ(effect->layer().mask(), view->groupView()->layerPtr());
  // The blur follows the view's size.
  view->setFrame(tk::Rect(0, 0, 400, 250));
  EXPECT_EQ(effect->frame(), tk::Rect(0, 0, 400, 250));

  view->setUseVisualEffect(false);
  EXPECT_FALSE(view->visualEffectView());
  EXPECT_EQ(view->groupView()->superview(), view.get());
  EXPECT_EQ(view->subviews().size(), 1u);
  EXPECT_EQ(effect->superview(), nullptr);
  EXPECT_EQ(effect->layer().mask(), nullptr);
}

TEST_F(TextDisplayViewTest, AOneLineHeaderIsTheViewsWidthPlusTwentyAndCentredWithItsGroup) {
  auto view = TextDisplayView::textDisplayViewWithHeaderOfSize(17, tk::Rect(0, 0, 300, 200));
  view->setHeaderText("Painting");
  const double h = textHeight("Painting", AppAppearance::defaultFontOfSize(17));
  ASSERT_GT(h, 10.0);
  EXPECT_EQ(view->headerText(), "Painting");
  EXPECT_EQ(view->headerLabel()->frame(), tk::Rect(0, 0, 320, h + 20));
  EXPECT_EQ(view->groupView()->frame(), tk::Rect(-10, (200 - h - 20) / 2, 320, h + 20));
  // The group's centre is the view's.
  EXPECT_DOUBLE_EQ(view->groupView()->center().x, 150);
  EXPECT_DOUBLE_EQ(view->groupView()->center().y, 100);
}

TEST_F(TextDisplayViewTest, HeaderAndDetailStackWithTheSpacingBetweenThem) {
  auto view = TextDisplayView::textDisplayViewWithHeaderOfSize(32, 20, tk::Rect(0, 0, 200, 200));
  ASSERT_TRUE(view->detailLabel());
  EXPECT_DOUBLE_EQ(view->headerLabel()->font().pointSize(), 32);
  EXPECT_DOUBLE_EQ(view->detailLabel()->font().pointSize(), 20);
  view->setHeaderText("43%");
  view->setDetailText("Exporting");
  const double hh = textHeight("43%", AppAppearance::defaultFontOfSize(32)) + 20;
  const double dh = textHeight("Exporting", AppAppearance::defaultFontOfSize(20)) + 20;
  struct Case {
    double spacing;
  };
  for (const Case& c : {Case{12}, Case{-20}, Case{0}}) {
    SCOPED_TRACE(c.spacing);
    view->setTextSpacing(c.spacing);
    view->layoutIfNeeded();
    const double groupHeight = hh + c.spacing + dh;
    EXPECT_EQ(view->groupView()->frame(), tk::Rect(-10, (200 - groupHeight) / 2, 220, groupHeight));
    EXPECT_EQ(view->headerLabel()->frame(), tk::Rect(0, 0, 220, hh));
    EXPECT_EQ(view->detailLabel()->frame(), tk::Rect(0, groupHeight - dh, 220, dh));
  }
  // At −20 the room of 10 below the header and 10 above the detail cancel: the texts touch.
  view->setTextSpacing(-20);
  view->layoutIfNeeded();
  const double headerTextBottom = view->headerLabel()->frame().maxY() - 10;
  const double detailTextTop = view->detailLabel()->frame().minY() + 10;
  EXPECT_DOUBLE_EQ(headerTextBottom, detailTextTop);
}

TEST_F(TextDisplayViewTest, TheDetailExistsOnlyWhileShownAndComesBackBlank) {
  auto view = TextDisplayView::make(tk::Rect(0, 0, 200, 100));
  view->setDetailText("lost");  // no detail line: nothing changes
  EXPECT_FALSE(view->detailLabel());
  EXPECT_EQ(view->detailText(), "");

  view->setShowsDetailText(true);
  view->detailLabel()->setFont(tk::Font::systemFont(30));
  view->setDetailColor(tk::Color::red());
  view->setDetailText("12 photos");
  EXPECT_EQ(view->detailText(), "12 photos");
  EXPECT_EQ(view->detailColor(), tk::Color::red());

  view->setShowsDetailText(false);
  EXPECT_FALSE(view->detailLabel());
  EXPECT_EQ(view->groupView()->subviews().size(), 1u);
  view->setShowsDetailText(true);
  EXPECT_EQ(view->detailText(), "");
  EXPECT_NE(view->detailLabel()->font().pointSize(), 30);
  EXPECT_EQ(view->detailColor(), AppAppearance::defaultLightColor());
}

TEST_F(TextDisplayViewTest, AMultilineHeaderWrapsAndGrows) {
  auto view = TextDisplayView::make(tk::Rect(0, 0, 120, 300));
  const std::string text = "a header that is far too long for one line";
  view->setHeaderText(text);
  const double oneLine = view->headerLabel()->frame().height();
  view->setHeaderIsMultiline(true);
  EXPECT_EQ(view->headerLabel()->numberOfLines(), 0);
  EXPECT_GT(view->headerLabel()->frame().height(), oneLine * 2 - 20);
  view->setHeaderIsMultiline(false);
  EXPECT_EQ(view->headerLabel()->numberOfLines(), 1);
  EXPECT_DOUBLE_EQ(view->headerLabel()->frame().height(), oneLine);
}

TEST_F(TextDisplayViewTest, ABoldHeaderTakesTheOldHeadersPlaceFontAndText) {
  auto view = TextDisplayView::textDisplayViewWithHeaderOfSize(24, tk::Rect(0, 0, 200, 100));
  view->setHeaderText("Album");
  const auto old = view->headerLabel();
  const tk::Rect frame = old->frame();
  view->setUseBoldHeader(true);
  auto bold = std::dynamic_pointer_cast<BoldLabel>(view->headerLabel());
  ASSERT_TRUE(bold);
  EXPECT_DOUBLE_EQ(bold->strokeWidth(), 0.5);
  EXPECT_EQ(bold->frame(), frame);
  EXPECT_DOUBLE_EQ(bold->font().pointSize(), 24);
  EXPECT_EQ(bold->text(), "Album");
  EXPECT_EQ(bold->superview(), view->groupView().get());
  EXPECT_EQ(old->superview(), nullptr);
  view->setUseBoldHeader(false);  // stays outlined
  EXPECT_EQ(view->headerLabel(), bold);
}

TEST_F(TextDisplayViewTest, TurnsItsGroupWithTheOrientationExceptOnATablet) {
  auto view = TextDisplayView::make(tk::Rect(0, 0, 200, 100));
  // The desktop counts as a tablet: nothing turns.
  view->setOrientation(2, false);
  EXPECT_EQ(view->groupView()->transform(), tk::AffineTransform::identity());

  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  view->setOrientation(3, false);
  EXPECT_NEAR(std::atan2(view->groupView()->transform().b, view->groupView()->transform().a), std::numbers::pi / 2,
              1e-9);
  auto window = tk::Window::make(tk::Rect(0, 0, 200, 100));
  window->addSubview(view);
  window->renderToImage();
  view->setOrientation(4, true);
  EXPECT_FALSE(view->groupView()->layer().animationKeys().empty());
  advance(0.25);
  EXPECT_TRUE(view->groupView()->layer().animationKeys().empty());
  EXPECT_NEAR(std::atan2(view->groupView()->transform().b, view->groupView()->transform().a), -std::numbers::pi / 2,
              1e-9);
}

TEST_F(TextDisplayViewTest, TheGlyphsShowTheBlurredPictureBehindOnlyWhereTheTextIs) {
  // A picture of red and blue stripes behind a view with a big bold "H".
  auto window = tk::Window::make(tk::Rect(0, 0, 200, 120));
  window->setBackgroundColor(tk::Color::blue());
  for (int x = 0; x < 200; x += 20) {
    auto stripe = tk::View::make(tk::Rect(x, 0, 10, 120));
    stripe->setBackgroundColor(tk::Color::red());
    window->addSubview(stripe);
  }
  auto view = TextDisplayView::make(tk::Rect(0, 0, 200, 120));
  view->headerLabel()->setFont(tk::Font::systemFont(100, tk::Font::kWeightBlack));
  view->setHeaderText("H");
  window->addSubview(view);
  const QImage cut = window->renderToImage();
  controls_testing::keepPicture(cut, "TextDisplayViewBlur");
  // Outside the glyph the stripes are untouched.
  EXPECT_TRUE(colorNear(pixelAt(cut, 5, 5), QColor(255, 0, 0)));
  EXPECT_TRUE(colorNear(pixelAt(cut, 15, 5), QColor(0, 0, 255)));
  // Inside, stripes are blurred and lightened: no longer pure red or blue, and alike a stripe apart.
  const tk::Rect header = view->headerLabel()->convertRect(view->headerLabel()->bounds(), nullptr);
  int glyphPixels = 0;
  for (double x = header.minX(); x < header.maxX(); x += 1)
    for (double y = header.minY(); y < header.maxY(); y += 1) {
      const QColor c = pixelAt(cut, x, y);
      if (c.green() > 100) ++glyphPixels;  // neither stripe colour has any green
    }
  EXPECT_GT(glyphPixels, 300);

  // Drawn plainly, the glyph is white (the default light colour).
  view->setUseVisualEffect(false);
  const QImage plain = window->renderToImage();
  controls_testing::keepPicture(plain, "TextDisplayViewPlain");
  EXPECT_EQ(controls_testing::countPixels(plain, [](const QColor& c) { return c.green() > 240 && c.red() > 240; }) > 300,
            true);
}

}  // namespace
