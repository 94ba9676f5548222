#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"

// Every canvas changes the surface of a painting: a flat grey photo, painted in a style on a canvas,
// carries the canvas's grain, where on no canvas it stays nearly flat; the Canvas strength scales it.

namespace renderer_testing {
namespace CanvasPaintTests {

using QV::Foundation::CImage;
using CF = AdjustmentCanvasFactory;

constexpr int kSide = 128;

CImage FlatGreyPhoto() {
  CImage image(kSide, kSide, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < kSide; ++y)
    for (std::uint32_t x = 0; x < kSide; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = 128;
      p[3] = 255;
    }
  return image;
}

double Luminance(const CImage& image, int x, int y) {
  const std::uint8_t* p = image.Pixel(std::uint32_t(x), std::uint32_t(y));
  return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

// The high-frequency energy of a picture of luminances: the mean difference (0...255) of each pixel from
// the mean of its four neighbours, the border left out.
double HighFrequencyEnergy(const std::vector<double>& values) {
  const auto at = [&](int x, int y) { return values[std::size_t(y) * kSide + std::size_t(x)]; };
  double sum = 0.0;
  int count = 0;
  for (int y = 1; y + 1 < kSide; ++y)
    for (int x = 1; x + 1 < kSide; ++x) {
      sum += std::abs(at(x, y) - 0.25 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)));
      ++count;
    }
  return sum / count;
}

// The painting's own high-frequency energy.
double HighFrequencyEnergy(const CImage& image) {
  std::vector<double> values(std::size_t(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) values[std::size_t(y) * kSide + std::size_t(x)] = Luminance(image, x, y);
  return HighFrequencyEnergy(values);
}

// The high-frequency energy of what the canvas changed: of the difference between two paintings of the
// same photo in the same style. The style's own strokes, alike in both, drop out.
double HighFrequencyChange(const CImage& a, const CImage& b) {
  std::vector<double> values(std::size_t(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      values[std::size_t(y) * kSide + std::size_t(x)] = Luminance(a, x, y) - Luminance(b, x, y);
  return HighFrequencyEnergy(values);
}

std::vector<std::string> Canvases() {
  std::vector<std::string> names;
  for (const std::string& name : CF::canvasTypes())
    if (!CF::isAutoCanvas(name) && name != CF::kNoCanvas) names.push_back(name);
  return names;
}

class CanvasPaintTest : public PaintingViewTest {
protected:
  CanvasPaintTest() : PaintingViewTest(kSide, kSide) {}

  // The flat grey photo painted in the style on the canvas.
  CImage Painting(const std::string& style, const std::string& canvas) {
    m_view->setImageWithImage(tk::Image::fromCImage(FlatGreyPhoto()));
    AdjustmentStyleFactory::setStyle(style);
    CF::setCanvas(canvas);
    const tk::ImagePtr painted = m_view->drawCurrentImageToImageOfSize(tk::Size(kSide, kSide), false);
    return painted ? painted->toCImage() : CImage();
  }
};

class EveryCanvasPaintTest : public CanvasPaintTest, public ::testing::WithParamInterface<std::string> {};

// The margin, in luminance levels of 0...255: the high-frequency energy a canvas adds to the painting on
// no canvas. Measured at 128 x 128 pixels: from about 0.5 (the smooth board under a watercolour, whose
// grain is faint and broad) to 11 (the finest weave in the unpainted base style).
constexpr double kMargin = 0.4;

TEST_P(EveryCanvasPaintTest, ChangesThePaintingsSurface) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const char* style : {"O1", "WJ", "None"}) {
    SCOPED_TRACE(style);
    const CImage bare = Painting(style, CF::kNoCanvas);
    const CImage laid = Painting(style, GetParam());
    ASSERT_FALSE(bare.Empty() || laid.Empty()) << "nothing painted";
    const double change = HighFrequencyChange(laid, bare);
    std::printf("%s on %s: energy %.2f on no canvas, %.2f on the canvas; the canvas's %.2f\n", style,
                GetParam().c_str(), HighFrequencyEnergy(bare), HighFrequencyEnergy(laid), change);
    EXPECT_GT(change, kMargin);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCanvas, EveryCanvasPaintTest, ::testing::ValuesIn(Canvases()), StyleTestName);

// The side bar's Canvas strength scales the canvas: nothing of it at 0, more of it above the default.
TEST_F(CanvasPaintTest, TheCanvasStrengthScalesTheCanvas) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const CImage bare = Painting("O1", CF::kNoCanvas);
  std::map<double, double> change;
  for (double strength : {0.0, 0.5, 1.0}) {
    AdjustmentGraphicsFactory::setAdjustment("Global Surface Strength", strength);
    change[strength] = HighFrequencyChange(Painting("O1", "Coarse Linen"), bare);
  }
  AdjustmentGraphicsFactory::setAdjustment("Global Surface Strength", 0.5);
  std::printf("the canvas's energy at strength 0, 0.5 and 1: %.2f, %.2f, %.2f\n", change[0.0], change[0.5], change[1.0]);
  EXPECT_LT(change[0.0], 0.1 * change[0.5]) << "at 0 the canvas is all but gone";
  EXPECT_GT(change[0.5], kMargin);
  EXPECT_GT(change[1.0], 1.3 * change[0.5]);
}

}  // namespace CanvasPaintTests
}  // namespace renderer_testing
