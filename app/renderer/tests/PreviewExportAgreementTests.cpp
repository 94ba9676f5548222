// The full-resolution painting that export makes agrees with the painting at the working size: drawn from
// the same scene at twice the size with the filter scale export uses, then scaled down to the working
// size, it has the same colours and its strokes run the same way, in one piece and in tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/ImageUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/MemoryMappedData.h"
#include "graphics/platform/CommonRenderThreading.h"

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;
using QV::Graphics::CommonRenderThreading;

constexpr int kWorkingWidth = 224;
constexpr int kWorkingHeight = 168;
constexpr int kFilterScale = 2;

// A photo-like scene with clear oriented structure, sampled at any size so that the large picture holds
// the same scene with finer detail: diagonal bands on the left, arcs round the bottom-right corner on the
// right, soft bands of another slant at the top, over a slow colour gradient. The bands are smooth
// (sinusoidal), about 16 working pixels apart, wide enough for every style to keep them.
CImage Scene(int width, int height) {
  CImage scene(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  const double pi = 3.14159265358979323846;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Scene coordinates: the working width is 1 (the picture keeps the working aspect).
      const double u = (x + 0.5) / width, v = (y + 0.5) / width;
      double phase;
      if (v < 0.18)
        phase = (u * 0.34 - v * 0.94) * 13.0;
      else if (u < 0.5)
        phase = (u + v) * 0.7071 * 14.0;
      else
        phase = std::hypot(u - 1.05, v - 0.8) * 14.0;
      const double band = 0.5 + 0.5 * std::sin(2.0 * pi * phase);
      const double r = 60.0 + 150.0 * band * (0.6 + 0.4 * u);
      const double g = 70.0 + 120.0 * band * (1.0 - 0.5 * v) + 30.0 * v;
      const double b = 110.0 + 90.0 * (1.0 - band) * (0.5 + 0.5 * u);
      std::uint8_t* p = scene.Pixel(std::uint32_t(x), std::uint32_t(y));
      p[0] = std::uint8_t(std::clamp(std::lround(r), 0L, 255L));
      p[1] = std::uint8_t(std::clamp(std::lround(g), 0L, 255L));
      p[2] = std::uint8_t(std::clamp(std::lround(b), 0L, 255L));
      p[3] = 255;
    }
  return scene;
}

// Luminance of an RGBA image as floats, row by row.
std::vector<double> Luminance(const CImage& image) {
  std::vector<double> l(std::size_t(image.Width()) * image.Height());
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      l[std::size_t(y) * image.Width() + x] = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  return l;
}

// The dominant orientation of a block: the angle (degrees, 0 to 180) of the gradient's principal direction
// from the structure tensor summed over the block, and its coherence ((l1 - l2) / (l1 + l2), 0 for no
// preferred direction, 1 for parallel lines).
struct sOrientation {
  double degrees = 0.0;
  double coherence = 0.0;
};

sOrientation BlockOrientation(const std::vector<double>& l, int width, int x0, int y0, int size) {
  double jxx = 0.0, jyy = 0.0, jxy = 0.0;
  for (int y = y0 + 1; y < y0 + size - 1; ++y)
    for (int x = x0 + 1; x < x0 + size - 1; ++x) {
      const auto at = [&](int xx, int yy) { return l[std::size_t(yy) * std::size_t(width) + std::size_t(xx)]; };
      const double gx = 0.5 * (at(x + 1, y) - at(x - 1, y));
      const double gy = 0.5 * (at(x, y + 1) - at(x, y - 1));
      jxx += gx * gx;
      jyy += gy * gy;
      jxy += gx * gy;
    }
  sOrientation o;
  const double trace = jxx + jyy;
  if (trace <= 1e-9) return o;
  o.coherence = std::sqrt((jxx - jyy) * (jxx - jyy) + 4.0 * jxy * jxy) / trace;
  o.degrees = 0.5 * std::atan2(2.0 * jxy, jxx - jyy) * 180.0 / 3.14159265358979323846;
  if (o.degrees < 0.0) o.degrees += 180.0;
  return o;
}

// The difference of two orientations, 0 to 90 degrees.
double OrientationDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 180.0);
  return std::min(d, 180.0 - d);
}

struct sAgreementCase {
  const char* style;
  int tileCap;  // 0: the device's own limit (one tile)
  // 0: the renderer's own tile pixel budget (one strip at this size); above 0, strips of that many pixels
  // at most, overlapping by their border.
  std::uint64_t stripPixels = 0;
};

class PreviewExportAgreementTest : public PaintingViewTest, public ::testing::WithParamInterface<sAgreementCase> {
protected:
  PreviewExportAgreementTest() : PaintingViewTest(kWorkingWidth, kWorkingHeight) {}
  void TearDown() override {
    if (m_view && m_view->graphicsController() != nullptr) {
      SetTileCap(0);
      SetStripPixels(0);
    }
    PaintingViewTest::TearDown();
  }

  void SetTileCap(int cap) {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { m_view->graphicsController()->SetMaximumTileSizeForTesting(cap); });
  }
  void SetStripPixels(std::uint64_t pixels) {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { m_view->graphicsController()->SetTilePixelBudgetForTesting(pixels); });
  }
};

TEST_P(PreviewExportAgreementTest, TheFullResolutionPaintingScaledDownMatchesTheWorkingSizePainting) {
  const sAgreementCase c = GetParam();
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const tk::Size working(kWorkingWidth, kWorkingHeight);
  m_view->setImageWithImage(tk::Image::fromCImage(Scene(kWorkingWidth, kWorkingHeight)));
  AdjustmentStyleFactory::setStyle(c.style);
  const tk::ImagePtr preview = m_view->drawCurrentImageToImageOfSize(working, false);
  ASSERT_NE(preview, nullptr);

  // The export's road: the large photo memory-mapped, drawn with the full width over the working width as
  // the filter scale.
  const auto large = tk::Image::fromCImage(Scene(kWorkingWidth * kFilterScale, kWorkingHeight * kFilterScale));
  const auto mapped = MemoryMappedImage::memoryMappedImageWithImage(*large);
  ASSERT_NE(mapped, nullptr);
  SetTileCap(c.tileCap);
  SetStripPixels(c.stripPixels);
  const tk::ImagePtr full = m_view->drawMemoryMappedImageToImage(mapped, double(kFilterScale));
  ASSERT_NE(full, nullptr);
  ASSERT_EQ(full->size(), tk::Size(kWorkingWidth * kFilterScale, kWorkingHeight * kFilterScale));
  if (c.tileCap > 0 || c.stripPixels > 0) {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { EXPECT_GT(m_view->graphicsController()->LastHighResolutionTiles().size(), 1u); });
  }
  const tk::ImagePtr reduced = ImageUtility::resizedImage(full, working, ImageUtility::InterpolationQuality::High);
  ASSERT_NE(reduced, nullptr);

  const CImage a = preview->toCImage();
  const CImage b = reduced->toCImage();
  ASSERT_EQ(a.Width(), std::uint32_t(kWorkingWidth));
  ASSERT_EQ(b.Width(), std::uint32_t(kWorkingWidth));
  ASSERT_EQ(a.Height(), b.Height());

  // Colours: the mean absolute difference over red, green and blue of 4 x 4 block means. The larger
  // painting rightly holds finer detail (its brush and canvas grain is drawn at twice the resolution), so
  // single pixels are not compared: the colour of each small patch is.
  constexpr int kPatch = 4;
  double sum = 0.0;
  int patches = 0;
  for (int y = 0; y + kPatch <= kWorkingHeight; y += kPatch)
    for (int x = 0; x + kPatch <= kWorkingWidth; x += kPatch) {
      for (int k = 0; k < 3; ++k) {
        double ma = 0.0, mb = 0.0;
        for (int yy = y; yy < y + kPatch; ++yy)
          for (int xx = x; xx < x + kPatch; ++xx) {
            ma += a.Pixel(std::uint32_t(xx), std::uint32_t(yy))[k];
            mb += b.Pixel(std::uint32_t(xx), std::uint32_t(yy))[k];
          }
        sum += std::fabs(ma - mb) / (kPatch * kPatch);
      }
      ++patches;
    }
  const double meanDifference = sum / (patches * 3.0);

  // Strokes: the dominant orientation of each 28-pixel block where both paintings have one (a coherence of
  // 0.35 or more: parallel strokes under the canvas grain; grain alone stays well below).
  constexpr int kBlock = 28;
  constexpr double kClear = 0.35;
  const std::vector<double> la = Luminance(a), lb = Luminance(b);
  int clear = 0, agreeing = 0;
  double worst = 0.0;
  std::string disagreements;
  for (int y = 0; y + kBlock <= kWorkingHeight; y += kBlock)
    for (int x = 0; x + kBlock <= kWorkingWidth; x += kBlock) {
      const sOrientation oa = BlockOrientation(la, kWorkingWidth, x, y, kBlock);
      const sOrientation ob = BlockOrientation(lb, kWorkingWidth, x, y, kBlock);
      if (oa.coherence < kClear || ob.coherence < kClear) continue;
      ++clear;
      const double d = OrientationDifference(oa.degrees, ob.degrees);
      worst = std::max(worst, d);
      if (d <= 20.0) {
        ++agreeing;
      } else {
        char line[96];
        std::snprintf(line, sizeof line, " (%d, %d): %.0f vs %.0f", x, y, oa.degrees, ob.degrees);
        disagreements += line;
      }
    }
  std::printf("%s, tile cap %d: mean difference %.2f; %d of %d clear blocks within 20 degrees, worst %.1f\n",
              c.style, c.tileCap, meanDifference, agreeing, clear, worst);

  // Painted alike, patches differ by the grain of brush and canvas only: under 16 of 255 (a painting with
  // its strokes turned, or its relief and textures at another scale, differs by 19 to 28).
  EXPECT_LT(meanDifference, 16.0);
  // The scene's bands are clear nearly everywhere: three blocks in four at least must take part (a
  // painting whose relief drowns the bands leaves far fewer).
  EXPECT_GE(clear, 36);
  EXPECT_EQ(agreeing, clear) << "blocks whose strokes turned:" << disagreements;
}

INSTANTIATE_TEST_SUITE_P(Styles, PreviewExportAgreementTest,
                         ::testing::Values(sAgreementCase{"O1", 0}, sAgreementCase{"N1", 0}, sAgreementCase{"I1", 0},
                                           sAgreementCase{"O1", 160}, sAgreementCase{"N1", 160},
                                           sAgreementCase{"I1", 160}),
                         [](const ::testing::TestParamInfo<sAgreementCase>& info) {
                           return std::string(info.param.style) +
                                  (info.param.tileCap > 0 ? "_Tiled" : "_OneTile");
                         });

// Strips cut for memory: three of whole rows, each painting a border beyond its own.
INSTANTIATE_TEST_SUITE_P(Strips, PreviewExportAgreementTest,
                         ::testing::Values(sAgreementCase{"O1", 0, 448 * 130}, sAgreementCase{"N1", 0, 448 * 130},
                                           sAgreementCase{"I1", 0, 448 * 130}),
                         [](const ::testing::TestParamInfo<sAgreementCase>& info) {
                           return std::string(info.param.style) + "_Strips";
                         });

}  // namespace
}  // namespace renderer_testing
