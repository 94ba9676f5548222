#pragma once

// Plain CPU versions of image filters whose fast forms live elsewhere in the library (the GPU programs and
// the constant-time histogram filters), kept as the references the fast forms are compared against. They
// favour clarity over speed: loops over std::vector images, full-image temporaries, double arithmetic.
//
// Images are row-major, width x height, rows without gaps. Every output vector must already hold at least
// the elements a function writes (none is resized here). A range sigma of the byte filters is a fraction of
// the grey range: s means s x 255 grey levels. Borders repeat the edge pixel (clamped coordinates), except
// where a window is clipped instead, as said.
//
// Arguments are checked only as far as memory safety needs: sizes that are not positive or vectors too
// short for them give one log line and leave the outputs untouched.

#include <vector>

namespace QV::Shaders {

// Separable Gaussian blur: n = CDiscreteGaussianFilter::Dimension(sigma, 1, 3) normalised taps, a vertical
// pass into temporary, then a horizontal pass into output.
void ReferenceGaussianFilter(double sigma, int width, int height, const std::vector<double>& input,
                             std::vector<double>& temporary, std::vector<double>& output);
// The same on bytes: each pass sums in double and stores the integer part of (sum + 0.5).
void ReferenceGaussianFilter(double sigma, int width, int height, const std::vector<unsigned char>& input,
                             std::vector<unsigned char>& temporary, std::vector<unsigned char>& output);

// The number of terms the polynomial bilateral filter below needs for a range sigma, a half range T and a
// tolerance: 10 from sigma >= 70/255 of 2T, else an estimate from the series of the Lambert W function,
// refined by three Newton steps below 30/255 of 2T, rounded up.
int ChaudhuryBilateralN0(double rangeSigma, double T, double tolerance);

// Bilateral filter in place on doubles, computed as a sum of Gaussian blurs of a truncated polynomial
// expansion of the range kernel on the scaled, centred intensities x = scale v - T. Prints one progress
// line per term ("k/N") on standard output. A pixel whose normalising weight is not positive becomes 0; with
// unscale the result is divided by scale again.
void ReferenceChaudhuryBilateralFilter(double spatialSigma, double rangeSigma, double T, double tolerance, bool unscale,
                                       double scale, int width, int height, std::vector<double>& image);

// The bilateral filter of CPerreaultHistogramBilateralFilter computed directly: for every pixel a fresh
// histogram of one channel (byte `channel` of pixels of pixelStride bytes) over its clipped window of
// size / 2 pixels around it, weighted by the same range kernel. Writes a grey, opaque pixel (m, m, m, 255)
// into the first four bytes of each output pixel, so pixelStride must be at least 4.
void ReferenceHistogramBilateralFilter(int size, int pixelStride, int channel, double sigma, int width, int height,
                                       const std::vector<unsigned char>& input, std::vector<unsigned char>& output);

// One level image of the level-set bilateral filter: a vertical, then a horizontal pass of the spatial
// kernel weighted by rangeTable[|level - value|], each rounded to bytes. A pixel whose weights all vanish
// keeps its own value (the input's in the first pass, the temporary's in the second).
void ReferenceYangJFilter(const std::vector<double>& spatialKernel, const std::vector<double>& rangeTable,
                          unsigned char level, int width, int height, const std::vector<unsigned char>& input,
                          std::vector<unsigned char>& temporary, std::vector<unsigned char>& output);

// The level-set bilateral filter: `levels` level images (CRender::YangBilateralN(rangeSigma) when -1) at
// 0, k (255 / (N - 1)), ..., 255, and every pixel interpolated in float between the two levels around its
// value. The spatial kernel has CDiscreteGaussianFilter::Dimension(spatialSigma, extentFactor, 3) taps,
// a box when boxSpatial, else a normalised Gaussian of spatialSigma.
void ReferenceYangBilateralFilter(double spatialSigma, bool boxSpatial, double rangeSigma, int width, int height,
                                  int levels, double extentFactor, const std::vector<unsigned char>& input,
                                  std::vector<unsigned char>& output);

}  // namespace QV::Shaders
