#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/filter/QVReferenceRecursiveFilters.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace QVReferenceRecursiveFiltersTests {

using FilterTests::At;
using QV::Foundation::CLogCapture;
using QV::Math::CVector4;

using Pixel = CVector4<float>;

// A line of pixels with all four components v.
RGBAImage Line(const std::vector<float> &values) {
  RGBAImage line;
  for (float v : values) line.emplace_back(v, v, v, v);
  return line;
}

void ExpectLine(const RGBAImage &line, const std::vector<float> &expected) {
  ASSERT_EQ(line.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(line[i].x, expected[i]) << i;
    EXPECT_FLOAT_EQ(line[i].w, expected[i]) << i;
  }
}

// ---- Line filters ----

TEST(RecursiveLine, SumsTheCausalAndAnticausalPasses) {
  RGBAImage output(3, Pixel(9.0f));
  // Causal alone: y_i = x_i + 0.5 y_(i-1), started at 2 x_0 (its steady state).
  d_recursiveGaussian_rgba(false, 0, Line({1.0f, 0.0f, 0.0f}), output, 1, 3, 1.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 2.0f,
                           0.0f);
  ExpectLine(output, {2.0f, 1.0f, 0.5f});
  // Anticausal alone: y_i = x_(i+1) + 0.25 x_(i+2), the end pixel repeated beyond the line.
  d_recursiveGaussian_rgba(false, 0, Line({1.0f, 2.0f, 4.0f}), output, 1, 3, 0.0f, 0.0f, 1.0f, 0.25f, 0.0f, 0.0f, 0.0f,
                           0.0f);
  ExpectLine(output, {3.0f, 5.0f, 5.0f});
  // Both, with a second-order feedback: causal y_i = x_i - 0.25 y_(i-2) from 0; anticausal 0.
  RGBAImage four(4);
  d_recursiveGaussian_rgba(false, 0, Line({1.0f, 1.0f, 1.0f, 1.0f}), four, 1, 4, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f,
                           0.0f, 0.0f);
  ExpectLine(four, {1.0f, 1.0f, 0.75f, 0.75f});
}

TEST(RecursiveLine, ColumnsAndRowsAddressTheirElements) {
  // A 3 x 2 image: column 1 is elements 1 and 4; row 1 of an image 3 wide (w = 2 rows, h = 3) is elements 3..5.
  const RGBAImage image = Line({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
  RGBAImage column(6, Pixel(0.0f)), row(6, Pixel(0.0f));
  d_recursiveGaussian_rgba(true, 1, image, column, 3, 2, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  d_recursiveGaussian_rgba(false, 1, image, row, 2, 3, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  ExpectLine(column, {0.0f, 2.0f, 0.0f, 0.0f, 5.0f, 0.0f});
  ExpectLine(row, {0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 6.0f});

  RGBAImage simple(6, Pixel(0.0f));
  d_simpleRecursive_rgba(true, 2, image, simple, 3, 2, 0.0f);
  ExpectLine(simple, {0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 6.0f});
}

TEST(RecursiveLine, TheSimpleSmootherAveragesItsTwoDirections) {
  RGBAImage output(3);
  d_simpleRecursive_rgba(false, 0, Line({2.0f, 0.0f, 0.0f}), output, 1, 3, 0.0f);
  ExpectLine(output, {2.0f, 0.0f, 0.0f});
  // Forward (2, 1, 0.5), backward (1, 0, 0): averaged.
  d_simpleRecursive_rgba(false, 0, Line({2.0f, 0.0f, 0.0f}), output, 1, 3, 0.5f);
  ExpectLine(output, {1.5f, 0.5f, 0.25f});
  // Near 1 the line is nearly flattened to the mean of its two ends' influence.
  RGBAImage strong(5);
  d_simpleRecursive_rgba(false, 0, Line({1.0f, 0.0f, 0.0f, 0.0f, 0.0f}), strong, 1, 5, 0.99f);
  for (const Pixel &p : strong) EXPECT_NEAR(p.x, 0.5f, 0.03f);
}

TEST(RecursiveLine, LinesOutsideTheImageAreRefused) {
  const RGBAImage image = Line({1.0f, 2.0f, 3.0f, 4.0f});
  RGBAImage output(4, Pixel(7.0f));
  CLogCapture log;
  d_recursiveGaussian_rgba(true, 2, image, output, 2, 2, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  d_simpleRecursive_rgba(false, -1, image, output, 2, 2, 0.5f);
  d_simpleRecursive_rgba(false, 0, image, output, 2, 0, 0.5f);
  EXPECT_EQ(log.Count("does not fit"), 3);
  ExpectLine(output, {7.0f, 7.0f, 7.0f, 7.0f});
}

// ---- Recursive Gaussian on bytes ----

// width x height RGBA pixels from a function of (x, y, channel); alpha bytes are noise the filter ignores.
template <typename F>
std::vector<unsigned char> RGBA(int width, int height, F value) {
  std::vector<unsigned char> image(static_cast<std::size_t>(4 * width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) image[4 * At(x, y, width) + c] = static_cast<unsigned char>(value(x, y, c));
      image[4 * At(x, y, width) + 3] = static_cast<unsigned char>(x * 31 + y * 7);
    }
  return image;
}

TEST(RecursiveGaussian, KeepsAConstantImageAndMakesItOpaque) {
  const std::vector<unsigned char> input = RGBA(7, 5, [](int, int, int c) { return 40 + 80 * c; });
  for (const double sigma : {0.5, 1.5, 4.0}) {
    std::vector<unsigned char> output;
    ReferenceCUDARecursiveGaussianFilter(sigma, 0, 7, 5, 0.0, input, output);
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < output.size(); i += 4) {
      EXPECT_EQ(output[i], 40) << sigma;
      EXPECT_EQ(output[i + 1], 120) << sigma;
      EXPECT_EQ(output[i + 2], 200) << sigma;
      EXPECT_EQ(output[i + 3], 255) << sigma;
    }
  }
}

TEST(RecursiveGaussian, DerivativesOfAFlatDirectionVanish) {
  // Values change along x only: the column pass of a derivative gives 0, and so the whole result.
  const std::vector<unsigned char> input = RGBA(9, 6, [](int x, int, int c) { return 20 * x + c; });
  std::vector<unsigned char> output;
  ReferenceCUDARecursiveGaussianFilter(1.5, 1, 9, 6, 0.0, input, output);
  for (std::size_t i = 0; i < output.size(); i += 4) {
    EXPECT_EQ(output[i], 0);
    EXPECT_EQ(output[i + 3], 255);
  }
}

TEST(RecursiveGaussian, NegativeDerivativesWrapAround) {
  // Saddles 128 +- 3 (x - 6)(y - 6): the first derivative along both axes is the constant mixed derivative,
  // +- 3 levels away from the borders; the negative one wraps to 253.
  const int w = 12, h = 12;
  for (const int sign : {1, -1}) {
    const std::vector<unsigned char> input =
        RGBA(w, h, [sign](int x, int y, int) { return 128 + sign * 3 * (x - 6) * (y - 6); });
    std::vector<unsigned char> output;
    ReferenceCUDARecursiveGaussianFilter(1.0, 1, w, h, 0.0, input, output);
    for (int y = 3; y < 9; ++y)
      for (int x = 3; x < 9; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(output[4 * At(x, y, w) + c], sign > 0 ? 3 : 253) << x << ", " << y;
  }
}

TEST(RecursiveGaussian, SmallSigmasBehaveAsOneTenth) {
  const std::vector<unsigned char> input =
      RGBA(6, 4, [](int x, int y, int c) { return (x * 71 + y * 37 + c * 13) % 256; });
  std::vector<unsigned char> tenth, smaller, none;
  ReferenceCUDARecursiveGaussianFilter(0.1, 0, 6, 4, 0.0, input, tenth);
  ReferenceCUDARecursiveGaussianFilter(0.01, 0, 6, 4, 0.0, input, smaller);
  ReferenceCUDARecursiveGaussianFilter(-3.0, 0, 6, 4, 0.0, input, none);
  EXPECT_EQ(smaller, tenth);
  EXPECT_EQ(none, tenth);
}

TEST(RecursiveGaussian, IsSymmetricAndTransposesWithANonSquareImage) {
  // An impulse in a 9 x 5 image and in its transpose: the results are each
  // other's transpose, and mirror symmetric about the impulse.
  const auto impulse = [](int cx, int cy) {
    return [cx, cy](int x, int y, int) { return x == cx && y == cy ? 255 : 0; };
  };
  std::vector<unsigned char> wide, tall;
  ReferenceCUDARecursiveGaussianFilter(1.0, 0, 9, 5, 0.0, RGBA(9, 5, impulse(4, 2)), wide);
  ReferenceCUDARecursiveGaussianFilter(1.0, 0, 5, 9, 0.0, RGBA(5, 9, impulse(2, 4)), tall);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(wide[4 * At(x, y, 9)], tall[4 * At(y, x, 5)]) << x << ", " << y;
      EXPECT_EQ(wide[4 * At(x, y, 9)], wide[4 * At(8 - x, 4 - y, 9)]) << x << ", " << y;
    }
  EXPECT_GT(wide[4 * At(4, 2, 9)], wide[4 * At(5, 2, 9)]);
  EXPECT_GT(wide[4 * At(5, 2, 9)], 0);
}

TEST(RecursiveGaussian, OtherOrdersAreReportedAndLeaveTheOutput) {
  const std::vector<unsigned char> input = RGBA(3, 3, [](int, int, int) { return 50; });
  for (const int order : {3, -1}) {
    std::vector<unsigned char> output(5, 9);
    ::testing::internal::CaptureStderr();
    ReferenceCUDARecursiveGaussianFilter(1.0, order, 3, 3, 0.0, input, output);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "gaussianFilter: invalid order parameter!\n");
    EXPECT_EQ(output, std::vector<unsigned char>(5, 9));
  }
}

// ---- RMS contrast ----

TEST(RMSContrast, TheMeanIsARaisedCosineBlur) {
  // Sigma 1: width 5.657, so 5 taps (1 + cos(pi d / 2.828)) / 2 at d = -2..2, normalised.
  const int size = 9;
  std::vector<double> input(size * size, 0.0), mean(size * size), temporary(size * size), contrast(size * size);
  input[At(4, 4, size)] = 1.0;
  ReferenceRMSContrastFilter(1.0, size, size, input, mean, temporary, contrast);
  std::vector<double> k;
  double sum = 0.0;
  for (int d = -2; d <= 2; ++d) {
    k.push_back((1.0 + std::cos(M_PI * d / (0.5 * 5.65685424949238))) / 2.0);
    sum += k.back();
  }
  for (double &v : k) v /= sum;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = x - 4, dy = y - 4;
      const double expected = std::abs(dx) > 2 || std::abs(dy) > 2
                                  ? 0.0
                                  : k[static_cast<std::size_t>(dx + 2)] * k[static_cast<std::size_t>(dy + 2)];
      EXPECT_NEAR(mean[At(x, y, size)], expected, 1e-12) << x << ", " << y;
    }
}

TEST(RMSContrast, IsTheWindowedDeviationOverTheMean) {
  const int w = 7, h = 5;
  std::vector<double> input(w * h), mean(w * h), temporary(w * h), contrast(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) input[At(x, y, w)] = 0.3 + 0.25 * std::sin(1.3 * x) * std::cos(0.8 * y);
  ReferenceRMSContrastFilter(0.7, w, h, input, mean, temporary, contrast);
  // Sigma 0.7: width 3.96, so 3 taps.
  std::vector<double> k;
  for (int d = -1; d <= 1; ++d) k.push_back((1.0 + std::cos(M_PI * d / (0.5 * 0.7 * 5.65685424949238))) / 2.0);
  const double sum = k[0] + k[1] + k[2];
  for (double &v : k) v /= sum;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double variance = 0.0;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          const std::size_t n = At(std::clamp(x + i, 0, w - 1), std::clamp(y + j, 0, h - 1), w);
          variance += k[static_cast<std::size_t>(i + 1)] * k[static_cast<std::size_t>(j + 1)] * (input[n] - mean[n]) *
                      (input[n] - mean[n]);
        }
      const double expected = std::clamp(std::sqrt(variance) / (mean[At(x, y, w)] + 1.0 / 300.0), 0.0, 1.0);
      EXPECT_NEAR(contrast[At(x, y, w)], expected, 1e-9) << x << ", " << y;
    }
}

TEST(RMSContrast, StaysWithinZeroAndOneAndMapsNaNToZero) {
  const int w = 6, h = 4;
  std::vector<double> constant(w * h, 0.7), mean(w * h), temporary(w * h), contrast(w * h, -1.0);
  ReferenceRMSContrastFilter(1.5, w, h, constant, mean, temporary, contrast);
  for (double v : contrast) EXPECT_EQ(v, 0.0);

  // Negative values (a negative mean gives a negative ratio) and one pixel that is not a number.
  std::vector<double> wild(w * h);
  for (int i = 0; i < w * h; ++i) wild[static_cast<std::size_t>(i)] = i % 2 == 0 ? 0.02 : -0.5 + 0.1 * (i % 5);
  wild[At(0, 0, w)] = std::numeric_limits<double>::quiet_NaN();
  ReferenceRMSContrastFilter(1.0, w, h, wild, mean, temporary, contrast);
  for (double v : contrast) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
  EXPECT_EQ(contrast[At(0, 0, w)], 0.0);
  EXPECT_EQ(contrast[At(5, 3, w)], 0.0);

  // Sparse bright pixels: the deviation exceeds the mean, so the ratio is limited to 1.
  std::vector<double> sparse(w * h, 0.0);
  sparse[At(1, 1, w)] = 1.0;
  sparse[At(4, 2, w)] = 1.0;
  ReferenceRMSContrastFilter(1.0, w, h, sparse, mean, temporary, contrast);
  EXPECT_EQ(contrast[At(1, 1, w)], 1.0);
  EXPECT_EQ(contrast[At(3, 2, w)], 1.0);
}

TEST(RMSContrast, ANonPositiveWidthGivesZeroEverywhere) {
  std::vector<double> input{0.2, 0.9, 0.4, 0.1}, mean(4, 5.0), temporary(4), contrast(4, 5.0);
  ReferenceRMSContrastFilter(0.0, 2, 2, input, mean, temporary, contrast);
  EXPECT_EQ(mean, std::vector<double>(4, 0.0));
  EXPECT_EQ(contrast, std::vector<double>(4, 0.0));

  std::vector<double> short3(3, 5.0);
  CLogCapture log;
  ReferenceRMSContrastFilter(1.0, 2, 2, input, short3, temporary, contrast);
  EXPECT_EQ(log.Count("ReferenceRMSContrastFilter"), 1);
  EXPECT_EQ(short3, std::vector<double>(3, 5.0));
}

// ---- Doubles to bytes ----

TEST(DoubleToChar, TruncatesTheLimitedValue) {
  const std::vector<double> input{0.0,
                                  0.5,
                                  1.0,
                                  1.5,
                                  -0.2,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  0.999,
                                  0.003,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
  std::vector<unsigned char> output(input.size(), 42);
  DoubleToChar(input, output);
  EXPECT_EQ(output, (std::vector<unsigned char>{0, 127, 255, 255, 0, 0, 254, 0, 255, 0}));

  std::vector<unsigned char> tooShort(3, 42);
  CLogCapture log;
  DoubleToChar(input, tooShort);
  EXPECT_EQ(log.Count("DoubleToChar"), 1);
  EXPECT_EQ(tooShort, std::vector<unsigned char>(3, 42));
}

}  // namespace QVReferenceRecursiveFiltersTests
}  // namespace QV::Shaders
