#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/CCircularBuffer.h"
#include "foundation/CGaussianBlurCircularBuffer.h"
#include "math/CFilter.h"
#include "math/CVector.h"

namespace QV::Foundation {
namespace {

using QV::Math::CVector2;

// Samples pushed oldest first, so that buffer[age] == newestFirst[age].
template <typename B, typename V>
void Fill(B& buffer, const std::vector<V>& newestFirst) {
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) buffer.Push(*it);
}

TEST(CCircularBuffer, KeepsTheNewestSamplesUpToItsCapacity) {
  CCircularBuffer<unsigned long long> buffer;
  buffer.Push(1);
  EXPECT_TRUE(buffer.Empty()) << "capacity 0 ignores every sample";

  buffer.Resize(3);
  for (unsigned long long v : {1, 2, 3, 4}) buffer.Push(v);
  ASSERT_EQ(buffer.Size(), 3u);
  EXPECT_EQ(buffer[0], 4u);
  EXPECT_EQ(buffer[1], 3u);
  EXPECT_EQ(buffer[2], 2u);

  buffer.Resize(2);
  ASSERT_EQ(buffer.Size(), 2u);
  EXPECT_EQ(buffer[1], 3u) << "shrinking drops the oldest";
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.Capacity(), 2u);
}

// The smoothed value the slow way: the kernel from the math library, the window walked directly, and a
// cut-short window divided by the sum of the taps it used.
std::vector<double> Reference(const std::vector<double>& x, double sigma, int length, bool extend) {
  std::vector<double> kernel;
  EXPECT_TRUE(QV::Math::CDiscreteGaussianFilter::Coefficients1D(sigma, length, 1.0, 0, -1.0, true, kernel));
  const int n = static_cast<int>(x.size()), h = static_cast<int>(kernel.size()) / 2;
  std::vector<double> result;
  for (int i = 0; i < n; ++i) {
    double sum = 0.0, weight = 0.0;
    for (int k = -h; k <= h; ++k) {
      int j = i + k;
      if (extend) {
        j = std::clamp(j, 0, n - 1);
      } else if (j < 0 || j >= n) {
        continue;
      }
      sum += kernel[k + h] * x[j];
      weight += kernel[k + h];
    }
    result.push_back(sum / weight);
  }
  return result;
}

struct SWindowCase {
  const char* what;
  unsigned long capacity;
  double sigma;
  int dimension;
  bool extend;
};

TEST(CGaussianBlurCircularBuffer, ComputeIsTheWeightedMeanOfTheWindow) {
  const std::vector<double> samples = {3.0, -1.0, 4.0, 1.5, 9.0, 2.0, -6.0, 5.0, 3.5};
  const SWindowCase cases[] = {
      {"kernel from the capacity, extended", 9, 1.5, 0, true},
      {"kernel from the capacity, cut short", 9, 1.5, 0, false},
      {"dimension 5, extended", 9, 1.0, 5, true},
      {"dimension 5, cut short", 9, 1.0, 5, false},
      {"even dimension falls back to the capacity", 9, 0.8, 4, false},
      {"dimension longer than the history", 9, 2.0, 21, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int length = c.dimension >= 2 && c.dimension % 2 == 1 ? c.dimension : 2 * int(c.capacity) - 1;
    const std::vector<double> expected = Reference(samples, c.sigma, length, c.extend);

    CGaussianBlurCircularBuffer<double, double> doubles(c.capacity, c.sigma, c.dimension, -1.0, c.extend);
    CGaussianBlurCircularBuffer<float, float> floats(c.capacity, c.sigma, c.dimension, -1.0, c.extend);
    CGaussianBlurCircularBuffer<CVector2<float>, float> points(c.capacity, c.sigma, c.dimension, -1.0, c.extend);
    Fill(doubles, samples);
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
      floats.Push(static_cast<float>(*it));
      points.Push(CVector2<float>(static_cast<float>(*it), static_cast<float>(-2.0 * *it)));
    }
    for (int i = 0; i < int(samples.size()); ++i) {
      EXPECT_NEAR(doubles.Compute(i), expected[i], 1e-12) << i;
      EXPECT_NEAR(floats.Compute(i), expected[i], 1e-5) << i;
      const CVector2<float> p = points.Compute(i);
      EXPECT_NEAR(p.x, expected[i], 1e-5) << i;
      EXPECT_NEAR(p.y, -2.0 * expected[i], 1e-5) << i;
    }
  }
}

TEST(CGaussianBlurCircularBuffer, EndsRepeatOrRenormalise) {
  // The 5-tap kernel of sigma 1 is 0.0544887, 0.244201, 0.402620, 0.244201, 0.0544887.
  CGaussianBlurCircularBuffer<double, double> buffer(5, 1.0, 5, -1.0, true);
  Fill(buffer, std::vector<double>{10, 0, 0, 0, 0});
  EXPECT_NEAR(buffer.Compute(0), 10 * (0.0544887 + 0.244201 + 0.402620), 1e-5)
      << "the missing newer neighbours are copies of sample 0";
  EXPECT_NEAR(buffer.Compute(2), 10 * 0.0544887, 1e-5);
  buffer.Extend(false);
  EXPECT_NEAR(buffer.Compute(0), 10 * 0.402620 / (0.402620 + 0.244201 + 0.0544887), 1e-5);
  EXPECT_NEAR(buffer.Compute(2), 10 * 0.0544887, 1e-5) << "a full window is not renormalised";

  // Equal samples come back unchanged however the window is cut.
  CGaussianBlurCircularBuffer<double, double> flat(5, 1000.0, 0, -1.0, false);
  Fill(flat, std::vector<double>(5, 7.25));
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(flat.Compute(i), 7.25, 1e-12);
}

TEST(CGaussianBlurCircularBuffer, OutsideTheHistoryGivesZero) {
  CGaussianBlurCircularBuffer<float, float> none;
  none.Push(3.0f);
  EXPECT_TRUE(none.Empty()) << "capacity 0";
  EXPECT_EQ(none.Compute(0), 0.0f);

  CGaussianBlurCircularBuffer<CVector2<float>, float> points(4, 1.0, 0, -1.0, true);
  points.Push(CVector2<float>(1.0f, 2.0f));
  for (int i : {-1, 1, 4}) {
    const CVector2<float> p = points.Compute(i);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
  }
}

TEST(CGaussianBlurCircularBuffer, AKernelTooLongToBuildLeavesTheSampleAsItIs) {
  CGaussianBlurCircularBuffer<float, float> huge(1ul << 21, 1.0, 0, -1.0, true);
  huge.Push(4.0f);
  huge.Push(8.0f);
  std::vector<float> kernel{1.0f};
  EXPECT_FALSE(huge.Coefficients(kernel));
  EXPECT_TRUE(kernel.empty());
  EXPECT_EQ(huge.Compute(0), 8.0f);
  EXPECT_EQ(huge.Compute(1), 4.0f);
}

TEST(CGaussianBlurCircularBuffer, GuidedMeanWeighsByGuideDistance) {
  const std::vector<double> samples = {1, 2, 3, 4, 5};
  CCircularBuffer<double> equal;
  equal.Resize(5);
  Fill(equal, std::vector<double>(5, 0.5));

  // dimension 3: the window is the sample and its two neighbours.
  CGaussianBlurCircularBuffer<double, double> buffer(5, 1.0, 3, -1.0, false);
  Fill(buffer, samples);
  EXPECT_DOUBLE_EQ(buffer.Compute(0, equal), (1 + 2) / 2.0) << "equal guides give the plain mean";
  EXPECT_DOUBLE_EQ(buffer.Compute(2, equal), (2 + 3 + 4) / 3.0);
  EXPECT_DOUBLE_EQ(buffer.Compute(4, equal), (4 + 5) / 2.0);

  buffer.Extend(true);
  EXPECT_DOUBLE_EQ(buffer.Compute(0, equal), (1 + 1 + 2) / 3.0) << "a clamped position counts the centre again";

  // Guide values 0, 1, 3, 1, 0: with sigma 1 the weight of a guide distance d is exp(-d² / 2).
  CCircularBuffer<double> guide;
  guide.Resize(5);
  Fill(guide, std::vector<double>{0, 1, 3, 1, 0});
  buffer.Extend(false);
  const double w1 = std::exp(-0.5), w2 = std::exp(-2.0);
  EXPECT_NEAR(buffer.Compute(1, guide), (2 + w1 * 1 + w2 * 3) / (1 + w1 + w2), 1e-12);

  // A minimum coefficient leaves out the neighbours weighing less.
  buffer.MinimumCoefficient(0.5);
  EXPECT_NEAR(buffer.Compute(1, guide), (2 + w1 * 1) / (1 + w1), 1e-12);

  CCircularBuffer<double> shorter;
  shorter.Resize(5);
  Fill(shorter, std::vector<double>{0, 0, 0});
  EXPECT_EQ(buffer.Compute(1, shorter), 0.0) << "a guide of another length";
  EXPECT_EQ(buffer.Compute(5, guide), 0.0);
  EXPECT_EQ(buffer.Compute(-1, guide), 0.0);
}

TEST(CGaussianBlurCircularBuffer, TheKernelIsCachedUntilAParameterChanges) {
  CGaussianBlurCircularBuffer<float, float> buffer(3, 1.0, 0, -1.0, false);
  Fill(buffer, std::vector<float>{1, 2, 3});
  EXPECT_TRUE(buffer.SummedCoefficients().empty());
  const float before = buffer.Compute(0);
  EXPECT_EQ(buffer.SummedCoefficients().size(), 5u);

  buffer.Sigma(1.0);
  buffer.Dimension(0);
  buffer.MinimumCoefficient(-1.0);
  EXPECT_EQ(buffer.SummedCoefficients().size(), 5u) << "setting the current values keeps the kernel";

  buffer.Sigma(3.0);
  EXPECT_TRUE(buffer.SummedCoefficients().empty());
  EXPECT_FLOAT_EQ(buffer.K(), static_cast<float>(-0.5 / 9.0));
  EXPECT_NE(buffer.Compute(0), before) << "rebuilt for the new sigma";
  buffer.Sigma(1.0);
  EXPECT_FLOAT_EQ(buffer.Compute(0), before);

  buffer.Dimension(3);
  EXPECT_TRUE(buffer.SummedCoefficients().empty());
  buffer.Compute(0);
  EXPECT_EQ(buffer.SummedCoefficients().size(), 3u);
  buffer.MinimumCoefficient(0.2);
  EXPECT_TRUE(buffer.SummedCoefficients().empty());

  buffer.Sigma(-2.0);
  EXPECT_FLOAT_EQ(buffer.K(), -0.5f);
  buffer.Sigma(NAN);
  EXPECT_TRUE(std::isnan(buffer.Sigma()));
  EXPECT_FLOAT_EQ(buffer.K(), -0.5f);
}

TEST(CGaussianBlurCircularBuffer, ResizingDropsAKernelThatFollowedTheCapacity) {
  CGaussianBlurCircularBuffer<double, double> buffer(1, 1.0, 0, -1.0, true);
  buffer.Push(2.0);
  buffer.Compute(0);
  EXPECT_EQ(buffer.SummedCoefficients().size(), 1u);
  buffer.Resize(3);
  EXPECT_TRUE(buffer.SummedCoefficients().empty()) << "the length 1 kernel no longer fits capacity 3";
  Fill(buffer, std::vector<double>{1, 5, 9});
  buffer.Compute(0);
  EXPECT_EQ(buffer.SummedCoefficients().size(), 5u);

  // A kernel of a set dimension does not depend on the capacity.
  buffer.Dimension(3);
  buffer.Compute(0);
  buffer.Resize(2);
  EXPECT_EQ(buffer.SummedCoefficients().size(), 3u);
  EXPECT_EQ(buffer.Size(), 2u);
  EXPECT_EQ(buffer[1], 5.0);

  // Through the plain buffer's interface as well.
  CCircularBuffer<double>& plain = buffer;
  buffer.Dimension(0);
  buffer.Compute(0);
  plain.Resize(4);
  EXPECT_TRUE(buffer.SummedCoefficients().empty());
}

TEST(CGaussianBlurCircularBuffer, CoefficientsAndTheirRunningSums) {
  CGaussianBlurCircularBuffer<float, float> buffer(3, 1.0, 0, -1.0, true);
  std::vector<double> kernel;
  EXPECT_TRUE(buffer.Coefficients(kernel));
  ASSERT_EQ(kernel.size(), 5u);
  EXPECT_NEAR(kernel[2], 0.402620, 1e-6);
  std::vector<float> single;
  EXPECT_TRUE(buffer.Coefficients(single));
  EXPECT_NEAR(single[0], 0.0544887f, 1e-6);

  buffer.Push(1.0f);
  buffer.Compute(0);
  const std::vector<float>& sums = buffer.SummedCoefficients();
  ASSERT_EQ(sums.size(), 5u);
  EXPECT_NEAR(sums[0], 0.0544887f, 1e-6);
  EXPECT_NEAR(sums[2], 0.0544887f + 0.244201f + 0.402620f, 1e-5);
  EXPECT_NEAR(sums[4], 1.0f, 1e-6);

  CGaussianBlurCircularBuffer<float, float> empty;
  EXPECT_FALSE(empty.Coefficients(single)) << "capacity 0 has no kernel";
  EXPECT_TRUE(single.empty());
}

}  // namespace
}  // namespace QV::Foundation
