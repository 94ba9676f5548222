#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"

// A flat photo painted in a style that lays brush, turbulence or dry-brush textures along the flow shows
// those textures and nothing of the photo; it must not show them repeating. The styles lay a 256-texel
// brush texture at a scale of 0.8 pixel a texel, so a texture that repeated would repeat every 205 pixels
// at any working size; 768 × 576 holds more than two such periods in each direction.

namespace renderer_testing {
namespace TexturePeriodTests {

using QV::Foundation::CImage;

// ---- Autocorrelation --------------------------------------------------------------------------------------

using Complex = std::complex<double>;

// In-place radix-2 transform of a power-of-two length; inverse without the 1/n (callers normalise).
void Transform(std::vector<Complex>& a, bool inverse) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = 2.0 * M_PI / double(length) * (inverse ? 1.0 : -1.0);
    const Complex step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += length) {
      Complex w(1.0);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const Complex u = a[i + k], v = a[i + k + length / 2] * w;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
        w *= step;
      }
    }
  }
}

void Transform2D(std::vector<Complex>& grid, std::size_t width, std::size_t height, bool inverse) {
  std::vector<Complex> line(width);
  for (std::size_t y = 0; y < height; ++y) {
    std::copy_n(grid.begin() + std::ptrdiff_t(y * width), width, line.begin());
    Transform(line, inverse);
    std::copy(line.begin(), line.end(), grid.begin() + std::ptrdiff_t(y * width));
  }
  line.resize(height);
  for (std::size_t x = 0; x < width; ++x) {
    for (std::size_t y = 0; y < height; ++y) line[y] = grid[y * width + x];
    Transform(line, inverse);
    for (std::size_t y = 0; y < height; ++y) grid[y * width + x] = line[y];
  }
}

std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

struct sPeak {
  double value = -1.0;
  int dx = 0, dy = 0;
};

// The largest normalised autocorrelation of the image's luminance (2 × 2 pixel means) at a shift of at least
// minimumShift pixels along x or y and at most half the image each way (so at least a quarter of the picture
// overlaps itself). 1 is a perfect repeat, around 0 no likeness.
sPeak HighestOffOriginPeak(const CImage& image, int minimumShift) {
  const int w = int(image.Width()) / 2, h = int(image.Height()) / 2;
  std::vector<double> values(std::size_t(w) * std::size_t(h));
  double mean = 0.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum = 0.0;
      for (int b = 0; b < 2; ++b)
        for (int a = 0; a < 2; ++a) {
          const std::uint8_t* p = image.Pixel(std::uint32_t(2 * x + a), std::uint32_t(2 * y + b));
          sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
      values[std::size_t(y) * std::size_t(w) + std::size_t(x)] = sum / 4.0;
      mean += sum / 4.0;
    }
  mean /= double(values.size());
  // Zero padding to at least 1.5 times each side keeps the shifts examined from wrapping round.
  const std::size_t gw = PowerOfTwoAtLeast(std::size_t(w) * 3 / 2), gh = PowerOfTwoAtLeast(std::size_t(h) * 3 / 2);
  std::vector<Complex> grid(gw * gh);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      grid[std::size_t(y) * gw + std::size_t(x)] = values[std::size_t(y) * std::size_t(w) + std::size_t(x)] - mean;
  Transform2D(grid, gw, gh, false);
  for (Complex& c : grid) c = std::norm(c);
  Transform2D(grid, gw, gh, true);
  const double zero = grid[0].real();
  sPeak peak;
  if (!(zero > 0.0)) return peak;
  const int reach = minimumShift / 2;
  for (int dy = 0; dy <= h / 2; ++dy)
    for (int dx = -w / 2; dx <= w / 2; ++dx) {
      if (std::max(std::abs(dx), dy) < reach) continue;
      const std::size_t ix = std::size_t((dx + int(gw)) % int(gw));
      // Each shift's sum covers only the overlapping part: scaled up to the whole picture.
      const double overlap = double(w - std::abs(dx)) * double(h - dy) / (double(w) * double(h));
      const double value = grid[std::size_t(dy) * gw + ix].real() / zero / overlap;
      if (value > peak.value) peak = {value, 2 * dx, 2 * dy};
    }
  return peak;
}

// ---- Painting -------------------------------------------------------------------------------------------

constexpr int kWidth = 768, kHeight = 576;

// width x height opaque pixels of one grey.
CImage FlatPhoto(std::uint8_t grey, int width, int height) {
  CImage image(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = grey;
      p[3] = 255;
    }
  return image;
}

class TexturePeriodTest : public PaintingViewTest, public ::testing::WithParamInterface<std::string> {
protected:
  TexturePeriodTest() : PaintingViewTest(kWidth, kHeight) {}
};

// The peak is looked for from 100 pixels on: closer shifts see the same stroke (strokes run well over 100
// pixels along the flow), and the period to catch is 205 pixels. Measured at this size with the textures
// read where they lie, repeating every 205 pixels: 0.88 (O1) and 0.95 (N1), both at a shift of (206, 0).
// With the random offset: 0.16 (O1) and 0.24 (N1), at (14, 202), a shift with no relation to the texture,
// the likeness of unrelated horizontal strokes lying one above the other. Independent noise stays under 0.1
// (the measure's own test below). A bound of 0.5 sits between the repeat and the strokes, clear of both.
constexpr double kMaximumPeak = 0.5;

TEST_P(TexturePeriodTest, AFlatPhotoShowsNoRepeatingTexture) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const CImage painted =
      PaintedImage(*m_view, tk::Image::fromCImage(FlatPhoto(128, kWidth, kHeight)), GetParam(), tk::Size(kWidth, kHeight));
  ASSERT_EQ(painted.Width(), std::uint32_t(kWidth));
  ASSERT_EQ(painted.Height(), std::uint32_t(kHeight));
  const sPeak peak = HighestOffOriginPeak(painted, 100);
  ASSERT_GE(peak.value, -1.0) << "a flat painting: nothing to correlate";
  EXPECT_LT(peak.value, kMaximumPeak) << GetParam() << ": the painting repeats at a shift of (" << peak.dx << ", "
                                      << peak.dy << ") pixels";
}

// The two styles whose flat areas showed the repeat: brush strokes, turbulence along the flow.
INSTANTIATE_TEST_SUITE_P(TexturedStyles, TexturePeriodTest, ::testing::Values("O1", "N1"));

// Styles whose only texture on a flat photo is the uniform stipple's noise, at stipple scales that make it
// repeat every 256 to 378 pixels (within half this picture's width, where the measure looks). Measured at
// this size with the noise read plainly: above the bound in every one, up to 0.99, at shifts of whole noise
// repeats; read with a shift of its own in every repeat: 0.1 to 0.25 at unrelated shifts, the likeness of
// independent dots blurred into blobs.
INSTANTIATE_TEST_SUITE_P(StippledStyles, TexturePeriodTest,
                         ::testing::Values("NNewPoint", "NNewPoint2", "NNewPoint3", "NNewPoint4", "NAbsString1",
                                           "NStrings", "NStrings2", "I_llusY1", "I_llusY2", "IY", "I8"));

// ---- Turbulence that does not follow the flow -----------------------------------------------------------
//
// With "Turbulence Use Flow Field On/Off" off, the turbulence texture is laid over the finished painting
// without regard to the flow, read in random-offset cells half a texture repeat wide (the shader tests check
// that the read itself keeps no period). Here the whole painting is checked: what the pass adds, measured
// alone as the painting with the turbulence less the same painting without it (the strokes under it would
// hide a faint repeat, and are checked above), shows no repeat, neither of the texture nor of the cells.
constexpr int kTurbulenceWidth = 896, kTurbulenceHeight = 448;

class PlainTurbulencePeriodTest : public PaintingViewTest, public ::testing::WithParamInterface<std::string> {
protected:
  PlainTurbulencePeriodTest() : PaintingViewTest(kTurbulenceWidth, kTurbulenceHeight) {}
  // The painting of the current photo with the turbulence off the flow, at the style's strength or none.
  CImage Paint(bool turbulence) {
    AdjustmentStyleFactory::setStyle(GetParam());
    AdjustmentGraphicsFactory::setAdjustment("Turbulence Use Flow Field On/Off", 0.0);
    if (!turbulence) AdjustmentGraphicsFactory::setAdjustment("Turbulence Strength", 0.0);
    const tk::ImagePtr painted =
        m_view->drawCurrentImageToImageOfSize(tk::Size(kTurbulenceWidth, kTurbulenceHeight), false);
    return painted ? painted->toCImage() : CImage();
  }
};

// Measured at this size: 0.11 (O1) and 0.13 (N1), at unrelated shifts, near independent noise; a cell
// lattice whose blends changed the grain would repeat every cell. The bound is the one above.
TEST_P(PlainTurbulencePeriodTest, TheTurbulenceOffTheFlowShowsNoRepeat) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  m_view->setImageWithImage(tk::Image::fromCImage(FlatPhoto(128, kTurbulenceWidth, kTurbulenceHeight)));
  const CImage with = Paint(true), without = Paint(false);
  ASSERT_EQ(with.Width(), std::uint32_t(kTurbulenceWidth));
  ASSERT_EQ(without.Width(), std::uint32_t(kTurbulenceWidth));
  // The turbulence alone: the difference of the two paintings' luminance.
  const int w = kTurbulenceWidth, h = kTurbulenceHeight;
  std::vector<double> d(std::size_t(w) * std::size_t(h));
  double sum = 0.0, squares = 0.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* a = with.Pixel(std::uint32_t(x), std::uint32_t(y));
      const std::uint8_t* b = without.Pixel(std::uint32_t(x), std::uint32_t(y));
      const double v = 0.299 * (a[0] - b[0]) + 0.587 * (a[1] - b[1]) + 0.114 * (a[2] - b[2]);
      d[std::size_t(y) * std::size_t(w) + std::size_t(x)] = v;
      sum += v;
      squares += v * v;
    }
  const double n = double(w) * h;
  ASSERT_GT(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))), 2.0)
      << GetParam() << ": the turbulence left no mark to measure";
  // Less its mean over 49 × 49 pixels, which leaves the texture's finer octaves: the blobs of the coarsest,
  // some 100 pixels across, are too few in this picture for their likeness at a distance to mean anything,
  // while a repeat of the texture repeats its finer octaves as exactly. Four times as strong around mid-grey.
  constexpr int kReach = 24;
  std::vector<double> integral(std::size_t(w + 1) * std::size_t(h + 1), 0.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      integral[std::size_t(y + 1) * std::size_t(w + 1) + std::size_t(x + 1)] =
          d[std::size_t(y) * std::size_t(w) + std::size_t(x)] + integral[std::size_t(y) * std::size_t(w + 1) + std::size_t(x + 1)] +
          integral[std::size_t(y + 1) * std::size_t(w + 1) + std::size_t(x)] - integral[std::size_t(y) * std::size_t(w + 1) + std::size_t(x)];
  CImage added(std::uint32_t(w), std::uint32_t(h), CImage::EFormat::RGBA8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - kReach), x1 = std::min(w, x + kReach + 1);
      const int y0 = std::max(0, y - kReach), y1 = std::min(h, y + kReach + 1);
      const auto at = [&](int xx, int yy) { return integral[std::size_t(yy) * std::size_t(w + 1) + std::size_t(xx)]; };
      const double local = (at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0)) / double((x1 - x0) * (y1 - y0));
      const double v = d[std::size_t(y) * std::size_t(w) + std::size_t(x)] - local;
      std::uint8_t* q = added.Pixel(std::uint32_t(x), std::uint32_t(y));
      q[0] = q[1] = q[2] = std::uint8_t(std::clamp(std::lround(128.0 + 4.0 * v), 0L, 255L));
      q[3] = 255;
    }
  const sPeak peak = HighestOffOriginPeak(added, 100);
  EXPECT_LT(peak.value, kMaximumPeak) << GetParam() << ": the turbulence repeats at a shift of (" << peak.dx << ", "
                                      << peak.dy << ") pixels";
}

// No built-in style turns the switch off; the styles that paint turbulence along the flow, with it turned off
// (as a user's own settings may).
INSTANTIATE_TEST_SUITE_P(TurbulentStyles, PlainTurbulencePeriodTest, ::testing::Values("O1", "N1"));

// The measure itself: a picture made of one tile repeated shows the tile's period at full strength, and
// independent noise shows none.
TEST(TexturePeriodMeasure, FindsARepeatAndNotNoise) {
  CImage tiled(kWidth, kHeight, CImage::EFormat::RGBA8), noise(kWidth, kHeight, CImage::EFormat::RGBA8);
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return std::uint8_t(state >> 56);
  };
  std::vector<std::uint8_t> tile(150 * 150);
  for (std::uint8_t& v : tile) v = next();
  for (std::uint32_t y = 0; y < std::uint32_t(kHeight); ++y)
    for (std::uint32_t x = 0; x < std::uint32_t(kWidth); ++x) {
      std::uint8_t* t = tiled.Pixel(x, y);
      std::uint8_t* n = noise.Pixel(x, y);
      t[0] = t[1] = t[2] = tile[(y % 150) * 150 + (x % 150)];
      n[0] = n[1] = n[2] = next();
      t[3] = n[3] = 255;
    }
  const sPeak repeat = HighestOffOriginPeak(tiled, 100);
  EXPECT_GT(repeat.value, 0.99);
  EXPECT_EQ(repeat.dx % 150, 0);
  EXPECT_EQ(repeat.dy % 150, 0);
  EXPECT_LT(HighestOffOriginPeak(noise, 100).value, 0.1);
}

}  // namespace TexturePeriodTests
}  // namespace renderer_testing
