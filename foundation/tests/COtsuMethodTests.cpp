#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/COtsuMethod.h"

namespace QV::Foundation {
namespace {

template <typename P>
class COtsuMethodTest : public ::testing::Test {};

template <typename TT, typename HH>
struct SInstance {
  using T = TT;
  using H = HH;
};

using Instances = ::testing::Types<SInstance<float, float>, SInstance<float, int>, SInstance<double, float>,
                                   SInstance<double, int>>;
TYPED_TEST_SUITE(COtsuMethodTest, Instances);

// The threshold found the slow way: for every split, the between-class variance from the two classes'
// own weights and means.
template <typename H>
int BruteForce(const std::vector<H>& histogram) {
  double total = 0.0;
  for (H h : histogram) total += double(h);
  double best = 0.0;
  int result = 0;
  for (std::size_t t = 0; t < histogram.size(); ++t) {
    double w0 = 0.0, s0 = 0.0, w1 = 0.0, s1 = 0.0;
    for (std::size_t i = 0; i < histogram.size(); ++i) {
      (i <= t ? w0 : w1) += double(histogram[i]);
      (i <= t ? s0 : s1) += double(i) * double(histogram[i]);
    }
    if (w0 == 0.0 || w1 == 0.0) continue;
    const double variance = w0 * w1 * std::pow(s0 / w0 - s1 / w1, 2.0);
    if (variance > best * (1.0 + 1e-9)) best = variance, result = static_cast<int>(t);
  }
  return result;
}

TYPED_TEST(COtsuMethodTest, SplitsABimodalHistogramBetweenItsPeaks) {
  using T = typename TypeParam::T;
  using H = typename TypeParam::H;
  // Dark ink around 60, paper around 190, the paper peak larger.
  std::vector<H> histogram(256, H(0));
  int total = 0;
  for (int i = 0; i < 256; ++i) {
    const double ink = 400.0 * std::exp(-0.5 * std::pow((i - 60) / 12.0, 2.0));
    const double paper = 1500.0 * std::exp(-0.5 * std::pow((i - 190) / 15.0, 2.0));
    histogram[i] = H(std::round(ink + paper));
    total += static_cast<int>(histogram[i]);
  }
  const int threshold = COtsuMethod<T, H>::Solution(total, histogram);
  EXPECT_GT(threshold, 90);
  EXPECT_LT(threshold, 160);
  EXPECT_NEAR(threshold, BruteForce(histogram), 1);
}

TYPED_TEST(COtsuMethodTest, EdgeCases) {
  using T = typename TypeParam::T;
  using H = typename TypeParam::H;
  struct SCase {
    const char* what;
    std::vector<H> histogram;
    int total;
    int expected;
  };
  std::vector<H> twoPeaks(256, H(0));
  twoPeaks[50] = H(100);
  twoPeaks[200] = H(100);
  std::vector<H> onePeak(256, H(0));
  onePeak[128] = H(42);
  const SCase cases[] = {
      {"empty", {}, 0, 0},
      {"empty with a count", {}, 10, 0},
      {"one bin", {H(5)}, 5, 0},
      {"all zero", std::vector<H>(16, H(0)), 0, 0},
      {"all in one bin", onePeak, 42, 0},
      {"two equal peaks: the first bin of the plateau", twoPeaks, 200, 50},
      {"two neighbouring bins", {H(0), H(3), H(3)}, 6, 1},
      // Too small a total turns the upper weight negative past bin 1; the search goes on regardless.
      {"short total", {H(0), H(10), H(0), H(10)}, 15, 1},
  };
  for (const auto& c : cases) EXPECT_EQ((COtsuMethod<T, H>::Solution(c.total, c.histogram)), c.expected) << c.what;
}

}  // namespace
}  // namespace QV::Foundation
