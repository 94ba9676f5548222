#include "shaders/filter/QVReferenceFilters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "foundation/CLog.h"
#include "math/CFilter.h"
#include "shaders/core/QVRender.h"
#include "shaders/filter/FilterHelpers.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Math::CDiscreteGaussianFilter;

namespace {

std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// True when the image has area and every listed vector holds at least `elements` per pixel; otherwise one
// log line naming the function.
template <typename... Vectors>
bool Usable(const char* function, int width, int height, std::size_t elements, const Vectors&... vectors) {
  if (width <= 0 || height <= 0) {
    CLog::Format("%s: an image of %d x %d pixels has nothing to filter", function, width, height);
    return false;
  }
  const std::size_t needed = PixelCount(width, height) * elements;
  if (((vectors.size() < needed) || ...)) {
    CLog::Format("%s: the images of %d x %d pixels need %zu elements each", function, width, height, needed);
    return false;
  }
  return true;
}

// The normalised Gaussian of the references: Dimension(sigma, factor, 3) taps of standard deviation sigma.
std::vector<double> GaussianKernel(double sigma, double factor) {
  std::vector<double> kernel;
  CDiscreteGaussianFilter::Coefficients1D(sigma, CDiscreteGaussianFilter::Dimension(sigma, factor, 3), 1.0, 3, -1.0,
                                          true, kernel);
  return kernel;
}

// One pass of a kernel along one axis with clamped coordinates, summed in double; `store` turns the sum
// into the output element.
template <typename In, typename Out, typename Store>
void KernelPass(const std::vector<double>& kernel, bool vertical, int width, int height, const std::vector<In>& input,
                std::vector<Out>& output, Store store) {
  const int n = static_cast<int>(kernel.size());
  const int h = n / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum = 0.0;
      for (int j = 0; j < n; ++j) {
        const int sx = vertical ? x : std::clamp(x - h + j, 0, width - 1);
        const int sy = vertical ? std::clamp(y - h + j, 0, height - 1) : y;
        sum += kernel[static_cast<std::size_t>(j)] * static_cast<double>(input[Index(sx, sy, width)]);
      }
      output[Index(x, y, width)] = store(sum);
    }
}

unsigned char RoundedByte(double value) { return static_cast<unsigned char>(static_cast<int>(value + 0.5)); }

}  // namespace

void ReferenceGaussianFilter(double sigma, int width, int height, const std::vector<double>& input,
                             std::vector<double>& temporary, std::vector<double>& output) {
  if (!Usable("ReferenceGaussianFilter", width, height, 1, input, temporary, output)) return;
  const std::vector<double> kernel = GaussianKernel(sigma, 1.0);
  const auto same = [](double sum) { return sum; };
  KernelPass(kernel, true, width, height, input, temporary, same);
  KernelPass(kernel, false, width, height, temporary, output, same);
}

void ReferenceGaussianFilter(double sigma, int width, int height, const std::vector<unsigned char>& input,
                             std::vector<unsigned char>& temporary, std::vector<unsigned char>& output) {
  if (!Usable("ReferenceGaussianFilter", width, height, 1, input, temporary, output)) return;
  const std::vector<double> kernel = GaussianKernel(sigma, 1.0);
  KernelPass(kernel, true, width, height, input, temporary, RoundedByte);
  KernelPass(kernel, false, width, height, temporary, output, RoundedByte);
}

int ChaudhuryBilateralN0(double rangeSigma, double T, double tolerance) {
  const double sigma = rangeSigma;
  if (sigma >= 0.27450980392156865 * 2.0 * T) return 10;
  const double d = (T / sigma) * (T / sigma);
  const double c = -d - std::log(tolerance);
  const double x = c / (d * 2.718281828459045);
  double n = c / ((x - x * x) + 1.5 * x * x * x - 2.6666666666666665 * x * x * x * x);
  if (sigma < 0.11764705882352941 * 2.0 * T) {
    const double lnD1 = std::log(d) + 1.0;
    for (int step = 0; step < 3; ++step) {
      const double f = n * std::log(n) - n * lnD1 - c;
      n -= f / (std::log(n) + 1.0 - lnD1);
    }
  }
  const double up = std::ceil(n);
  // A tolerance outside (0, 1) or an unusable sigma gives no sensible count; keep the conversion defined.
  if (!(up > -2147483648.0 && up < 2147483647.0)) {
    CLog::Format("ChaudhuryBilateralN0: no term count for range sigma %g, T %g and tolerance %g", rangeSigma, T,
                 tolerance);
    return 0;
  }
  return static_cast<int>(up);
}

void ReferenceChaudhuryBilateralFilter(double spatialSigma, double rangeSigma, double T, double tolerance, bool unscale,
                                       double scale, int width, int height, std::vector<double>& image) {
  if (!Usable("ReferenceChaudhuryBilateralFilter", width, height, 1, image)) return;
  const std::size_t count = PixelCount(width, height);
  const double sigma = rangeSigma;
  std::vector<double> a(count), u(count), b(count, 1.0), numerator(count, 0.0), denominator(count, 0.0), blurred(count),
      temporary(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = scale * image[i] - T;
    a[i] = std::exp(-x * x / (2.0 * sigma * sigma));
    u[i] = x / sigma;
  }
  ReferenceGaussianFilter(spatialSigma, width, height, a, temporary, blurred);
  const int n = ChaudhuryBilateralN0(sigma, T, tolerance);
  for (int k = 1; k <= n; ++k) {
    std::printf("%d/%d\n", k, n);
    for (std::size_t i = 0; i < count; ++i) {
      denominator[i] += b[i] * blurred[i];
      a[i] *= u[i];
    }
    ReferenceGaussianFilter(spatialSigma, width, height, a, temporary, blurred);
    for (std::size_t i = 0; i < count; ++i) {
      numerator[i] += b[i] * blurred[i];
      b[i] = b[i] * u[i] / k;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (denominator[i] > 0.0) {
      const double value = numerator[i] * sigma / denominator[i] + T;
      image[i] = unscale ? value / scale : value;
    } else {
      image[i] = 0.0;
    }
  }
}

void ReferenceHistogramBilateralFilter(int size, int pixelStride, int channel, double sigma, int width, int height,
                                       const std::vector<unsigned char>& input, std::vector<unsigned char>& output) {
  if (pixelStride < 4 || channel < 0 || channel >= pixelStride || size < 0) {
    CLog::Format(
        "ReferenceHistogramBilateralFilter: pixels of %d bytes (at least 4), channel %d and size %d "
        "cannot be filtered",
        pixelStride, channel, size);
    return;
  }
  if (!Usable("ReferenceHistogramBilateralFilter", width, height, static_cast<std::size_t>(pixelStride), input, output))
    return;
  std::vector<double> range;
  CDiscreteGaussianFilter::Coefficients1D(sigma, 511, 255.0, 3, 0.00196078431372549, true, range);
  const int R = static_cast<int>(range.size()) / 2;
  const int r = size / 2;
  const auto level = [&](int x, int y) {
    return static_cast<int>(
        input[Index(x, y, width) * static_cast<std::size_t>(pixelStride) + static_cast<std::size_t>(channel)]);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int histogram[256] = {};
      for (int row = std::max(0, y - r); row <= std::min(height - 1, y + r); ++row)
        for (int column = std::max(0, x - r); column <= std::min(width - 1, x + r); ++column)
          ++histogram[level(column, row)];
      const int c = level(x, y);
      double sum = 0.0;
      double total = 0.0;
      for (int v = std::max(0, c - R); v <= std::min(255, c + R); ++v) {
        const double weight = histogram[v] * range[static_cast<std::size_t>(v - c + R)];
        total += weight;
        sum += v * weight;
      }
      const auto m = static_cast<unsigned char>(static_cast<int>(std::floor(sum / total + 0.5)));
      unsigned char* out = &output[Index(x, y, width) * static_cast<std::size_t>(pixelStride)];
      out[0] = m;
      out[1] = m;
      out[2] = m;
      out[3] = 255;
    }
}

void ReferenceYangJFilter(const std::vector<double>& spatialKernel, const std::vector<double>& rangeTable,
                          unsigned char level, int width, int height, const std::vector<unsigned char>& input,
                          std::vector<unsigned char>& temporary, std::vector<unsigned char>& output) {
  if (rangeTable.size() < 256) {
    CLog::Format("ReferenceYangJFilter: a range table of %zu entries (256 needed)", rangeTable.size());
    return;
  }
  if (!Usable("ReferenceYangJFilter", width, height, 1, input, temporary, output)) return;
  const int n = static_cast<int>(spatialKernel.size());
  const int h = n / 2;
  const auto pass = [&](bool vertical, const std::vector<unsigned char>& from, std::vector<unsigned char>& to) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double weighted = 0.0;
        double total = 0.0;
        for (int j = 0; j < n; ++j) {
          const int sx = vertical ? x : std::clamp(x - h + j, 0, width - 1);
          const int sy = vertical ? std::clamp(y - h + j, 0, height - 1) : y;
          const int e = from[Index(sx, sy, width)];
          const double w = spatialKernel[static_cast<std::size_t>(j)] *
                           rangeTable[static_cast<std::size_t>(std::abs(static_cast<int>(level) - e))];
          weighted += w * e;
          total += w;
        }
        // Where every weight vanishes the pixel keeps its own value.
        to[Index(x, y, width)] = total != 0.0 ? RoundedByte(weighted / total) : from[Index(x, y, width)];
      }
  };
  pass(true, input, temporary);
  pass(false, temporary, output);
}

void ReferenceYangBilateralFilter(double spatialSigma, bool boxSpatial, double rangeSigma, int width, int height,
                                  int levels, double extentFactor, const std::vector<unsigned char>& input,
                                  std::vector<unsigned char>& output) {
  if (levels != -1 && (levels < 2 || levels > 256)) {
    CLog::Format("ReferenceYangBilateralFilter: %d levels (-1 or 2 to 256)", levels);
    return;
  }
  if (!Usable("ReferenceYangBilateralFilter", width, height, 1, input, output)) return;
  const int N = levels == -1 ? CRender::YangBilateralN(rangeSigma) : levels;

  const int n = CDiscreteGaussianFilter::Dimension(spatialSigma, extentFactor, 3);
  std::vector<double> spatial;
  if (boxSpatial)
    spatial.assign(static_cast<std::size_t>(n), 1.0);
  else
    CDiscreteGaussianFilter::Coefficients1D(spatialSigma, n, 1.0, 3, -1.0, true, spatial);

  std::vector<double> gaussian;
  CDiscreteGaussianFilter::Coefficients1D(rangeSigma, 511, 255.0, 3, -1.0, true, gaussian);
  std::vector<double> rangeTable(256, 0.0);
  if (gaussian.size() == 511)
    for (int d = 0; d < 256; ++d) rangeTable[static_cast<std::size_t>(d)] = gaussian[static_cast<std::size_t>(255 - d)];

  std::vector<int> level(static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) level[static_cast<std::size_t>(k)] = k == N - 1 ? 255 : k * (255 / (N - 1));

  const std::size_t count = PixelCount(width, height);
  std::vector<unsigned char> temporary(count);
  std::vector<std::vector<unsigned char>> J(static_cast<std::size_t>(N), std::vector<unsigned char>(count));
  for (int k = 0; k < N; ++k)
    ReferenceYangJFilter(spatial, rangeTable, static_cast<unsigned char>(level[static_cast<std::size_t>(k)]), width,
                         height, input, temporary, J[static_cast<std::size_t>(k)]);

  for (std::size_t i = 0; i < count; ++i) {
    const int I = input[i];
    int k = 1;
    while (k < N && level[static_cast<std::size_t>(k)] <= I) ++k;
    if (k == N) {
      output[i] = J[static_cast<std::size_t>(N - 1)][i];
      continue;
    }
    const int below = level[static_cast<std::size_t>(k - 1)];
    const float t = static_cast<float>(I - below) / static_cast<float>(level[static_cast<std::size_t>(k)] - below);
    const float blend = static_cast<float>(J[static_cast<std::size_t>(k - 1)][i]) * (1.0f - t) +
                        static_cast<float>(J[static_cast<std::size_t>(k)][i]) * t;
    output[i] = static_cast<unsigned char>(static_cast<int>(std::floor(blend + 0.5f)));
  }
}

}  // namespace QV::Shaders
