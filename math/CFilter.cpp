#include "math/CFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace QV::Math {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// The normal density at its mean for a unit standard deviation, 1 / sqrt(2 pi).
constexpr double kUnitNormalPeak = 0.398942280401433;
constexpr double kPI = 3.141592653589793;
// More successive blurs than this count as never reaching the target.
constexpr int kMaximumIterations = 1 << 20;

// Truncation to int where an out-of-range, infinite or NaN value becomes the most negative int (the
// plain conversion would be undefined there).
int TruncateToInt(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

bool UsableLength(long long n) { return n >= 1 && n <= CFilter::kMaximumLength; }

// 1 / value when scaling by it gives finite, non-zero taps.
bool Reciprocal(double value, double& reciprocal) {
  if (value == 0 || !std::isfinite(value)) return false;
  const double r = 1.0 / value;
  if (!std::isfinite(r)) return false;
  reciprocal = r;
  return true;
}

// Taps for the distances g, g - 1, ..., 0 followed by their mirror image without the centre. An outer
// tap that is not kept by the minimum length, the threshold or normalisation is skipped; once one tap is
// kept every inner tap is kept too, so only the ends are trimmed even for kernels that are not monotone,
// and the centre is always kept.
template <typename Tap>
void SampleSymmetric(int g, int minimum, double threshold, bool normalise, const Tap& tap,
                     std::vector<double>& kernel) {
  kernel.reserve(2 * static_cast<std::size_t>(g) + 1);
  const int keptHalf = minimum / 2;
  bool kept = false;
  for (int d = g; d >= 0; --d) {
    const double value = tap(static_cast<double>(d));
    if (kept || d == 0 || d <= keptHalf || value > threshold || normalise) {
      kernel.push_back(value);
      kept = true;
    }
  }
  for (std::size_t i = kernel.size() - 1; i-- > 0;) kernel.push_back(kernel[i]);
}

enum class EShape { Curve, Box, Impulse };

// What a bell-shaped generator builds for its spread (sigma, or the dual exponential's scale) and the
// spread times factor s. exponent is the coefficient of the tap's exponent, derived from s; it is -inf
// when s is so small that the curve has collapsed onto its centre.
EShape ShapeOf(double spread, double s, double exponent) {
  if (spread > 0 && spread < kLargest) {
    if (s > 0 && s < kLargest) return std::isfinite(exponent) ? EShape::Curve : EShape::Impulse;
    // A zero factor narrows the curve to its centre; a negative, infinite or NaN one leaves no curve.
    return s == 0 ? EShape::Impulse : EShape::Box;
  }
  return spread == 0 ? EShape::Impulse : EShape::Box;
}

// The shared body of the Gaussian and dual exponential builders with point samples.
template <typename Tap>
bool BuildBell(EShape shape, double density, int n, int minimum, double threshold, bool normalise,
               const Tap& tap, std::vector<double>& kernel) {
  kernel.clear();
  if (!UsableLength(n) || n % 2 == 0) return false;
  const int g = n / 2;
  if (shape == EShape::Box) {
    kernel.assign(static_cast<std::size_t>(n), 1.0 / n);
    return true;
  }
  if (shape == EShape::Impulse) {
    kernel.assign(static_cast<std::size_t>(n), 0.0);
    kernel[static_cast<std::size_t>(g)] = 1.0;
    return true;
  }
  SampleSymmetric(g, minimum, threshold, normalise, tap, kernel);
  if (normalise) {
    CFilter::NormalizeCoefficients(kernel, minimum, threshold);
  } else {
    for (double& value : kernel) value *= density;
  }
  return true;
}

template <typename Builder>
bool Fold(const Builder& build, std::vector<double>& weights, std::vector<double>& offsets) {
  std::vector<double> kernel;
  if (!build(kernel)) return false;
  CFilter::LinearFilteringCoefficients1D(kernel, weights, offsets);
  return true;
}

// Tent and raised cosine: the size made odd and at least the minimum.
bool OddSize(int n, int minimum, int& size) {
  long long adjusted = n;
  if (adjusted % 2 == 0) adjusted += 1;
  adjusted = std::max<long long>(adjusted, minimum);
  if (!UsableLength(adjusted)) return false;
  size = static_cast<int>(adjusted);
  return true;
}

}  // namespace

// ---- CFilter ----

void CFilter::NormalizeCoefficients(std::vector<double>& kernel, int minimum, double threshold) {
  const std::size_t n = kernel.size();
  if (n == 0) return;

  // Trimming keeps the windows k .. n-1-k. Each window is rescaled to sum 1 before its first tap is
  // compared, so the decision needs only the window sums; they are gathered inside out in one pass
  // rather than by rescaling the whole kernel after every removal.
  const std::size_t windows = (n + 1) / 2;
  std::vector<double> windowSum(windows);
  double running = 0;
  for (std::size_t k = windows; k-- > 0;) {
    running += kernel[k];
    if (n - 1 - k != k) running += kernel[n - 1 - k];
    windowSum[k] = running;
  }

  double scale = 1.0;  // what the taps of the current window have been multiplied by
  std::size_t k = 0;
  for (;;) {
    double r;
    if (Reciprocal(windowSum[k], r)) scale = r;
    const std::size_t length = n - 2 * k;
    // Two taps at a time go, and a kernel keeps at least one tap.
    if (length <= 2 || static_cast<long long>(length) <= minimum) break;
    if (kernel[k] * scale > threshold) break;
    ++k;
  }

  if (k > 0) {
    kernel.erase(kernel.end() - static_cast<std::ptrdiff_t>(k), kernel.end());
    kernel.erase(kernel.begin(), kernel.begin() + static_cast<std::ptrdiff_t>(k));
  }
  // The final scale from the kept taps summed first to last.
  double sum = 0;
  for (const double value : kernel) sum += value;
  double r;
  if (Reciprocal(sum, r)) scale = r;
  if (scale != 1.0) {
    for (double& value : kernel) value *= scale;
  }
}

void CFilter::LinearFilteringCoefficients1D(const std::vector<double>& kernel, std::vector<double>& weights,
                                            std::vector<double>& offsets) {
  weights.clear();
  offsets.clear();
  if (kernel.empty()) return;
  const std::size_t n = kernel.size() / 2;
  // Only the taps up to the centre are read; the other half is their mirror image.
  std::vector<double> tap(kernel.begin(), kernel.begin() + static_cast<std::ptrdiff_t>(n) + 1);
  const bool oddCentre = n % 2 == 1;
  // An odd count of taps on each side pairs the centre with its neighbours on both sides.
  if (oddCentre) tap[n] *= 0.5;

  weights.reserve(n + 1);
  offsets.reserve(n + 1);
  if (kernel.size() >= 2) {
    for (std::size_t i = 0; i < n; i += 2) {
      const double distance = static_cast<double>(n - i);
      const double weight = tap[i] + tap[i + 1];
      const double offset = weight > 0 ? (tap[i] * distance + tap[i + 1] * (distance - 1)) / weight : 0.0;
      weights.push_back(weight);
      offsets.push_back(offset);
    }
  }
  const std::size_t pairs = weights.size();
  if (!oddCentre) {
    weights.push_back(tap[n]);
    offsets.push_back(0.0);
  }
  for (std::size_t j = pairs; j-- > 0;) {
    weights.push_back(weights[j]);
    offsets.push_back(offsets[j]);
  }
}

// ---- CDiscreteGaussianFilter ----

int CDiscreteGaussianFilter::Iterations(double sigma, double targetSigma) {
  int count = 1;
  double combined = sigma;
  while (targetSigma > combined) {
    const double next = std::sqrt(combined * combined + sigma * sigma);
    // A zero sigma never grows; an unreachable target would otherwise loop without end.
    if (!(next > combined) || count >= kMaximumIterations) return 0;
    combined = next;
    ++count;
  }
  return count;
}

int CDiscreteGaussianFilter::Dimension(double sigma, double factor, int minimum) {
  const int x = TruncateToInt(std::ceil(sigma * 5 * factor));
  const int size = x < 2 ? 1 : (x | 1);
  return std::max(size, minimum);
}

int CDiscreteGaussianFilter::Dimension(double sigma, double factor, int minimum, double threshold) {
  const int n = Dimension(sigma, factor, minimum);
  if (!(threshold > 0)) return n;
  std::vector<double> kernel;
  Coefficients1D(sigma, n, factor, minimum, threshold, true, true, kernel);
  return static_cast<int>(kernel.size());
}

bool CDiscreteGaussianFilter::Coefficients1D(double sigma, int n, double factor, int minimum, double threshold,
                                             bool normalise, bool sampled, std::vector<double>& kernel) {
  const double s = sigma * factor;
  const double exponent = -0.5 / (s * s);
  const EShape shape = ShapeOf(sigma, s, exponent);
  if (sampled || shape != EShape::Curve) {
    return BuildBell(
        shape, kUnitNormalPeak / s, n, minimum, threshold, normalise,
        [exponent](double d) { return std::exp(exponent * d * d); }, kernel);
  }

  // The Gaussian probability of each sample's cell [d - 1/2, d + 1/2].
  kernel.clear();
  if (!UsableLength(n) || n % 2 == 0) return false;
  const int g = n / 2;
  const double k = 0.707106781186548 / s;
  kernel.reserve(static_cast<std::size_t>(n));
  for (int i = g; i > 0; --i) {
    const double d = i;
    kernel.push_back(0.5 * (std::erf((d + 0.5) * k) + 1) - 0.5 * (std::erf((d - 0.5) * k) + 1));
  }
  kernel.push_back(2 * (0.5 * (std::erf(0.5 * k) + 1) - 0.5 * (std::erf(0.0) + 1)));
  for (std::size_t i = kernel.size() - 1; i-- > 0;) kernel.push_back(kernel[i]);
  if (normalise) CFilter::NormalizeCoefficients(kernel, minimum, threshold);
  return true;
}

bool CDiscreteGaussianFilter::Coefficients1D(double sigma, int n, double factor, int minimum, double threshold,
                                             bool normalise, std::vector<double>& kernel) {
  return Coefficients1D(sigma, n, factor, minimum, threshold, normalise, true, kernel);
}

double CDiscreteGaussianFilter::StandardDeviation(int n, double factor) { return n / (4 * factor); }

bool CDiscreteGaussianFilter::CoefficientsByStandardDeviation1D(double sigma, double factor,
                                                                std::vector<double>& kernel) {
  const int n = Dimension(sigma, factor, 1);
  return Coefficients1D(sigma, n, factor, 1, -1.0, true, true, kernel);
}

bool CDiscreteGaussianFilter::CoefficientsByInfiniteStandardDeviation1D(int n, double factor,
                                                                        std::vector<double>& kernel) {
  kernel.clear();
  const double width = n * factor;
  const int length = TruncateToInt(std::ceil(width)) | 1;
  if (length < 2) {
    kernel.push_back(1.0);
    return true;
  }
  if (!UsableLength(length)) return false;
  const double r = 1.0 / width;
  kernel.assign(static_cast<std::size_t>(length), r);
  // The part of the box that the inner taps do not cover, split between the two ends.
  const double end = (width - (length - 2)) * 0.5 * r;
  kernel.front() = end;
  kernel.back() = end;
  return true;
}

bool CDiscreteGaussianFilter::LinearFilteringCoefficients1D(double sigma, int n, double factor, int minimum,
                                                            double threshold, bool normalise,
                                                            std::vector<double>& weights,
                                                            std::vector<double>& offsets) {
  return Fold(
      [&](std::vector<double>& kernel) {
        return Coefficients1D(sigma, n, factor, minimum, threshold, normalise, true, kernel);
      },
      weights, offsets);
}

bool CDiscreteGaussianFilter::LinearFilteringCoefficients1D(double sigma, double factor, int minimum,
                                                            double threshold, bool normalise,
                                                            std::vector<double>& weights,
                                                            std::vector<double>& offsets) {
  return LinearFilteringCoefficients1D(sigma, Dimension(sigma, factor, minimum), factor, minimum, threshold,
                                       normalise, weights, offsets);
}

void CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(
    int n, double factor, bool atLeastThree, std::vector<double>& weights, std::vector<double>& offsets) {
  std::vector<double> kernel;
  if (!CoefficientsByInfiniteStandardDeviation1D(n, factor, kernel)) {
    weights.clear();
    offsets.clear();
    return;
  }
  CFilter::LinearFilteringCoefficients1D(kernel, weights, offsets);
  if (atLeastThree && weights.size() == 1) {
    weights = {0.0, 1.0, 0.0};
    offsets = {0.0, 0.0, 0.0};
  }
}

namespace {

// After this many doublings any non-zero finite scale has overflowed, so every later term is the same
// (zero, infinite or NaN) and adding it once more gives what adding all of them would.
constexpr int kPyramidDoublings = 2200;

}  // namespace

void CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviations(double sigma, double scale, int levels,
                                                                     std::vector<double>& list) {
  list.clear();
  if (levels < 1) return;
  list.reserve(static_cast<std::size_t>(levels));
  list.push_back(0.0);
  const double variance = sigma * sigma;
  // Without a blur every level stays sharp, however far the scale runs.
  if (variance == 0) {
    list.resize(static_cast<std::size_t>(levels), 0.0);
    return;
  }
  double sum = 0;
  double s = scale;
  for (int level = 1; level < levels; ++level) {
    // The same sums, in the same order, as GaussianPyramidLevelStandardDeviation(level).
    if (level <= kPyramidDoublings) {
      sum += (s * s) * variance;
      s *= 2;
    } else if (level == kPyramidDoublings + 1) {
      const double term = (s * s) * variance;
      if (term != 0) sum += term;
    }
    list.push_back(std::sqrt(sum));
  }
}

double CDiscreteGaussianFilter::GaussianPyramidLevelStandardDeviation(double sigma, double scale, int level) {
  if (level <= 0) return 0.0;
  const double variance = sigma * sigma;
  if (variance == 0) return 0.0;
  const int direct = std::min(level, kPyramidDoublings);
  double sum = 0;
  double s = scale;
  for (int j = 0; j < direct; ++j) {
    sum += (s * s) * variance;
    s *= 2;
  }
  if (level > direct) {
    const double term = (s * s) * variance;
    if (term != 0) sum += term;
  }
  return std::sqrt(sum);
}

bool CDiscreteGaussianFilter::Coefficients(double sigma, double factor, bool normalise,
                                           const std::vector<double>& distances, std::vector<double>& weights) {
  weights.clear();
  const double s = sigma * factor;
  const double exponent = -0.5 / (s * s);
  const bool usable = sigma > 0 && sigma < kLargest && s > 0 && s < kLargest;
  if (!usable || distances.empty()) {
    weights.assign(distances.size(), 0.0);
    return false;
  }
  weights.reserve(distances.size());
  for (const double d : distances) {
    // A curve too narrow to evaluate has collapsed onto its centre.
    weights.push_back(std::isfinite(exponent) ? std::exp(exponent * d * d) : (d == 0 ? 1.0 : 0.0));
  }
  if (normalise) {
    double sum = 0;
    for (const double w : weights) sum += w;
    double r;
    if (!(sum > 0) || !Reciprocal(sum, r)) {
      weights.assign(distances.size(), 0.0);
      return false;
    }
    for (double& w : weights) w *= r;
  }
  return true;
}

// ---- CDiscreteTentFilter ----

bool CDiscreteTentFilter::Coefficients1D(double width, int n, double factor, int minimum, double threshold,
                                         bool normalise, std::vector<double>& kernel) {
  kernel.clear();
  const double halfWidth = 0.5 * width * factor;
  // A zero, negative or NaN factor leaves no triangle either.
  if (!(width > 0) || !(halfWidth > 0)) return false;
  int size;
  if (!OddSize(n, minimum, size)) return false;
  const double c = 1 / halfWidth;
  SampleSymmetric(
      size / 2, minimum, threshold, normalise,
      [c](double d) { return d == 0 ? 1.0 : std::max(1 - d * c, 0.0); }, kernel);
  if (normalise) CFilter::NormalizeCoefficients(kernel, minimum, threshold);
  return true;
}

double CDiscreteTentFilter::DimensionFromGaussianFilter(double sigma, double factor) {
  return sigma * 2.3529411764705883 * factor;
}

// ---- CRaisedCosineFilter ----

bool CRaisedCosineFilter::Coefficients1D(double width, int n, double factor, int minimum, double threshold,
                                         bool normalise, std::vector<double>& kernel) {
  (void)factor;  // the width alone shapes the raised cosine
  kernel.clear();
  if (!(width > 0)) return false;
  const double frequency = kPI / (0.5 * width);
  if (!std::isfinite(frequency)) return false;
  int size;
  if (!OddSize(n, minimum, size)) return false;
  SampleSymmetric(
      size / 2, minimum, threshold, normalise,
      [frequency](double d) { return (std::cos(frequency * d) + 1) * 0.5; }, kernel);
  if (normalise) CFilter::NormalizeCoefficients(kernel, minimum, threshold);
  return true;
}

double CRaisedCosineFilter::DimensionFromGaussianFilter(double sigma, double factor) {
  return sigma * 5.65685424949238 * factor;
}

// ---- CWidthKernelFilter ----

template <typename Filter>
bool CWidthKernelFilter<Filter>::LinearFilteringCoefficients1D(int n, double factor, int minimum, double threshold,
                                                               bool normalise, std::vector<double>& weights,
                                                               std::vector<double>& offsets) {
  return Fold(
      [&](std::vector<double>& kernel) {
        return Filter::Coefficients1D(static_cast<double>(n), n, factor, minimum, threshold, normalise, kernel);
      },
      weights, offsets);
}

template class CWidthKernelFilter<CDiscreteTentFilter>;
template class CWidthKernelFilter<CRaisedCosineFilter>;

// ---- CDiscreteDualExponentialFilter ----

bool CDiscreteDualExponentialFilter::Coefficients1D(double scale, int n, double factor, int minimum,
                                                    double threshold, bool normalise,
                                                    std::vector<double>& kernel) {
  const double s = scale * factor;
  const double exponent = -1 / s;
  return BuildBell(
      ShapeOf(scale, s, exponent), kUnitNormalPeak / s, n, minimum, threshold, normalise,
      [exponent](double d) { return std::exp(exponent * d); }, kernel);
}

bool CDiscreteDualExponentialFilter::LinearFilteringCoefficients1D(double scale, int n, double factor,
                                                                   int minimum, double threshold, bool normalise,
                                                                   std::vector<double>& weights,
                                                                   std::vector<double>& offsets) {
  return Fold(
      [&](std::vector<double>& kernel) {
        return Coefficients1D(scale, n, factor, minimum, threshold, normalise, kernel);
      },
      weights, offsets);
}

}  // namespace QV::Math
