#pragma once

// More plain CPU reference filters: the recursive (infinite-impulse-response) Gaussian and its first two
// derivatives on RGBA images, a first-order recursive smoother, local RMS contrast and the conversion of a
// [0, 1] double image to bytes. Loops over std::vector images, row-major without gaps between rows; output
// vectors sized by the caller unless said otherwise.
//
// A line of the line filters is, with columns set, column `index` of an image w pixels wide: h elements
// starting at element index, w apart; with columns clear, row `index` of an image h pixels wide: h
// consecutive elements starting at element index x h. All four components of a pixel are filtered alike.
// Sizes that do not fit the vectors give one log line and leave the outputs untouched.

#include <vector>

#include "math/CVector.h"

namespace QV::Shaders {

using RGBAImage = std::vector<QV::Math::CVector4<float>>;

// One line of the second-order recursive filter: the causal pass
//   y_i = a0 x_i + a1 x_(i-1) - b1 y_(i-1) - b2 y_(i-2)
// plus the anticausal pass
//   y_i = a2 x_(i+1) + a3 x_(i+2) - b1 y_(i+1) - b2 y_(i+2),
// started as if the line went on with its end pixels (coefp and coefn times the end pixel).
struct sRecursiveGaussianCoefficients {
  float a0{};
  float a1{};
  float a2{};
  float a3{};
  float b1{};
  float b2{};
  float coefp{};
  float coefn{};
};
void d_recursiveGaussian_rgba(bool columns, int index, const RGBAImage& input, RGBAImage& output, int w, int h,
                              const sRecursiveGaussianCoefficients& coefficients);
// The same, the coefficients as parameters in the order of their fields.
void d_recursiveGaussian_rgba(bool columns, int index, const RGBAImage& input, RGBAImage& output, int w, int h,
                              float a0, float a1, float a2, float a3, float b1, float b2, float coefp, float coefn);

// One line of the first-order smoother y = x + a (y_prev - x), forward, then backward, the two averaged.
// a 0 returns the line; a near 1 smooths strongly.
void d_simpleRecursive_rgba(bool columns, int index, const RGBAImage& input, RGBAImage& output, int w, int h, float a);

// The recursive Gaussian of sigma (0.1 at least) on an RGBA byte image: order 0 smooths, 1 and 2 give the
// first and second derivative (both axes). The columns, then the rows are filtered in float; the output is
// resized to the input and holds floor(255 v + 0.5) per colour channel, its low byte (negative values wrap,
// nothing is clamped), and alpha 255. Another order writes one line on standard error and leaves the
// output untouched. The fifth parameter has no effect.
void ReferenceCUDARecursiveGaussianFilter(double sigma, int order, int width, int height, double unused,
                                          const std::vector<unsigned char>& input, std::vector<unsigned char>& output);

// Local RMS contrast: the local standard deviation over the local mean (+ 1/300), limited to [0, 1], with a
// normalised raised-cosine window of width 4 sqrt(2) sigma for both; borders repeat the edge pixel. Writes
// the mean, a working image and the contrast. A value that is not a number becomes 0.
void ReferenceRMSContrastFilter(double sigma, int width, int height, const std::vector<double>& input,
                                std::vector<double>& mean, std::vector<double>& temporary,
                                std::vector<double>& contrast);

// Every element becomes the integer part of 255 x value limited to [0, 255]: 0.5 gives 127, values above 1
// give 255, negative values and NaN give 0.
void DoubleToChar(const std::vector<double>& input, std::vector<unsigned char>& output);

}  // namespace QV::Shaders
