#include <gtest/gtest.h>

#include <limits>

#include "app/controls/BoldLabel.h"
#include "app/controls/GlowLabel.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using controls_testing::countPixels;

class LabelEffectTest : public tk::testing::ToolkitTest {
protected:
  // The label alone on white, black text of 40 points.
  static QImage render(const tk::LabelPtr& label) {
    auto window = tk::Window::make(tk::Rect(0, 0, 220, 80));
    window->setBackgroundColor(tk::Color::whiteColor());
    label->setFrame(tk::Rect(10, 10, 200, 60));
    label->setText("Mark");
    label->setFont(tk::Font::systemFont(40));
    label->setTextColor(tk::Color::black());
    window->addSubview(label);
    return window->renderToImage();
  }
  static bool inked(const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
  static bool reddish(const QColor& c) { return c.red() > c.green() + 40 && c.red() > c.blue() + 40; }
};

TEST_F(LabelEffectTest, AGlowLabelWithTheInitialSettingsDrawsLikeAPlainLabel) {
  auto glow = GlowLabel::make();
  EXPECT_EQ(glow->glowAmount(), 0.0);
  EXPECT_EQ(glow->glowColor(), tk::Color::clear());
  EXPECT_EQ(glow->glowOffset(), tk::Size(0, 0));
  EXPECT_EQ(render(glow), render(tk::Label::make()));
}

TEST_F(LabelEffectTest, AGlowSurroundsTheTextInItsColourAndFollowsTheOffset) {
  auto glow = GlowLabel::make();
  glow->setGlowColor(tk::Color::red());
  glow->setGlowAmount(8);
  const QImage image = render(glow);
  controls_testing::keepPicture(image, "GlowLabel");
  const int red = countPixels(image, reddish);
  EXPECT_GT(red, 200);
  // The text itself is still drawn in its own colour.
  EXPECT_EQ(countPixels(image, inked), countPixels(render(tk::Label::make()), inked));

  // Moved far down, the glow leaves the text's top behind: fewer red pixels above the text's middle.
  auto moved = GlowLabel::make();
  moved->setGlowColor(tk::Color::red());
  moved->setGlowAmount(8);
  moved->setGlowOffset(tk::Size(0, 20));
  const QImage movedImage = render(moved);
  auto redAbove = [](const QImage& img) { return countPixels(img.copy(0, 0, 220, 30), reddish); };
  EXPECT_LT(redAbove(movedImage), redAbove(image));
}

TEST_F(LabelEffectTest, BadGlowAmountsAreTakenAsNone) {
  auto glow = GlowLabel::make();
  glow->setGlowAmount(-3);
  EXPECT_EQ(glow->glowAmount(), 0.0);
  glow->setGlowAmount(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(glow->glowAmount(), 0.0);
}

TEST_F(LabelEffectTest, ABoldLabelThickensItsGlyphsWithAnOutlineUnderTheFill) {
  auto plain = render(tk::Label::make());
  auto thin = BoldLabel::make();
  thin->setStrokeWidth(0);
  EXPECT_EQ(render(thin), plain);  // no outline at all

  auto bold = BoldLabel::make();
  EXPECT_EQ(bold->strokeWidth(), 1.0);
  EXPECT_FALSE(bold->strokeColor());
  bold->setStrokeWidth(4);
  const QImage thick = render(bold);
  controls_testing::keepPicture(thick, "BoldLabel");
  // Without a stroke colour the outline has the text's colour: more ink, and none of another colour.
  EXPECT_GT(countPixels(thick, inked), countPixels(plain, inked) * 5 / 4);
  EXPECT_EQ(countPixels(thick, reddish), 0);
}

TEST_F(LabelEffectTest, AStrokeColourOutlinesTheGlyphsWhileTheFillKeepsTheTextColour) {
  auto bold = BoldLabel::make();
  bold->setStrokeWidth(4);
  bold->setStrokeColor(tk::Color::red());
  const QImage image = render(bold);
  EXPECT_GT(countPixels(image, reddish), 150);
  EXPECT_GT(countPixels(image, inked), 150);
  EXPECT_EQ(bold->textColor(), tk::Color::black());
  bold->setStrokeWidth(-1);
  EXPECT_EQ(bold->strokeWidth(), 0.0);
}

}  // namespace
