#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CFilter.h"
#include "shaders/core/QVRender.h"
#include "shaders/filter/QVReferenceFilters.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace QVReferenceFiltersTests {

using FilterTests::At;
using QV::Foundation::CLogCapture;
using QV::Math::CDiscreteGaussianFilter;

// The normalised Gaussian exp(-d^2 / (2 sigma^2)) at distances -h..h.
std::vector<double> Bell(double sigma, int h) {
  std::vector<double> k;
  double sum = 0.0;
  for (int d = -h; d <= h; ++d) {
    k.push_back(std::exp(-d * d / (2.0 * sigma * sigma)));
    sum += k.back();
  }
  for (double& v : k) v /= sum;
  return k;
}

// ---- Separable Gaussian ----

struct sTapsCase {
  double sigma;
  int taps;
};

class ReferenceGaussianTaps : public ::testing::TestWithParam<sTapsCase> {};

// An impulse in the middle of a 9 x 9 image spreads into the outer product of the kernel: 3 taps up to a sigma
// of 0.6, 5 at 1.0, 7 at 1.3.
TEST_P(ReferenceGaussianTaps, AnImpulseGivesTheOuterProductOfTheKernel) {
  const sTapsCase& c = GetParam();
  const int size = 9;
  std::vector<double> input(size * size, 0.0), temporary(size * size), output(size * size);
  input[At(4, 4, size)] = 1.0;
  ReferenceGaussianFilter(c.sigma, size, size, input, temporary, output);
  const int h = c.taps / 2;
  const std::vector<double> k = Bell(c.sigma, h);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - 4;
      const int dy = y - 4;
      const double expected = std::abs(dx) > h || std::abs(dy) > h
                                  ? 0.0
                                  : k[static_cast<std::size_t>(dx + h)] * k[static_cast<std::size_t>(dy + h)];
      EXPECT_NEAR(output[At(x, y, size)], expected, 1e-12) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceGaussianTaps,
                         ::testing::Values(sTapsCase{0.3, 3}, sTapsCase{0.6, 3}, sTapsCase{1.0, 5}, sTapsCase{1.3, 7}));

TEST(ReferenceGaussian, BordersRepeatTheEdgePixel) {
  // One row: the vertical pass sees the row repeated, the horizontal pass clamps at both ends.
  const std::vector<double> input{10.0, 0.0, 0.0, 0.0, 4.0};
  std::vector<double> temporary(5), output(5);
  ReferenceGaussianFilter(1.0, 5, 1, input, temporary, output);
  for (std::size_t i = 0; i < input.size(); ++i) EXPECT_NEAR(temporary[i], input[i], 1e-12);
  const std::vector<double> k = Bell(1.0, 2);
  EXPECT_NEAR(output[0], 10.0 * (k[0] + k[1] + k[2]) + 0.0, 1e-12);
  EXPECT_NEAR(output[1], 10.0 * (k[0] + k[1]), 1e-12);
  EXPECT_NEAR(output[2], 10.0 * k[0] + 4.0 * k[4], 1e-12);
  EXPECT_NEAR(output[4], 4.0 * (k[2] + k[3] + k[4]), 1e-12);
}

TEST(ReferenceGaussian, ConstantImagesPassUnchanged) {
  const int w = 7, h = 4;
  std::vector<double> input(w * h, 0.625), temporary(w * h), output(w * h);
  ReferenceGaussianFilter(1.7, w, h, input, temporary, output);
  for (double v : output) EXPECT_NEAR(v, 0.625, 1e-12);

  std::vector<unsigned char> bytes(w * h, 201), byteTemporary(w * h), byteOutput(w * h);
  ReferenceGaussianFilter(1.7, w, h, bytes, byteTemporary, byteOutput);
  EXPECT_EQ(byteOutput, bytes);
}

TEST(ReferenceGaussian, TheByteFormRoundsAfterEachPass) {
  // A column (0, 3, 0) with 3 taps: the vertical pass gives 3 x 0.1664 = 0.499 at the ends, rounded to 0, and
  // 3 x 0.6672 = 2.0016 in the middle; the double form keeps the fractions.
  const std::vector<unsigned char> input{0, 3, 0};
  std::vector<unsigned char> temporary(3), output(3);
  ReferenceGaussianFilter(0.6, 1, 3, input, temporary, output);
  EXPECT_EQ(temporary, (std::vector<unsigned char>{0, 2, 0}));
  EXPECT_EQ(output, (std::vector<unsigned char>{0, 2, 0}));

  const std::vector<double> doubles{0.0, 3.0, 0.0};
  std::vector<double> doubleTemporary(3), doubleOutput(3);
  ReferenceGaussianFilter(0.6, 1, 3, doubles, doubleTemporary, doubleOutput);
  const std::vector<double> k = Bell(0.6, 1);
  EXPECT_NEAR(doubleOutput[0], 3.0 * k[0], 1e-12);
  EXPECT_NEAR(doubleOutput[1], 3.0 * k[1], 1e-12);
  EXPECT_GT(doubleOutput[0], 0.49);
}

TEST(ReferenceGaussian, UnusableImagesAreRefusedWithALogLine) {
  std::vector<double> input(6, 1.0), temporary(6, -1.0), output(5, -1.0);
  CLogCapture log;
  ReferenceGaussianFilter(1.0, 3, 2, input, temporary, output);
  ReferenceGaussianFilter(1.0, 0, 2, input, temporary, output);
  EXPECT_EQ(log.Count("ReferenceGaussianFilter"), 2);
  EXPECT_EQ(output, std::vector<double>(5, -1.0));
  EXPECT_EQ(temporary, std::vector<double>(6, -1.0));
}

// ---- Polynomial (Chaudhury) bilateral ----

struct sTermsCase {
  double sigma;
  double T;
  double tolerance;
  int terms;
};

class ChaudhuryTerms : public ::testing::TestWithParam<sTermsCase> {};

TEST_P(ChaudhuryTerms, FollowTheRangeSigma) {
  const sTermsCase& c = GetParam();
  EXPECT_EQ(ChaudhuryBilateralN0(c.sigma, c.T, c.tolerance), c.terms);
}

// T 128: 10 terms from 70.27 up; the series estimate down to 30.12; below, three Newton steps lower it (the
// estimate alone would give 35 at 30.0 and 48 at 25.0).
INSTANTIATE_TEST_SUITE_P(Reference, ChaudhuryTerms,
                         ::testing::Values(sTermsCase{80.0, 128.0, 0.01, 10}, sTermsCase{70.3, 128.0, 0.01, 10},
                                           sTermsCase{70.0, 128.0, 0.01, 11}, sTermsCase{50.0, 128.0, 0.01, 16},
                                           sTermsCase{31.0, 128.0, 0.01, 33}, sTermsCase{30.2, 128.0, 0.01, 34},
                                           sTermsCase{30.0, 128.0, 0.01, 33}, sTermsCase{25.0, 128.0, 0.01, 44},
                                           sTermsCase{20.0, 128.0, 0.01, 62}, sTermsCase{10.0, 128.0, 0.01, 205},
                                           sTermsCase{0.1, 0.5, 0.01, 42}, sTermsCase{0.05, 0.5, 0.001, 140}));

// A small test picture of values 0..1 with an edge and some texture.
std::vector<double> Picture(int w, int h) {
  std::vector<double> image(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image[At(x, y, w)] = (x < w / 2 ? 0.2 : 0.8) + 0.1 * std::sin(1.7 * x + 0.9 * y);
  return image;
}

TEST(ChaudhuryBilateral, MatchesTheDirectBilateralFilter) {
  // Range sigma 100 of T 127.5 takes 10 terms, ample for |u| below 1.3.
  const int w = 8, h = 6;
  const double spatial = 1.0, range = 100.0, T = 127.5, scale = 255.0;
  const std::vector<double> input = Picture(w, h);
  std::vector<double> image = input;
  ::testing::internal::CaptureStdout();
  ReferenceChaudhuryBilateralFilter(spatial, range, T, 0.01, true, scale, w, h, image);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  std::string expected;
  for (int k = 1; k <= 10; ++k) expected += std::to_string(k) + "/10\n";
  EXPECT_EQ(printed, expected);

  const std::vector<double> k = Bell(spatial, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double xi = scale * input[At(x, y, w)] - T;
      double weighted = 0.0, total = 0.0;
      for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
          const double xj = scale * input[At(std::clamp(x + i, 0, w - 1), std::clamp(y + j, 0, h - 1), w)] - T;
          const double weight = k[static_cast<std::size_t>(i + 2)] * k[static_cast<std::size_t>(j + 2)] *
                                std::exp(-(xi - xj) * (xi - xj) / (2.0 * range * range));
          weighted += weight * xj;
          total += weight;
        }
      EXPECT_NEAR(image[At(x, y, w)], (weighted / total + T) / scale, 1e-4) << x << ", " << y;
    }
}

TEST(ChaudhuryBilateral, KeepsAConstantImageAndScalesOnlyWhenAsked) {
  const int w = 5, h = 3;
  std::vector<double> unscaled(w * h, 0.4), scaled(w * h, 0.4);
  ::testing::internal::CaptureStdout();
  ReferenceChaudhuryBilateralFilter(1.2, 90.0, 127.5, 0.01, true, 255.0, w, h, unscaled);
  ReferenceChaudhuryBilateralFilter(1.2, 90.0, 127.5, 0.01, false, 255.0, w, h, scaled);
  ::testing::internal::GetCapturedStdout();
  for (double v : unscaled) EXPECT_NEAR(v, 0.4, 1e-9);
  for (double v : scaled) EXPECT_NEAR(v, 102.0, 1e-7);
}

TEST(ChaudhuryBilateral, PixelsWithoutWeightBecomeZero) {
  // Centred values 100 range sigmas away: every exp underflows, so no pixel has a positive denominator.
  std::vector<double> image(6, 100.0);
  ::testing::internal::CaptureStdout();
  ReferenceChaudhuryBilateralFilter(1.0, 1.0, 0.0, 0.01, false, 1.0, 3, 2, image);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(image, std::vector<double>(6, 0.0));
}

// ---- Histogram bilateral ----

// width x height pixels of 4 bytes whose channel 2 holds level(x, y); the other bytes are noise.
std::vector<unsigned char> Interleaved(int w, int h, int (*level)(int, int)) {
  std::vector<unsigned char> image(static_cast<std::size_t>(4 * w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &image[4 * At(x, y, w)];
      p[0] = static_cast<unsigned char>(x * 37 + y * 11);
      p[1] = static_cast<unsigned char>(200 - x * y);
      p[2] = static_cast<unsigned char>(level(x, y));
      p[3] = static_cast<unsigned char>(x + y);
    }
  return image;
}

TEST(HistogramBilateralReference, SizeOneCopiesTheChannelIntoAnOpaqueGrey) {
  const auto level = [](int x, int y) { return (x * 53 + y * 29) % 256; };
  const std::vector<unsigned char> input = Interleaved(5, 4, level);
  std::vector<unsigned char> output(input.size(), 7);
  ReferenceHistogramBilateralFilter(1, 4, 2, 0.1, 5, 4, input, output);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const unsigned char* p = &output[4 * At(x, y, 5)];
      const int v = level(x, y);
      EXPECT_EQ(p[0], v);
      EXPECT_EQ(p[1], v);
      EXPECT_EQ(p[2], v);
      EXPECT_EQ(p[3], 255);
    }
}

TEST(HistogramBilateralReference, WeighsTheClippedWindowByLevelDifference) {
  // A checkerboard of levels 100 and 110 under a 3 x 3 window: a pixel mixes the counts of its clipped window,
  // the other level weighted by exp(-100 / (2 x 25.5^2)) against its own (the normalisation cancels).
  const auto level = [](int x, int y) { return (x + y) % 2 == 0 ? 100 : 110; };
  const int w = 4, h = 3;
  const std::vector<unsigned char> input = Interleaved(w, h, level);
  std::vector<unsigned char> output(input.size());
  ReferenceHistogramBilateralFilter(3, 4, 2, 0.1, w, h, input, output);
  const double other = std::exp(-100.0 / (2.0 * 25.5 * 25.5));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = level(x, y);
      double same = 0.0, different = 0.0;
      for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
        for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) (level(i, j) == c ? same : different) += 1;
      const int o = c == 100 ? 110 : 100;
      const double mean = (c * same + o * different * other) / (same + different * other);
      EXPECT_EQ(output[4 * At(x, y, w)], static_cast<int>(std::floor(mean + 0.5))) << x << ", " << y;
    }
}

TEST(HistogramBilateralReference, KeepsConstantImagesAndRefusesNarrowPixels) {
  const std::vector<unsigned char> input = Interleaved(6, 5, [](int, int) { return 77; });
  std::vector<unsigned char> output(input.size());
  ReferenceHistogramBilateralFilter(5, 4, 2, 0.05, 6, 5, input, output);
  for (std::size_t i = 0; i < output.size(); i += 4) EXPECT_EQ(output[i], 77);

  std::vector<unsigned char> untouched(input.size(), 9);
  CLogCapture log;
  ReferenceHistogramBilateralFilter(3, 3, 2, 0.1, 6, 5, input, untouched);
  ReferenceHistogramBilateralFilter(3, 4, 4, 0.1, 6, 5, input, untouched);
  EXPECT_EQ(log.Count("ReferenceHistogramBilateralFilter"), 2);
  EXPECT_EQ(untouched, std::vector<unsigned char>(input.size(), 9));
}

// ---- Level-set (Yang) bilateral ----

TEST(YangLevels, CountFollowsTheRangeSigma) {
  const std::pair<double, int> cases[] = {{0.5, 3}, {1.0, 2}, {2.0, 2}, {0.01, 30}, {0.1, 11}, {0.034, 30}, {0.0, 30}};
  for (const auto& [sigma, levels] : cases) EXPECT_EQ(CRender::YangBilateralN(sigma), levels) << sigma;
}

TEST(YangJ, FiltersBothAxesWithRangeWeightsAndRounds) {
  // A 3-tap box with a range table that only passes differences up to 10 from level 100.
  const std::vector<double> spatial{1.0, 1.0, 1.0};
  std::vector<double> range(256, 0.0);
  for (int d = 0; d <= 10; ++d) range[static_cast<std::size_t>(d)] = 1.0;
  // Rows: (100, 105, 200) and (95, 0, 101).
  const std::vector<unsigned char> input{100, 105, 200, 95, 0, 101};
  std::vector<unsigned char> temporary(6), output(6);
  ReferenceYangJFilter(spatial, range, 100, 3, 2, input, temporary, output);
  // Vertical, clamped: column 0 (100, 100, 95) -> 98.33 and (100, 95, 95) -> 96.67; column 1 only 105 counts;
  // column 2 only 101 counts.
  EXPECT_EQ(temporary, (std::vector<unsigned char>{98, 105, 101, 97, 105, 101}));
  // Horizontal: (98, 98, 105) -> 100.33, (98, 105, 101) -> 101.33, (105, 101, 101) -> 102.33; row 1 alike.
  EXPECT_EQ(output, (std::vector<unsigned char>{100, 101, 102, 100, 101, 102}));
}

TEST(YangJ, PixelsWithoutWeightKeepTheirValue) {
  const std::vector<double> spatial{1.0, 2.0, 1.0};
  const std::vector<double> range(256, 0.0);
  const std::vector<unsigned char> input{3, 50, 250, 17};
  std::vector<unsigned char> temporary(4), output(4);
  ReferenceYangJFilter(spatial, range, 0, 2, 2, input, temporary, output);
  EXPECT_EQ(output, input);
}

// The spatial box and range table the filter builds, for building its level images here.
// Range sigma 0.1: a Gaussian of 25.5 levels (unnormalised; the J filter divides by the weights' sum).
void YangTables(double spatialSigma, std::vector<double>& spatial, std::vector<double>& range) {
  spatial.assign(static_cast<std::size_t>(CDiscreteGaussianFilter::Dimension(spatialSigma, 1.0, 3)), 1.0);
  range.assign(256, 0.0);
  for (int d = 0; d < 256; ++d) range[static_cast<std::size_t>(d)] = std::exp(-d * d / (2.0 * 25.5 * 25.5));
}

TEST(YangBilateral, PixelsOnALevelTakeThatLevelsImage) {
  // Range sigma 0.1 gives 11 levels: 0, 25, 50, ..., 225 and 255. Pixels exactly on a level take its J image;
  // pixels between two levels blend the two J images by their position between them.
  const int w = 8, h = 4;
  std::vector<unsigned char> input(static_cast<std::size_t>(w * h));
  for (int i = 0; i < w * h; ++i) input[static_cast<std::size_t>(i)] = static_cast<unsigned char>((i * 25) % 275);
  input[5] = 255;
  input[6] = 30;
  input[7] = 240;
  std::vector<unsigned char> output(input.size());
  ReferenceYangBilateralFilter(0.6, true, 0.1, w, h, -1, 1.0, input, output);

  std::vector<double> spatial, range;
  YangTables(0.6, spatial, range);
  const auto J = [&](int level) {
    std::vector<unsigned char> temporary(input.size()), result(input.size());
    ReferenceYangJFilter(spatial, range, static_cast<unsigned char>(level), w, h, input, temporary, result);
    return result;
  };
  for (std::size_t i = 0; i < input.size(); ++i) {
    const int v = input[i];
    if (v == 255 || (v % 25 == 0 && v <= 225)) {
      EXPECT_EQ(output[i], J(v)[i]) << "pixel " << i << " of level " << v;
    } else {
      const int below = std::min(v / 25 * 25, 225);
      const int above = below == 225 ? 255 : below + 25;
      const float t = static_cast<float>(v - below) / static_cast<float>(above - below);
      const float blend = J(below)[i] * (1.0f - t) + J(above)[i] * t;
      EXPECT_EQ(output[i], static_cast<int>(std::floor(blend + 0.5f))) << "pixel " << i << " of level " << v;
    }
  }
}

TEST(YangBilateral, KeepsConstantImagesWithAnyKernel) {
  for (const int value : {0, 12, 128, 254, 255}) {
    const std::vector<unsigned char> input(20, static_cast<unsigned char>(value));
    std::vector<unsigned char> box(20), gaussian(20);
    ReferenceYangBilateralFilter(1.0, true, 0.2, 5, 4, -1, 1.0, input, box);
    ReferenceYangBilateralFilter(1.0, false, 0.2, 5, 4, 4, 2.0, input, gaussian);
    EXPECT_EQ(box, input) << value;
    EXPECT_EQ(gaussian, input) << value;
  }
}

TEST(YangBilateral, RefusesLevelCountsItCannotSpace) {
  const std::vector<unsigned char> input(4, 10);
  std::vector<unsigned char> output(4, 1);
  CLogCapture log;
  ReferenceYangBilateralFilter(1.0, true, 0.2, 2, 2, 1, 1.0, input, output);
  ReferenceYangBilateralFilter(1.0, true, 0.2, 2, 2, 0, 1.0, input, output);
  EXPECT_EQ(log.Count("ReferenceYangBilateralFilter"), 2);
  EXPECT_EQ(output, std::vector<unsigned char>(4, 1));
}

}  // namespace QVReferenceFiltersTests
}  // namespace QV::Shaders
