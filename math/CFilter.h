#pragma once

// One-dimensional, symmetric, discrete convolution kernels and their bilinear form.
//
// A kernel is a caller-owned array of double of odd length 2g + 1: element g is the centre, elements g - d
// and g + d are the taps at distance d samples. Its bilinear form is a pair of equal-length arrays, weights
// and non-negative offsets, running from the outermost fetch on one side through the centre to the other
// side; the consumer puts the two halves on opposite sides of the centre.
//
// Generators clear the kernel first. A request that cannot give a kernel (a size below 1, an even size
// where the generator needs an odd one, a width that is not positive, more than kMaximumLength taps)
// returns false with an empty kernel; the bilinear forms then leave their outputs as they were.
//
// Common parameters, in the order the functions take them: the standard deviation (a width for the tent
// and raised cosine, a scale for the dual exponential), the number of taps n, a factor f that multiplies
// the standard deviation or width, a minimum length m below which threshold trimming stops, a threshold
// t (taps at most t may be dropped from the ends; a negative t drops nothing) and normalise (scale the
// taps to sum 1, then trim by the threshold).

#include <vector>

namespace QV::Math {

// Operations on any kernel.
class CFilter {
public:
  // The longest kernel any generator builds; longer requests fail instead of exhausting memory.
  static constexpr int kMaximumLength = (1 << 20) + 1;

  // Scales the kernel to sum 1 and trims it in place: while it is longer than m (and than two taps) and
  // its first tap is at most t, the two end taps go and it is scaled again. A kernel whose sum is zero or
  // not finite cannot be scaled and keeps its values.
  static void NormalizeCoefficients(std::vector<double>& kernel, int minimum, double threshold);

  // Folds neighbouring taps of a symmetric kernel into bilinear fetches; the kernel is not changed. An
  // odd kernel of length 2g + 1 gives g + 1 fetches; an empty kernel gives empty arrays.
  static void LinearFilteringCoefficients1D(const std::vector<double>& kernel, std::vector<double>& weights,
                                            std::vector<double>& offsets);
};

// Gaussian kernels. A standard deviation times factor that is zero gives the impulse; one that is
// negative, infinite or not a number gives the box of n taps of 1/n.
class CDiscreteGaussianFilter {
public:
  // How many successive blurs of sigma reach the target standard deviation; 1 when the target is at
  // most sigma, 0 when no sensible number of blurs reaches it (sigma zero, an infinite target).
  static int Iterations(double sigma, double targetSigma);

  // The kernel size for sigma: ceil(5 sigma f) made odd, 1 below 2, at least m.
  static int Dimension(double sigma, double factor, int minimum);
  // The size after trimming a normalised kernel by a positive threshold; 0 when no kernel can be built.
  static int Dimension(double sigma, double factor, int minimum, double threshold);

  // The Gaussian builder: point samples (sampled true) or the probability of each sample's cell.
  static bool Coefficients1D(double sigma, int n, double factor, int minimum, double threshold, bool normalise,
                             bool sampled, std::vector<double>& kernel);
  static bool Coefficients1D(double sigma, int n, double factor, int minimum, double threshold, bool normalise,
                             std::vector<double>& kernel);

  // n / (4 f).
  static double StandardDeviation(int n, double factor);

  // A normalised, untrimmed kernel of standard deviation sigma f, its size from Dimension(sigma, f, 1).
  static bool CoefficientsByStandardDeviation1D(double sigma, double factor, std::vector<double>& kernel);

  // The area-sampled box of width n f that a Gaussian becomes as sigma grows without bound.
  static bool CoefficientsByInfiniteStandardDeviation1D(int n, double factor, std::vector<double>& kernel);

  static bool LinearFilteringCoefficients1D(double sigma, int n, double factor, int minimum, double threshold,
                                            bool normalise, std::vector<double>& weights,
                                            std::vector<double>& offsets);
  // The same with n = Dimension(sigma, f, m).
  static bool LinearFilteringCoefficients1D(double sigma, double factor, int minimum, double threshold,
                                            bool normalise, std::vector<double>& weights,
                                            std::vector<double>& offsets);

  // The box in bilinear form; with atLeastThree a single fetch becomes (0, 1, 0) at offsets (0, 0, 0).
  // When no box can be built both arrays are left empty.
  static void LinearFilteringCoefficientsByInfiniteStandardDeviation1D(int n, double factor, bool atLeastThree,
                                                                        std::vector<double>& weights,
                                                                        std::vector<double>& offsets);

  // The accumulated standard deviation, in level-0 samples, of each level of a pyramid whose levels each
  // blur by sigma in their own samples; element 0 is 0. A level count below 1 gives an empty list.
  static void GaussianPyramidLevelStandardDeviations(double sigma, double scale, int levels,
                                                     std::vector<double>& list);
  static double GaussianPyramidLevelStandardDeviation(double sigma, double scale, int level);

  // Gaussian weights (peak 1, or summing to 1 when normalised) at the given distances. Fails with one 0
  // per distance for an unusable sigma f, an empty list, or weights that cannot be normalised.
  static bool Coefficients(double sigma, double factor, bool normalise, const std::vector<double>& distances,
                           std::vector<double>& weights);
};

// What the kernels shaped by a width (the tent and the raised cosine) share: Filter is the kernel's class,
// with Coefficients1D(width, n, factor, minimum, threshold, normalise, kernel).
template <typename Filter>
class CWidthKernelFilter {
public:
  // The bilinear form of the kernel of width n and n taps.
  static bool LinearFilteringCoefficients1D(int n, double factor, int minimum, double threshold, bool normalise,
                                            std::vector<double>& weights, std::vector<double>& offsets);
};

// A triangle of half-width 0.5 w f and peak 1.
class CDiscreteTentFilter : public CWidthKernelFilter<CDiscreteTentFilter> {
public:
  static bool Coefficients1D(double width, int n, double factor, int minimum, double threshold, bool normalise,
                             std::vector<double>& kernel);
  // The tent width that blurs about as much as a Gaussian of sigma: sigma x 40/17 x f.
  static double DimensionFromGaussianFilter(double sigma, double factor);
};

// (cos(2 pi d / w) + 1) / 2 at every distance d; it is not cut off beyond half the width.
class CRaisedCosineFilter : public CWidthKernelFilter<CRaisedCosineFilter> {
public:
  static bool Coefficients1D(double width, int n, double factor, int minimum, double threshold, bool normalise,
                             std::vector<double>& kernel);
  static double DimensionFromGaussianFilter(double sigma, double factor);
};

extern template class CWidthKernelFilter<CDiscreteTentFilter>;
extern template class CWidthKernelFilter<CRaisedCosineFilter>;

// The two-sided exponential exp(-d / (scale f)), with the Gaussian builder's rules otherwise.
class CDiscreteDualExponentialFilter {
public:
  static bool Coefficients1D(double scale, int n, double factor, int minimum, double threshold, bool normalise,
                             std::vector<double>& kernel);
  static bool LinearFilteringCoefficients1D(double scale, int n, double factor, int minimum, double threshold,
                                            bool normalise, std::vector<double>& weights,
                                            std::vector<double>& offsets);
};

}  // namespace QV::Math
