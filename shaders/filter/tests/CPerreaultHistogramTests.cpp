#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/filter/CPerreaultHistogram.h"
#include "shaders/filter/QVReferenceFilters.h"

namespace QV::Shaders {
namespace CPerreaultHistogramTests {

using QV::Foundation::CLogCapture;
using QV::Math::CIVector2;
using QV::Math::CIVector4;

using Bytes = std::vector<unsigned char>;

// A textured grey image: smooth gradients with a hard edge and some noise, so that windows mix levels both
// within and beyond the range kernels' reach.
Bytes Picture(int width, int height) {
  Bytes image(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int base = x < width / 2 ? 60 + 3 * y : 170 + 2 * x;
      const int noise = ((x * 7919 + y * 104729) % 37) - 18;
      image[static_cast<std::size_t>(y * width + x)] = static_cast<unsigned char>(std::clamp(base + noise, 0, 255));
    }
  return image;
}

// The histogram bilateral reference run on the image spread into 4-byte pixels, read back as one byte each.
Bytes Reference(const Bytes& image, int width, int height, int size, double sigma) {
  Bytes wide(image.size() * 4), out(image.size() * 4);
  for (std::size_t i = 0; i < image.size(); ++i) wide[4 * i + 1] = image[i];
  ReferenceHistogramBilateralFilter(size, 4, 1, sigma, width, height, wide, out);
  Bytes grey(image.size());
  for (std::size_t i = 0; i < image.size(); ++i) grey[i] = out[4 * i];
  return grey;
}

// The surface blur computed directly: every pixel's clipped window weighted by the tent of width 600 sigma.
Bytes SurfaceBlurModel(const Bytes& image, int width, int height, int size, double sigma) {
  const double D = sigma * 2.3529411764705883 * 255.0;
  const int r = size / 2;
  Bytes out(image.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int c = image[static_cast<std::size_t>(y * width + x)];
      double sum = 0.0, total = 0.0;
      for (int j = std::max(0, y - r); j <= std::min(height - 1, y + r); ++j)
        for (int i = std::max(0, x - r); i <= std::min(width - 1, x + r); ++i) {
          const int v = image[static_cast<std::size_t>(j * width + i)];
          const double weight = std::max(0.0, 1.0 - 2.0 * std::abs(v - c) / D);
          sum += v * weight;
          total += weight;
        }
      out[static_cast<std::size_t>(y * width + x)] = static_cast<unsigned char>(std::floor(sum / total + 0.5));
    }
  return out;
}

template <typename Filter>
Bytes Filtered(const Bytes& image, int width, int height, const CIVector4<int>& region, int size, double sigma,
               unsigned char background = 0) {
  Bytes out(image.size(), background);
  Filter filter(CIVector2<int>(width, height), region, size, sigma, image.data());
  filter.Process(out.data());
  return out;
}

// ---- Range kernels ----

TEST(PerreaultRangeKernels, FollowSigmaAsAFractionOfTheGreyRange) {
  const Bytes image(4, 0);
  const CIVector2<int> dimensions(2, 2);
  const CIVector4<int> all(0, 0, 2, 2);
  EXPECT_EQ(CPerreaultHistogramBilateralFilter(dimensions, all, 3, 0.1, image.data()).RangeRadius(), 52);
  EXPECT_EQ(CPerreaultHistogramBilateralFilter(dimensions, all, 3, 10.0, image.data()).RangeRadius(), 253);
  EXPECT_EQ(CPerreaultHistogramBilateralFilter(dimensions, all, 3, 0.0, image.data()).RangeKernel().size(), 511u);
  const CPerreaultHistogramSurfaceBlurFilter blur(dimensions, all, 3, 0.1, image.data());
  EXPECT_EQ(blur.RangeKernel().size(), 61u);
  EXPECT_EQ(blur.RangeRadius(), 30);
  EXPECT_EQ(CPerreaultHistogramSurfaceBlurFilter(dimensions, all, 3, 0.004, image.data()).RangeKernel().size(), 3u);
  // The Gaussian's weights fall from the centre and sum to 1.
  const CPerreaultHistogramBilateralFilter bilateral(dimensions, all, 3, 0.1, image.data());
  double sum = 0.0;
  for (double w : bilateral.RangeKernel()) sum += w;
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_NEAR(bilateral.RangeKernel()[52 + 10] / bilateral.RangeKernel()[52], std::exp(-100.0 / (2 * 25.5 * 25.5)),
              1e-12);
}

// ---- Filtering against direct computations ----

struct sRegionCase {
  const char* what;
  int width, height;
  CIVector4<int> region;
  int size;
  double sigma;
};

void PrintTo(const sRegionCase& c, std::ostream* os) { *os << c.what; }

class PerreaultFilters : public ::testing::TestWithParam<sRegionCase> {
 protected:
  // Inside the region the output is the expected image, outside it the fill value 7 stays.
  static void ExpectRegionFiltered(const sRegionCase& c, const Bytes& image, const Bytes& out, const Bytes& expected) {
    int changed = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inside =
            x >= c.region.x && x < c.region.x + c.region.z && y >= c.region.y && y < c.region.y + c.region.w;
        const std::size_t i = static_cast<std::size_t>(y * c.width + x);
        EXPECT_EQ(out[i], inside ? expected[i] : 7) << x << ", " << y;
        if (inside && out[i] != image[i]) ++changed;
      }
    // The picture is rough enough that the filter changes something wherever it has neighbours to mix.
    if (c.region.z * c.region.w > 1) {
      EXPECT_GT(changed, 0);
    }
  }
};

TEST_P(PerreaultFilters, BilateralMatchesTheDirectReferenceInsideTheRegion) {
  const sRegionCase& c = GetParam();
  const Bytes image = Picture(c.width, c.height);
  const Bytes out =
      Filtered<CPerreaultHistogramBilateralFilter>(image, c.width, c.height, c.region, c.size, c.sigma, 7);
  const Bytes expected = Reference(image, c.width, c.height, c.size, c.sigma);
  ExpectRegionFiltered(c, image, out, expected);
}

TEST_P(PerreaultFilters, SurfaceBlurMatchesTheDirectModelInsideTheRegion) {
  const sRegionCase& c = GetParam();
  const Bytes image = Picture(c.width, c.height);
  const Bytes out =
      Filtered<CPerreaultHistogramSurfaceBlurFilter>(image, c.width, c.height, c.region, c.size, c.sigma, 7);
  const Bytes expected = SurfaceBlurModel(image, c.width, c.height, c.size, c.sigma);
  ExpectRegionFiltered(c, image, out, expected);
}

INSTANTIATE_TEST_SUITE_P(Histogram, PerreaultFilters,
                         ::testing::Values(sRegionCase{"whole image", 13, 9, {0, 0, 13, 9}, 5, 0.1},
                                           sRegionCase{"wide range", 13, 9, {0, 0, 13, 9}, 3, 0.4},
                                           sRegionCase{"corner region", 12, 10, {7, 6, 5, 4}, 5, 0.08},
                                           sRegionCase{"inner region", 12, 10, {3, 2, 6, 5}, 7, 0.15},
                                           sRegionCase{"one row", 11, 7, {2, 3, 8, 1}, 5, 0.1},
                                           sRegionCase{"one column", 11, 7, {4, 0, 1, 7}, 5, 0.1},
                                           sRegionCase{"even size", 10, 8, {0, 0, 10, 8}, 4, 0.1},
                                           sRegionCase{"window wider than the image", 6, 5, {0, 0, 6, 5}, 21, 0.2},
                                           sRegionCase{"one pixel", 6, 5, {5, 4, 1, 1}, 3, 0.1}),
                         [](const ::testing::TestParamInfo<sRegionCase>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(PerreaultFilters, SizeOneAndBilateralSigmaZeroReturnTheInput) {
  const Bytes image = Picture(9, 7);
  const CIVector4<int> all(0, 0, 9, 7);
  EXPECT_EQ(Filtered<CPerreaultHistogramBilateralFilter>(image, 9, 7, all, 1, 0.3), image);
  EXPECT_EQ(Filtered<CPerreaultHistogramSurfaceBlurFilter>(image, 9, 7, all, 1, 0.3), image);
  EXPECT_EQ(Filtered<CPerreaultHistogramBilateralFilter>(image, 9, 7, all, 5, 0.0), image);
}

TEST(PerreaultFilters, AConstantImageStaysConstantInACorner) {
  const Bytes image(10 * 8, 143);
  const CIVector4<int> corner(0, 5, 4, 3);
  Bytes expected(image.size(), 0);
  for (int y = 5; y < 8; ++y)
    for (int x = 0; x < 4; ++x) expected[static_cast<std::size_t>(y * 10 + x)] = 143;
  EXPECT_EQ(Filtered<CPerreaultHistogramBilateralFilter>(image, 10, 8, corner, 7, 0.05), expected);
  EXPECT_EQ(Filtered<CPerreaultHistogramSurfaceBlurFilter>(image, 10, 8, corner, 7, 0.05), expected);
}

TEST(PerreaultFilters, AdjacentRegionsGiveTheBytesOfTheirUnion) {
  const int w = 14, h = 11;
  const Bytes image = Picture(w, h);
  const Bytes whole = Filtered<CPerreaultHistogramSurfaceBlurFilter>(image, w, h, CIVector4<int>(0, 0, w, h), 5, 0.1);
  Bytes pieces(image.size(), 0);
  for (const CIVector4<int>& region :
       {CIVector4<int>(0, 0, 6, 11), CIVector4<int>(6, 0, 8, 4), CIVector4<int>(6, 4, 8, 7)}) {
    CPerreaultHistogramSurfaceBlurFilter filter(CIVector2<int>(w, h), region, 5, 0.1, image.data());
    filter.Process(pieces.data());
  }
  EXPECT_EQ(pieces, whole);
}

// ---- The walk ----

// Records, for every pixel handed to ProcessKernel, the window it was given, and checks it against the
// clipped window counted directly.
class CRecordingFilter final : public CPerreaultHistogram {
public:
  using CPerreaultHistogram::CPerreaultHistogram;

  void ProcessKernel(const sKernelHistogram& kernel, unsigned char centre, unsigned char& out) override {
    visits.emplace_back(kernel.position.x, kernel.position.y);
    std::uint32_t counted[256] = {};
    const int W = Dimensions().x, H = Dimensions().y, r = Radius();
    const int x = kernel.position.x, y = kernel.position.y;
    for (int j = std::max(0, y - r); j <= std::min(H - 1, y + r); ++j)
      for (int i = std::max(0, x - r); i <= std::min(W - 1, x + r); ++i) ++counted[image[j * W + i]];
    if (!std::equal(counted, counted + 256, kernel.histogram)) ++wrongWindows;
    if (kernel.rowRange.x != std::max(0, y - r) || kernel.rowRange.y != std::min(H - 1, y + r) ||
        kernel.columnRange.x != std::max(0, x - r) || kernel.columnRange.y != std::min(W - 1, x + r))
      ++wrongRanges;
    if (centre != image[y * W + x]) ++wrongCentres;
    out = 1;
  }

  const unsigned char* image = nullptr;
  std::vector<std::pair<int, int>> visits;
  int wrongWindows = 0;
  int wrongRanges = 0;
  int wrongCentres = 0;
};

TEST(PerreaultWalk, SnakesThroughTheRegionWithExactWindows) {
  const int w = 9, h = 8;
  const Bytes image = Picture(w, h);
  CRecordingFilter filter(CIVector2<int>(w, h), CIVector4<int>(1, 2, 4, 3), 5, image.data());
  filter.image = image.data();
  EXPECT_EQ(filter.BufferedColumns().x, 0);
  EXPECT_EQ(filter.BufferedColumns().y, 6);
  Bytes out(image.size(), 0);
  filter.Process(out.data());
  const std::vector<std::pair<int, int>> expected{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {3, 3},
                                                  {2, 3}, {1, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
  EXPECT_EQ(filter.visits, expected);
  EXPECT_EQ(filter.wrongWindows, 0);
  EXPECT_EQ(filter.wrongRanges, 0);
  EXPECT_EQ(filter.wrongCentres, 0);
  // Every column histogram holds exactly the last window's rows, 2 to 6.
  for (int c = 0; c <= 6; ++c) {
    std::uint32_t total = 0;
    for (int v = 0; v < 256; ++v) total += filter.ColumnHistograms(c)[v];
    EXPECT_EQ(total, 5u) << c;
  }
}

TEST(PerreaultWalk, TheBaseClassComputesNothing) {
  const Bytes image = Picture(5, 4);
  CPerreaultHistogram filter(CIVector2<int>(5, 4), CIVector4<int>(0, 0, 5, 4), 3, image.data());
  Bytes out(image.size(), 9);
  filter.Process(out.data());
  EXPECT_EQ(out, Bytes(image.size(), 9));
  EXPECT_EQ(filter.Kernel().position.x, 0);  // the last pixel of a four-row walk is at the left
  EXPECT_EQ(filter.Kernel().position.y, 3);
}

TEST(PerreaultWalk, AnEmptyObjectOrRegionWritesNothing) {
  const Bytes image = Picture(5, 4);
  Bytes out(image.size(), 9);
  CPerreaultHistogramBilateralFilter empty;
  empty.Process(out.data());
  CPerreaultHistogramBilateralFilter noRows(CIVector2<int>(5, 4), CIVector4<int>(1, 1, 3, 0), 3, 0.1, image.data());
  noRows.Process(out.data());
  EXPECT_EQ(out, Bytes(image.size(), 9));
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_EQ(empty.Kernel().histogram[0], 0u);
}

TEST(PerreaultWalk, UnusableArgumentsAreRefusedWithALogLine) {
  const Bytes image = Picture(5, 4);
  Bytes out(image.size(), 9);
  CLogCapture log;
  CPerreaultHistogramBilateralFilter noData(CIVector2<int>(5, 4), CIVector4<int>(0, 0, 5, 4), 3, 0.1, nullptr);
  CPerreaultHistogramBilateralFilter outside(CIVector2<int>(5, 4), CIVector4<int>(2, 1, 4, 3), 3, 0.1, image.data());
  CPerreaultHistogramBilateralFilter negative(CIVector2<int>(5, 4), CIVector4<int>(0, 0, 5, 4), -3, 0.1, image.data());
  EXPECT_EQ(log.Count("cannot filter"), 3);
  noData.Process(out.data());
  outside.Process(out.data());
  negative.Process(out.data());
  EXPECT_EQ(out, Bytes(image.size(), 9));

  // A surface blur without a positive sigma has no range kernel: it says so and leaves every pixel as it is.
  CPerreaultHistogramSurfaceBlurFilter flat(CIVector2<int>(5, 4), CIVector4<int>(0, 0, 5, 4), 3, 0.0, image.data());
  EXPECT_EQ(log.Count("no range kernel"), 1);
  flat.Process(out.data());
  EXPECT_EQ(out, image);
}

}  // namespace CPerreaultHistogramTests
}  // namespace QV::Shaders
