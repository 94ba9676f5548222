#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "math/CFilter.h"

namespace QV::Math {
namespace {

using Kernel = std::vector<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const Kernel kNormalised5 = {0.0544887, 0.244201, 0.402620, 0.244201, 0.0544887};
const Kernel kDensity5 = {0.0539910, 0.241971, 0.398942, 0.241971, 0.0539910};

void ExpectKernel(const Kernel& actual, const Kernel& expected, double tolerance = 1e-6) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "tap " << i;
}

double Sum(const Kernel& k) { return std::accumulate(k.begin(), k.end(), 0.0); }

TEST(CDiscreteGaussianFilter, Dimension) {
  struct Case {
    double sigma, factor;
    int minimum, expected;
  };
  const Case cases[] = {
      {1, 1, 0, 5},  {1, 1, 7, 7},    {1.1, 1, 0, 7},     {0.1, 1, 0, 1},         {0, 1, 3, 3},
      {2, 0.5, 0, 5}, {1, 2, 0, 11},  {-3, 1, 0, 1},      {kNaN, 1, 0, 1},        {kInf, 1, 0, 1},
      {1e300, 1, 0, 1}, {kNaN, 1, 9, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDiscreteGaussianFilter::Dimension(c.sigma, c.factor, c.minimum), c.expected)
        << "sigma " << c.sigma << " factor " << c.factor << " minimum " << c.minimum;
  }
}

TEST(CDiscreteGaussianFilter, DimensionAfterTrimming) {
  // A positive threshold reports the length of the trimmed, normalised kernel.
  EXPECT_EQ(CDiscreteGaussianFilter::Dimension(2, 1, 1, 0.05), 7);
  EXPECT_EQ(CDiscreteGaussianFilter::Dimension(2, 1, 1, 0.0), 11);
  EXPECT_EQ(CDiscreteGaussianFilter::Dimension(2, 1, 1, -1.0), 11);
  // The minimum holds against the threshold too.
  EXPECT_EQ(CDiscreteGaussianFilter::Dimension(2, 1, 9, 0.05), 9);
  // An even minimum makes an even size that no kernel has.
  EXPECT_EQ(CDiscreteGaussianFilter::Dimension(0, 1, 4, 0.05), 0);
  // A size beyond what any kernel may hold fails instead of allocating without bound.
  EXPECT_EQ(CDiscreteGaussianFilter::Dimension(1e8, 1, 1, 0.01), 0);
}

struct GeneratorCase {
  std::string name;
  std::function<bool(Kernel&)> build;
  Kernel expected;
};

void PrintTo(const GeneratorCase& c, std::ostream* os) { *os << c.name; }

class Generators : public testing::TestWithParam<GeneratorCase> {};

TEST_P(Generators, BuildTheWorkedKernels) {
  const GeneratorCase& c = GetParam();
  Kernel kernel = {42.0};  // cleared by every generator
  ASSERT_TRUE(c.build(kernel));
  ExpectKernel(kernel, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CFilter, Generators,
    testing::Values(
        GeneratorCase{"GaussianNormalised",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 5, 1, 1, -1, true, k); },
                      kNormalised5},
        GeneratorCase{"GaussianDensity",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 5, 1, 1, -1, false, k); },
                      kDensity5},
        GeneratorCase{"GaussianFactorScalesSigma",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(0.5, 5, 2, 1, -1, false, k);
                      },
                      kDensity5},
        GeneratorCase{"GaussianCellIntegrals",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(1, 5, 1, 1, -1, false, false, k);
                      },
                      {0.0605975, 0.241730, 0.382925, 0.241730, 0.0605975}},
        GeneratorCase{"GaussianZeroSigmaIsImpulse",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(0, 5, 1, 1, -1, true, k); },
                      {0, 0, 1, 0, 0}},
        GeneratorCase{"GaussianZeroFactorIsImpulse",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 5, 0, 1, -1, false, k); },
                      {0, 0, 1, 0, 0}},
        GeneratorCase{"GaussianVanishingSigmaIsImpulse",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(1e-300, 3, 1e-20, 1, -1, false, k);
                      },
                      {0, 1, 0}},
        GeneratorCase{"GaussianInfiniteSigmaIsBox",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(kInf, 5, 1, 1, -1, false, k);
                      },
                      {0.2, 0.2, 0.2, 0.2, 0.2}},
        GeneratorCase{"GaussianNegativeSigmaIsBox",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(-1, 5, 1, 1, -1, true, k); },
                      {0.2, 0.2, 0.2, 0.2, 0.2}},
        GeneratorCase{"GaussianNaNSigmaIsBox",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(kNaN, 5, 1, 1, -1, true, false, k);
                      },
                      {0.2, 0.2, 0.2, 0.2, 0.2}},
        GeneratorCase{"GaussianNegativeFactorIsBox",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 5, -1, 1, -1, false, k); },
                      {0.2, 0.2, 0.2, 0.2, 0.2}},
        GeneratorCase{"GaussianThresholdSkipsOuterTaps",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(1, 9, 1, 1, 0.05, false, k);
                      },
                      kDensity5},
        GeneratorCase{"GaussianMinimumKeepsTapsBelowThreshold",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::Coefficients1D(1, 9, 1, 7, 0.05, false, k);
                      },
                      {0.00443185, 0.0539910, 0.241971, 0.398942, 0.241971, 0.0539910, 0.00443185}},
        GeneratorCase{"GaussianNormalisedThenTrimmed",
                      [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 9, 1, 1, 0.05, true, k); },
                      kNormalised5},
        GeneratorCase{"GaussianByStandardDeviation",
                      [](Kernel& k) { return CDiscreteGaussianFilter::CoefficientsByStandardDeviation1D(1, 1, k); },
                      kNormalised5},
        GeneratorCase{"InfiniteSigmaBox4",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(4, 1, k);
                      },
                      {0.125, 0.25, 0.25, 0.25, 0.125}},
        GeneratorCase{"InfiniteSigmaBox5",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(5, 1, k);
                      },
                      {0.2, 0.2, 0.2, 0.2, 0.2}},
        GeneratorCase{"InfiniteSigmaBoxHalfFactor",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(9, 0.5, k);
                      },
                      {1.0 / 6, 2.0 / 9, 2.0 / 9, 2.0 / 9, 1.0 / 6}},
        GeneratorCase{"InfiniteSigmaBoxOfOne",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(1, 1, k);
                      },
                      {1}},
        GeneratorCase{"InfiniteSigmaBoxOfNegativeWidth",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(-7, 1, k);
                      },
                      {1}},
        GeneratorCase{"InfiniteSigmaBoxOfNaNWidth",
                      [](Kernel& k) {
                        return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(5, kNaN, k);
                      },
                      {1}},
        GeneratorCase{"Tent",
                      [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 5, 1, 1, -1, false, k); },
                      {0, 0.5, 1, 0.5, 0}},
        GeneratorCase{"TentNormalised",
                      [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 5, 1, 1, -1, true, k); },
                      {0, 0.25, 0.5, 0.25, 0}},
        GeneratorCase{"TentNormalisedLosesZeroEnds",
                      [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 5, 1, 1, 0, true, k); },
                      {0.25, 0.5, 0.25}},
        GeneratorCase{"TentEvenSizeMadeOdd",
                      [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 4, 1, 1, -1, false, k); },
                      {0, 0.5, 1, 0.5, 0}},
        GeneratorCase{"TentAtLeastMinimum",
                      [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 3, 1, 7, -1, false, k); },
                      {0, 0, 0.5, 1, 0.5, 0, 0}},
        GeneratorCase{"TentFactorWidens",
                      [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(2, 5, 2, 1, -1, false, k); },
                      {0, 0.5, 1, 0.5, 0}},
        GeneratorCase{"RaisedCosine",
                      [](Kernel& k) { return CRaisedCosineFilter::Coefficients1D(4, 5, 1, 1, -1, false, k); },
                      {0, 0.5, 1, 0.5, 0}},
        GeneratorCase{"RaisedCosineBeyondItsWidth",
                      [](Kernel& k) { return CRaisedCosineFilter::Coefficients1D(4, 9, 1, 1, -1, false, k); },
                      {1, 0.5, 0, 0.5, 1, 0.5, 0, 0.5, 1}},
        // The threshold trims only the ends: the zero taps inside are kept in place.
        GeneratorCase{"RaisedCosineThresholdKeepsInnerTaps",
                      [](Kernel& k) { return CRaisedCosineFilter::Coefficients1D(4, 9, 1, 1, 0.2, false, k); },
                      {1, 0.5, 0, 0.5, 1, 0.5, 0, 0.5, 1}},
        GeneratorCase{"DualExponential",
                      [](Kernel& k) {
                        return CDiscreteDualExponentialFilter::Coefficients1D(1, 5, 1, 1, -1, false, k);
                      },
                      {0.0539910, 0.146763, 0.398942, 0.146763, 0.0539910}},
        GeneratorCase{"DualExponentialZeroScaleIsImpulse",
                      [](Kernel& k) {
                        return CDiscreteDualExponentialFilter::Coefficients1D(0, 3, 1, 1, -1, false, k);
                      },
                      {0, 1, 0}},
        GeneratorCase{"DualExponentialZeroFactorIsImpulse",
                      [](Kernel& k) {
                        return CDiscreteDualExponentialFilter::Coefficients1D(1, 3, 0, 1, -1, false, k);
                      },
                      {0, 1, 0}},
        GeneratorCase{"DualExponentialInfiniteScaleIsBox",
                      [](Kernel& k) {
                        return CDiscreteDualExponentialFilter::Coefficients1D(kInf, 5, 1, 1, -1, true, k);
                      },
                      {0.2, 0.2, 0.2, 0.2, 0.2}}),
    [](const testing::TestParamInfo<GeneratorCase>& info) { return info.param.name; });

TEST(CDiscreteGaussianFilter, DensityCentreIsExact) {
  Kernel kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1, 5, 1, 1, -1, false, kernel));
  EXPECT_EQ(kernel[2], 0.398942280401433);
}

TEST(CDiscreteGaussianFilter, CellIntegralsSumToTheCoveredProbability) {
  Kernel kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1, 5, 1, 1, -1, false, false, kernel));
  EXPECT_NEAR(Sum(kernel), 0.987581, 1e-6);
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1, 5, 1, 1, -1, true, false, kernel));
  EXPECT_NEAR(Sum(kernel), 1.0, 1e-12);
}

TEST(CDiscreteGaussianFilter, NormalisedKernelsSumToOneAndAreSymmetric) {
  for (const double sigma : {0.3, 0.7, 1.0, 2.5, 8.0}) {
    Kernel kernel;
    ASSERT_TRUE(CDiscreteGaussianFilter::CoefficientsByStandardDeviation1D(sigma, 1, kernel));
    EXPECT_EQ(static_cast<int>(kernel.size()), CDiscreteGaussianFilter::Dimension(sigma, 1, 1));
    EXPECT_NEAR(Sum(kernel), 1.0, 1e-12) << sigma;
    for (std::size_t i = 0; i < kernel.size(); ++i) EXPECT_EQ(kernel[i], kernel[kernel.size() - 1 - i]);
  }
}

// Sizes that give no kernel fail with an empty kernel, whatever else is asked.
TEST(CFilter, UnusableSizesFailWithAnEmptyKernel) {
  const int tooLong = CFilter::kMaximumLength + 2;
  struct Case {
    const char* name;
    std::function<bool(Kernel&)> build;
  };
  const Case cases[] = {
      {"gaussian even", [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 4, 1, 1, -1, true, k); }},
      {"gaussian zero", [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 0, 1, 1, -1, true, k); }},
      {"gaussian negative",
       [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, -5, 1, 1, -1, true, k); }},
      {"gaussian box negative",
       [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(kNaN, -5, 1, 1, -1, true, k); }},
      {"gaussian integral even",
       [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, 6, 1, 1, -1, true, false, k); }},
      {"gaussian too long",
       [tooLong](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(1, tooLong, 1, 1, -1, true, k); }},
      {"gaussian INT_MAX",
       [](Kernel& k) { return CDiscreteGaussianFilter::Coefficients1D(0, INT_MAX, 1, 1, -1, true, k); }},
      {"dual exponential even",
       [](Kernel& k) { return CDiscreteDualExponentialFilter::Coefficients1D(1, 2, 1, 1, -1, true, k); }},
      {"tent zero width", [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(0, 5, 1, 1, -1, true, k); }},
      {"tent NaN width", [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(kNaN, 5, 1, 1, -1, true, k); }},
      {"tent zero factor", [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 5, 0, 1, -1, true, k); }},
      {"tent negative factor",
       [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 5, -1, 1, -1, true, k); }},
      {"tent negative size",
       [](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, -5, 1, -9, -1, true, k); }},
      {"tent too long",
       [tooLong](Kernel& k) { return CDiscreteTentFilter::Coefficients1D(4, 3, 1, tooLong, -1, true, k); }},
      {"raised cosine negative width",
       [](Kernel& k) { return CRaisedCosineFilter::Coefficients1D(-4, 5, 1, 1, -1, true, k); }},
      {"raised cosine vanishing width",
       [](Kernel& k) { return CRaisedCosineFilter::Coefficients1D(1e-320, 5, 1, 1, -1, true, k); }},
      {"raised cosine negative size",
       [](Kernel& k) { return CRaisedCosineFilter::Coefficients1D(4, -3, 1, -3, -1, false, k); }},
      {"infinite sigma too long",
       [](Kernel& k) { return CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(INT_MAX, 1, k); }},
  };
  for (const Case& c : cases) {
    Kernel kernel = {1, 2, 3};
    EXPECT_FALSE(c.build(kernel)) << c.name;
    EXPECT_TRUE(kernel.empty()) << c.name;
  }
}

TEST(CFilter, ThresholdAtOrAboveThePeakKeepsTheCentre) {
  Kernel kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1, 9, 1, -3, 2.0, false, kernel));
  ExpectKernel(kernel, {0.398942});
  ASSERT_TRUE(CDiscreteTentFilter::Coefficients1D(4, 9, 1, -3, 2.0, false, kernel));
  ExpectKernel(kernel, {1});
}

TEST(CFilter, NormalizeCoefficients) {
  struct Case {
    const char* name;
    Kernel kernel;
    int minimum;
    double threshold;
    Kernel expected;
  };
  const Case cases[] = {
      {"trimmed to three", {0.05, 0.25, 0.4, 0.25, 0.05}, 1, 0.1, {0.277778, 0.444444, 0.277778}},
      {"even minimum leaves one fewer", {0.05, 0.25, 0.4, 0.25, 0.05}, 4, 0.3, {0.277778, 0.444444, 0.277778}},
      {"minimum stops trimming", {0.05, 0.25, 0.4, 0.25, 0.05}, 5, 0.3, {0.05, 0.25, 0.4, 0.25, 0.05}},
      {"negative threshold only scales", {1, 2, 1}, 1, -1, {0.25, 0.5, 0.25}},
      // However high the threshold and however low the minimum, one tap remains.
      {"down to the centre", {1, 2, 4, 2, 1}, 0, 10, {1}},
      {"negative minimum", {1, 2, 4, 2, 1}, -5, 10, {1}},
      {"NaN threshold trims to the minimum", {1, 2, 4, 2, 1}, 3, kNaN, {0.25, 0.5, 0.25}},
      // A kernel summing to zero cannot be scaled; it keeps its taps rather than turning into NaN.
      {"zero sum", {-1, 2, -1}, 1, -10, {-1, 2, -1}},
      {"empty", {}, 1, 0.1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel kernel = c.kernel;
    CFilter::NormalizeCoefficients(kernel, c.minimum, c.threshold);
    ExpectKernel(kernel, c.expected);
  }
}

TEST(CFilter, BilinearForm) {
  Kernel normalised3;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1, 3, 1, 1, -1, true, normalised3));
  struct Case {
    const char* name;
    Kernel kernel;
    Kernel weights, offsets;
  };
  const Case cases[] = {
      {"normalised 5", kNormalised5, {0.298690, 0.402620, 0.298690}, {1.182426, 0, 1.182426}},
      {"normalised 3", normalised3, {0.5, 0.5}, {0.548137, 0.548137}},
      {"box 5", {0.2, 0.2, 0.2, 0.2, 0.2}, {0.4, 0.2, 0.4}, {1.5, 0, 1.5}},
      {"7 taps", {1, 1, 1, 2, 1, 1, 1}, {2, 2, 2, 2}, {2.5, 0.5, 0.5, 2.5}},
      {"zero pair", {0, 0, 1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
      {"single tap", {0.7}, {0.7}, {0}},
      {"empty", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel weights = {9}, offsets = {9};
    CFilter::LinearFilteringCoefficients1D(c.kernel, weights, offsets);
    ExpectKernel(weights, c.weights);
    ExpectKernel(offsets, c.offsets);
  }
}

TEST(CFilter, BilinearFormHasHalfTheFetchesAndKeepsTheSum) {
  for (int n = 1; n <= 41; n += 2) {
    Kernel kernel;
    ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(n / 4.0, n, 1, 1, -1, true, kernel));
    Kernel weights, offsets;
    CFilter::LinearFilteringCoefficients1D(kernel, weights, offsets);
    ASSERT_EQ(weights.size(), static_cast<std::size_t>(n / 2 + 1)) << n;
    ASSERT_EQ(offsets.size(), weights.size());
    EXPECT_NEAR(Sum(weights), 1.0, 1e-12) << n;
    for (std::size_t j = 0; j < weights.size(); ++j) {
      EXPECT_EQ(weights[j], weights[weights.size() - 1 - j]);
      EXPECT_GE(offsets[j], 0.0);
      EXPECT_LE(offsets[j], n / 2);
    }
  }
}

TEST(CFilter, BilinearFormsOfTheGenerators) {
  Kernel weights, offsets;
  ASSERT_TRUE(CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1, 5, 1, 1, -1, true, weights, offsets));
  ExpectKernel(weights, {0.298690, 0.402620, 0.298690});
  ExpectKernel(offsets, {1.182426, 0, 1.182426});

  ASSERT_TRUE(CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1, 1, 1, -1, true, weights, offsets));
  ExpectKernel(weights, {0.298690, 0.402620, 0.298690});

  ASSERT_TRUE(CDiscreteTentFilter::LinearFilteringCoefficients1D(4, 1, 1, -1, true, weights, offsets));
  ExpectKernel(weights, {0.25, 0.5, 0.25});
  ExpectKernel(offsets, {1, 0, 1});

  ASSERT_TRUE(CRaisedCosineFilter::LinearFilteringCoefficients1D(4, 1, 1, -1, true, weights, offsets));
  ExpectKernel(weights, {0.25, 0.5, 0.25});

  ASSERT_TRUE(
      CDiscreteDualExponentialFilter::LinearFilteringCoefficients1D(1, 5, 1, 1, -1, false, weights, offsets));
  ExpectKernel(weights, {0.0539910 + 0.146763, 0.398942, 0.0539910 + 0.146763});
}

TEST(CFilter, FailedGeneratorLeavesTheBilinearFormAlone) {
  struct Case {
    const char* name;
    std::function<bool(Kernel&, Kernel&)> fold;
  };
  const Case cases[] = {
      {"gaussian even",
       [](Kernel& w, Kernel& o) {
         return CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1, 4, 1, 1, -1, true, w, o);
       }},
      {"gaussian even minimum",
       [](Kernel& w, Kernel& o) {
         return CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1, 1, 8, -1, true, w, o);
       }},
      {"tent of no width",
       [](Kernel& w, Kernel& o) {
         return CDiscreteTentFilter::LinearFilteringCoefficients1D(0, 1, 1, -1, true, w, o);
       }},
      {"raised cosine of negative width",
       [](Kernel& w, Kernel& o) {
         return CRaisedCosineFilter::LinearFilteringCoefficients1D(-3, 1, 1, -1, true, w, o);
       }},
      {"dual exponential negative",
       [](Kernel& w, Kernel& o) {
         return CDiscreteDualExponentialFilter::LinearFilteringCoefficients1D(1, -1, 1, 1, -1, true, w, o);
       }},
  };
  for (const Case& c : cases) {
    Kernel weights = {42}, offsets = {43};
    EXPECT_FALSE(c.fold(weights, offsets)) << c.name;
    EXPECT_EQ(weights, Kernel{42}) << c.name;
    EXPECT_EQ(offsets, Kernel{43}) << c.name;
  }
}

TEST(CDiscreteGaussianFilter, InfiniteSigmaBilinearForm) {
  Kernel weights, offsets;
  CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(5, 1, false, weights, offsets);
  ExpectKernel(weights, {0.4, 0.2, 0.4});
  ExpectKernel(offsets, {1.5, 0, 1.5});

  CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(1, 1, false, weights, offsets);
  ExpectKernel(weights, {1});
  ExpectKernel(offsets, {0});

  CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(1, 1, true, weights, offsets);
  ExpectKernel(weights, {0, 1, 0});
  ExpectKernel(offsets, {0, 0, 0});

  CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(INT_MAX, 1, true, weights,
                                                                                    offsets);
  EXPECT_TRUE(weights.empty());
  EXPECT_TRUE(offsets.empty());
}

TEST(CDiscreteGaussianFilter, Iterations) {
  struct Case {
    double sigma, target;
    int expected;
  };
  const Case cases[] = {
      {1, 2, 4}, {1, 1, 1}, {1, 0.5, 1}, {2, 4, 4}, {1, 3, 9},
      // Targets no number of blurs reaches give 0 instead of looping without end.
      {0, 1, 0}, {1, kInf, 0}, {1, 1e12, 0},
      {kNaN, 5, 1}, {1, kNaN, 1}, {0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDiscreteGaussianFilter::Iterations(c.sigma, c.target), c.expected)
        << "sigma " << c.sigma << " target " << c.target;
  }
}

TEST(CDiscreteGaussianFilter, PyramidLevels) {
  Kernel list = {7};
  CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviations(1, 1, 4, list);
  ExpectKernel(list, {0, 1, 2.2360680, 4.5825757});
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(1, 1, level), list[level]);
  }
  // sigma x scale x sqrt((4^L - 1) / 3)
  EXPECT_NEAR(CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(0.5, 3, 5), 0.5 * 3 * std::sqrt(341.0),
              1e-12);
  EXPECT_EQ(CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(1, 1, -2), 0.0);

  CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviations(1, 1, 0, list);
  EXPECT_TRUE(list.empty());
  CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviations(1, 1, -3, list);
  EXPECT_TRUE(list.empty());
}

TEST(CDiscreteGaussianFilter, PyramidLevelsFarBeyondTheRangeOfDouble) {
  EXPECT_EQ(CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(1, 1, INT_MAX), kInf);
  EXPECT_EQ(CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(0, 1, INT_MAX), 0.0);
  EXPECT_TRUE(std::isnan(CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(kNaN, 1, INT_MAX)));
  Kernel list;
  CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviations(1, 1, 3000, list);
  ASSERT_EQ(list.size(), 3000u);
  for (const int level : {1, 500, 1100, 2200, 2201, 2202, 2999}) {
    EXPECT_EQ(list[level], CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(1, 1, level)) << level;
  }
}

TEST(CDiscreteGaussianFilter, CoefficientsAtDistances) {
  const Kernel distances = {0, 1, -2, 0.5};
  Kernel weights = {5};
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients(1, 1, false, distances, weights));
  ExpectKernel(weights, {1, std::exp(-0.5), std::exp(-2.0), std::exp(-0.125)}, 1e-15);

  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients(0.5, 2, true, distances, weights));
  EXPECT_NEAR(Sum(weights), 1.0, 1e-15);
  EXPECT_NEAR(weights[1] / weights[0], std::exp(-0.5), 1e-15);

  struct Case {
    const char* name;
    double sigma, factor;
    bool normalise;
    Kernel distances;
  };
  const Case failures[] = {
      {"zero sigma", 0, 1, false, distances},
      {"negative sigma", -1, 1, true, distances},
      {"NaN sigma", kNaN, 1, false, distances},
      {"infinite sigma", kInf, 1, false, distances},
      {"zero factor", 1, 0, false, distances},
      {"no distances", 1, 1, false, {}},
      {"nothing left to normalise", 1, 1, true, {100, -200}},
  };
  for (const Case& c : failures) {
    weights = {5};
    EXPECT_FALSE(CDiscreteGaussianFilter::Coefficients(c.sigma, c.factor, c.normalise, c.distances, weights))
        << c.name;
    EXPECT_EQ(weights, Kernel(c.distances.size(), 0.0)) << c.name;
  }
}

TEST(CDiscreteGaussianFilter, SizeConversions) {
  EXPECT_EQ(CDiscreteGaussianFilter::StandardDeviation(20, 1), 5.0);
  EXPECT_EQ(CDiscreteGaussianFilter::StandardDeviation(9, 0.5), 4.5);
  EXPECT_DOUBLE_EQ(CDiscreteTentFilter::DimensionFromGaussianFilter(1.7, 1), 4.0);
  EXPECT_DOUBLE_EQ(CDiscreteTentFilter::DimensionFromGaussianFilter(1, 2), 80.0 / 17);
  EXPECT_DOUBLE_EQ(CRaisedCosineFilter::DimensionFromGaussianFilter(1, 0.5), 2.82842712474619);
}

}  // namespace
}  // namespace QV::Math
