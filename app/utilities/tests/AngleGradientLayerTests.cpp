#include <QImage>

#include <cstdint>
#include <vector>

#include "app/utilities/AngleGradientLayer.h"
#include "app/utilities/EffectColor.h"
#include "app/utilities/ViewAppearanceUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/layers/LayerRenderer.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::testing::colorNear;
using tk::testing::pixelAt;

class AngleGradientLayerTest : public UtilitiesTest {};

QColor pixelOf(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST_F(AngleGradientLayerTest, PacksColoursIntoBytes) {
  struct Case {
    const char* label;
    tk::Color color;
    std::uint32_t word;
  };
  const Case cases[] = {
      {"red", tk::Color::red(), 0xff0000ffu},
      {"grey 0.5 (white value for all three)", tk::Color::white(0.5), 0x7f7f7fffu},
      {"half transparent blue, truncated", tk::Color::rgb(0, 0, 1, 0.5), 0x0000ff7fu},
      {"a pattern has no components", tk::Color::pattern(QImage(2, 2, QImage::Format_RGBA8888)), 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AngleGradientLayer::packedColor(c.color), c.word);
  }
}

TEST_F(AngleGradientLayerTest, TheSpectrumStartsRedRightOfTheCentreAndTurnsTowardsLargerRows) {
  const QImage image = AngleGradientLayer::spectrumGradientLayer()->newImageGradientInRect(tk::Rect(0, 0, 100, 100));
  ASSERT_EQ(image.size(), QSize(100, 100));
  image.save("/tmp/ua/spectrum.png");
  EXPECT_TRUE(colorNear(pixelOf(image, 75, 50), QColor(255, 0, 0)));
  // A quarter turn on, below the centre: half way from orange to yellow.
  EXPECT_TRUE(colorNear(pixelOf(image, 50, 99), QColor(255, 191, 0)));
  // Half a turn: between green (3/6) and blue (4/6), at the start of the blend.
  EXPECT_TRUE(colorNear(pixelOf(image, 1, 50), QColor(0, 255, 0)));
  // Just above the centre row on the right: the largest angles, nearly red again.
  EXPECT_TRUE(colorNear(pixelOf(image, 99, 49), QColor(255, 0, 0), 8));
}

TEST_F(AngleGradientLayerTest, TheFlatSpectrumIsPureOrangeInItsBand) {
  const QImage image = AngleGradientLayer::flatSpectrumGradientLayer()->newImageGradientInRect(tk::Rect(0, 0, 200, 200));
  image.save("/tmp/ua/flat-spectrum.png");
  // 72 degrees from the centre: t = 0.2, between the locations 0.16 and 0.328.
  EXPECT_TRUE(colorNear(pixelOf(image, 125, 176), QColor(255, 127, 0), 0));
  EXPECT_TRUE(colorNear(pixelOf(image, 199, 100), QColor(255, 0, 0), 0));
}

TEST_F(AngleGradientLayerTest, LocationsApplyOnlyWithOnePerColour) {
  const std::vector<std::uint32_t> colors{0xff0000ffu, 0x00ff00ffu, 0x0000ffffu};
  const auto even = AngleGradientLayer::conicGradientPixels(21, 13, colors, {});
  EXPECT_EQ(AngleGradientLayer::conicGradientPixels(21, 13, colors, {0.0, 0.9}), even);
  EXPECT_NE(AngleGradientLayer::conicGradientPixels(21, 13, colors, {0.0, 0.9, 1.0}), even);
}

TEST_F(AngleGradientLayerTest, EdgeCasesOfColoursLocationsAndSizes) {
  // No colours: a transparent picture. No size: nothing.
  const auto empty = AngleGradientLayer::conicGradientPixels(4, 3, {}, {});
  EXPECT_EQ(empty, std::vector<std::uint32_t>(12, 0u));
  EXPECT_TRUE(AngleGradientLayer::conicGradientPixels(0, 3, {0xff0000ffu}, {}).empty());
  EXPECT_TRUE(AngleGradientLayer::make()->newImageGradientInRect(tk::Rect(0, 0, 0.5, 10)).isNull());

  // Before the first location: the first colour. Pixel (3, 2) of 4 × 4 lies at 45 degrees: t = 0.125.
  const auto late = AngleGradientLayer::conicGradientPixels(4, 4, {0xff0000ffu, 0x0000ffffu}, {0.5, 1.0});
  EXPECT_EQ(late[2 * 4 + 3], 0xff0000ffu);

  // One colour everywhere; a half-transparent colour is premultiplied.
  const auto single = AngleGradientLayer::conicGradientPixels(3, 3, {0xff00007fu}, {});
  EXPECT_EQ(single, std::vector<std::uint32_t>(9, 0x7f00007fu));
}

TEST_F(AngleGradientLayerTest, TheLayerDrawsItsGradientOverItsBackgroundAndRedrawsForANewSize) {
  auto layer = AngleGradientLayer::angleGradientLayer({tk::Color::red(), tk::Color::blue()});
  ASSERT_EQ(layer->colors().size(), 3u);
  EXPECT_EQ(layer->colors().back(), tk::Color::red());
  EXPECT_TRUE(layer->needsDisplayOnBoundsChange());
  layer->setBounds(tk::Rect(0, 0, 80, 60));
  const tk::ImagePtr image = layer->drawToImage();
  ASSERT_NE(image, nullptr);
  image->pixels().save("/tmp/ua/angle-layer.png");
  EXPECT_EQ(image->size(), tk::Size(80, 60));
  EXPECT_TRUE(colorNear(pixelAt(image->pixels(), 70, 30), QColor(255, 0, 0), 8));
  EXPECT_TRUE(colorNear(pixelAt(image->pixels(), 5, 30), QColor(0, 0, 255), 12));

  layer->setBounds(tk::Rect(0, 0, 40, 40));
  const tk::ImagePtr smaller = layer->drawToImage();
  ASSERT_NE(smaller, nullptr);
  EXPECT_TRUE(colorNear(pixelAt(smaller->pixels(), 2, 20), QColor(0, 0, 255), 12));
}

// --- Effect colours and custom backgrounds ---

TEST_F(AngleGradientLayerTest, AGradientBackgroundFollowsItsViewAndGoesForAPlainColour) {
  auto view = tk::View::make(tk::Rect(0, 0, 100, 60));
  auto child = tk::View::make(tk::Rect(10, 10, 20, 20));
  view->addSubview(child);
  const EffectColor gradient = EffectColor::colorWithGradient({tk::Color::red(), tk::Color::blue()});
  EXPECT_TRUE(gradient.isGradient());
  EXPECT_FALSE(gradient.isVisualEffect());
  EXPECT_EQ(gradient.gradientColors(), (std::vector<tk::Color>{tk::Color::red(), tk::Color::blue()}));
  EXPECT_EQ(gradient.color(), tk::Color::clear());
  EXPECT_TRUE(gradient.layer()->shouldRasterize());

  ViewAppearanceUtility::setCustomBackgroundColor(*view, gradient);
  ASSERT_FALSE(view->layer().sublayers().empty());
  EXPECT_EQ(view->layer().sublayers().front(), gradient.layer());
  EXPECT_EQ(ViewAppearanceUtility::backgroundLayer(*view), gradient.layer().get());
  EXPECT_EQ(gradient.layer()->frame(), tk::Rect(0, 0, 100, 60));
  EXPECT_EQ(view->backgroundColor(), tk::Color::clear());
  EXPECT_TRUE(view->clipsToBounds());

  view->setFrame(tk::Rect(0, 0, 200, 90));
  view->layoutIfNeeded();
  EXPECT_EQ(gradient.layer()->frame(), tk::Rect(0, 0, 200, 90));

  const QImage picture = tk::LayerRenderer::renderToImage(view->layer(), tk::Size(200, 90), 1.0, tk::TraitCollection());
  picture.save("/tmp/ua/gradient-background.png");
  EXPECT_TRUE(colorNear(pixelAt(picture, 100, 1), QColor(255, 0, 0), 8));
  EXPECT_TRUE(colorNear(pixelAt(picture, 100, 88), QColor(0, 0, 255), 8));

  ViewAppearanceUtility::setCustomBackgroundColor(*view, tk::Color::green());
  EXPECT_EQ(ViewAppearanceUtility::backgroundLayer(*view), nullptr);
  EXPECT_EQ(gradient.layer()->superlayer(), nullptr);
  EXPECT_EQ(view->backgroundColor(), tk::Color::green());
  EXPECT_EQ(view->subviews().size(), 1u);
}

TEST_F(AngleGradientLayerTest, AnEffectBackgroundIsTheEffectViewsLayer) {
  auto view = tk::View::make(tk::Rect(0, 0, 50, 50));
  const EffectColor effect =
      EffectColor::colorWithVisualEffect(tk::VisualEffect::blur(tk::BlurEffectStyle::Dark), tk::Color::red());
  EXPECT_TRUE(effect.isVisualEffect());
  EXPECT_EQ(effect.visualEffect(), tk::VisualEffect::blur(tk::BlurEffectStyle::Dark));
  EXPECT_FALSE(effect.view()->isUserInteractionEnabled());
  EXPECT_EQ(static_cast<tk::VisualEffectView&>(*effect.view()).contentView()->backgroundColor(), tk::Color::red());

  ViewAppearanceUtility::setCustomBackgroundColor(*view, effect);
  EXPECT_EQ(ViewAppearanceUtility::backgroundLayer(*view), &effect.view()->layer());
  EXPECT_EQ(view->subviews().front(), effect.view());
  // Touches go to what lies behind the background, not to it.
  EXPECT_EQ(view->hitTest(tk::Point(25, 25), nullptr), view.get());

  ViewAppearanceUtility::removeCustomBackgroundColor(*view);
  EXPECT_EQ(ViewAppearanceUtility::backgroundLayer(*view), nullptr);
  EXPECT_TRUE(view->subviews().empty());
}

}  // namespace
