#include "shaders/filter/QVReferenceRecursiveFilters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "foundation/CLog.h"
#include "math/CFilter.h"
#include "shaders/filter/FilterHelpers.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Math::CRaisedCosineFilter;
using QV::Math::CVector4;

namespace {

using Pixel = CVector4<float>;

// The element of position i along a line, per the line convention of the header.
struct sLine {
  std::size_t first;
  std::size_t step;

  sLine(bool columns, int index, int w, int h)
      : first(columns ? static_cast<std::size_t>(index)
                      : static_cast<std::size_t>(index) * static_cast<std::size_t>(h)),
        step(columns ? static_cast<std::size_t>(w) : 1) {}

  std::size_t operator[](int i) const { return first + static_cast<std::size_t>(i) * step; }
};

// True when the line lies inside both vectors; otherwise one log line.
bool LineFits(const char *function, bool columns, int index, const RGBAImage &input, const RGBAImage &output, int w,
              int h) {
  // Either way the image has w lines of h elements each: w columns of height h, or w rows of width h.
  bool fits = w > 0 && h > 0 && index >= 0 && index < w;
  if (fits) {
    const sLine line(columns, index, w, h);
    fits = line[h - 1] < input.size() && line[h - 1] < output.size();
  }
  if (!fits)
    CLog::Format("%s: %s %d of a %d x %d image does not fit the images", function, columns ? "column" : "row", index, w,
                 h);
  return fits;
}

}  // namespace

void d_recursiveGaussian_rgba(bool columns, int index, const RGBAImage& input, RGBAImage& output, int w, int h,
                              const sRecursiveGaussianCoefficients& p) {
  if (!LineFits("d_recursiveGaussian_rgba", columns, index, input, output, w, h)) return;
  const sLine line(columns, index, w, h);

  // Causal pass, forward.
  Pixel xp = input[line[0]];
  Pixel yp = p.coefp * xp;
  Pixel yb = yp;
  for (int i = 0; i < h; ++i) {
    const Pixel &xc = input[line[i]];
    const Pixel yc = p.a0 * xc + p.a1 * xp - p.b1 * yp - p.b2 * yb;
    output[line[i]] = yc;
    xp = xc;
    yb = yp;
    yp = yc;
  }

  // Anticausal pass, backward, added on.
  Pixel xn = input[line[h - 1]];
  Pixel xa = xn;
  Pixel yn = p.coefn * xn;
  Pixel ya = yn;
  for (int i = h - 1; i >= 0; --i) {
    const Pixel yc = p.a2 * xn + p.a3 * xa - p.b1 * yn - p.b2 * ya;
    xa = xn;
    xn = input[line[i]];
    ya = yn;
    yn = yc;
    output[line[i]] = output[line[i]] + yc;
  }
}

void d_recursiveGaussian_rgba(bool columns, int index, const RGBAImage& input, RGBAImage& output, int w, int h,
                              float a0, float a1, float a2, float a3, float b1, float b2, float coefp, float coefn) {
  d_recursiveGaussian_rgba(columns, index, input, output, w, h, {a0, a1, a2, a3, b1, b2, coefp, coefn});
}

void d_simpleRecursive_rgba(bool columns, int index, const RGBAImage &input, RGBAImage &output, int w, int h, float a) {
  if (!LineFits("d_simpleRecursive_rgba", columns, index, input, output, w, h)) return;
  const sLine line(columns, index, w, h);

  Pixel yp = input[line[0]];
  for (int i = 0; i < h; ++i) {
    const Pixel &xc = input[line[i]];
    const Pixel yc = xc + a * (yp - xc);
    output[line[i]] = yc;
    yp = yc;
  }

  yp = input[line[h - 1]];
  for (int i = h - 1; i >= 0; --i) {
    const Pixel &xc = input[line[i]];
    const Pixel yc = xc + a * (yp - xc);
    output[line[i]] = (output[line[i]] + yc) * 0.5f;
    yp = yc;
  }
}

void ReferenceCUDARecursiveGaussianFilter(double sigma, int order, int width, int height, double unused,
                                          const std::vector<unsigned char> &input, std::vector<unsigned char> &output) {
  (void)unused;
  // The recursion's coefficients, in float.
  const float s = std::max(static_cast<float>(sigma), 0.1f);
  const float alpha = 1.695f / s;
  const float e = std::exp(-alpha);
  const float e2 = std::exp(-2.0f * alpha);
  const float b1 = -2.0f * e;
  const float b2 = e2;
  float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
  switch (order) {
    case 0: {
      const float k = (1.0f - e) * (1.0f - e) / (1.0f + 2.0f * alpha * e - e2);
      a0 = k;
      a1 = k * (alpha - 1.0f) * e;
      a2 = k * (alpha + 1.0f) * e;
      a3 = -k * e2;
      break;
    }
    case 1: {
      const float q = (1.0f - e) * (1.0f - e) * (1.0f - e) / (2.0f * (1.0f + e));
      a1 = -q;
      a2 = q;
      break;
    }
    case 2: {
      const float kd = (1.0f - e2) / (2.0f * alpha * e);
      const float kn =
          -2.0f * (-1.0f + 3.0f * e - 3.0f * e * e + e * e * e) / (1.0f + 3.0f * e + 3.0f * e * e + e * e * e);
      a0 = kn;
      a1 = -kn * (1.0f + kd * alpha) * e;
      a2 = kn * (1.0f - kd * alpha) * e;
      a3 = -kn * e2;
      break;
    }
    default:
      std::fprintf(stderr, "gaussianFilter: invalid order parameter!\n");
      return;
  }
  const sRecursiveGaussianCoefficients coefficients{.a0 = a0,
                                                    .a1 = a1,
                                                    .a2 = a2,
                                                    .a3 = a3,
                                                    .b1 = b1,
                                                    .b2 = b2,
                                                    .coefp = (a0 + a1) / (1.0f + b1 + b2),
                                                    .coefn = (a2 + a3) / (1.0f + b1 + b2)};

  if (width <= 0 || height <= 0 ||
      input.size() < 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    CLog::Format(
        "ReferenceCUDARecursiveGaussianFilter: %zu bytes do not hold "
        "a %d x %d RGBA image",
        input.size(), width, height);
    return;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const float toUnit = 0.003921568859368563f;
  RGBAImage image(count);
  for (std::size_t i = 0; i < count; ++i)
    image[i] = Pixel(input[4 * i], input[4 * i + 1], input[4 * i + 2], 255.0f) * toUnit;

  RGBAImage columns(count, Pixel(0.0f, 0.0f, 0.0f, 1.0f));
  for (int x = 0; x < width; ++x) d_recursiveGaussian_rgba(true, x, image, columns, width, height, coefficients);
  RGBAImage rows(count, Pixel(0.0f, 0.0f, 0.0f, 1.0f));
  for (int y = 0; y < height; ++y) d_recursiveGaussian_rgba(false, y, columns, rows, height, width, coefficients);

  // The low byte of the rounded value: derivatives below zero wrap around.
  const auto byte = [](float v) {
    return static_cast<unsigned char>(static_cast<unsigned>(static_cast<int>(std::floor(255.0f * v + 0.5f))) & 0xFFu);
  };
  output.resize(input.size());
  for (std::size_t i = 0; i < count; ++i) {
    output[4 * i] = byte(rows[i].x);
    output[4 * i + 1] = byte(rows[i].y);
    output[4 * i + 2] = byte(rows[i].z);
    output[4 * i + 3] = 255;
  }
}

void ReferenceRMSContrastFilter(double sigma, int width, int height, const std::vector<double> &input,
                                std::vector<double> &mean, std::vector<double> &temporary,
                                std::vector<double> &contrast) {
  const std::size_t count =
      width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
  if (count == 0 || input.size() < count || mean.size() < count || temporary.size() < count ||
      contrast.size() < count) {
    CLog::Format("ReferenceRMSContrastFilter: the images do not hold %d x %d values", width, height);
    return;
  }
  const double D = CRaisedCosineFilter::DimensionFromGaussianFilter(sigma, 1.0);
  std::vector<double> kernel;
  // A width beyond any kernel's length (or not a number) gives no kernel, like one that is not positive.
  if (D < static_cast<double>(QV::Math::CFilter::kMaximumLength))
    CRaisedCosineFilter::Coefficients1D(D, static_cast<int>(D), 1.0, 3, -1.0, true, kernel);
  const int n = static_cast<int>(kernel.size());
  const int h = n / 2;
  const auto vertical = [&](int x, int y, auto value) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
      sum += kernel[static_cast<std::size_t>(j)] * value(x, std::clamp(y - h + j, 0, height - 1));
    return sum;
  };
  const auto horizontal = [&](int x, int y, auto value) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
      sum += kernel[static_cast<std::size_t>(j)] * value(std::clamp(x - h + j, 0, width - 1), y);
    return sum;
  };
  const auto in = [&](int x, int y) { return input[Index(x, y, width)]; };
  const auto tmp = [&](int x, int y) { return temporary[Index(x, y, width)]; };
  const auto deviation = [&](int x, int y) {
    const double d = input[Index(x, y, width)] - mean[Index(x, y, width)];
    return d * d;
  };

  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) temporary[Index(x, y, width)] = vertical(x, y, in);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mean[Index(x, y, width)] = horizontal(x, y, tmp);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) temporary[Index(x, y, width)] = vertical(x, y, deviation);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double value = std::sqrt(horizontal(x, y, tmp)) / (mean[Index(x, y, width)] + 0.0033333334140479565);
      // Limited to [0, 1]; NaN fails the first test and becomes 0.
      contrast[Index(x, y, width)] = !(value > 0.0) ? 0.0 : std::min(value, 1.0);
    }
}

void DoubleToChar(const std::vector<double> &input, std::vector<unsigned char> &output) {
  if (output.size() < input.size()) {
    CLog::Format("DoubleToChar: %zu bytes for %zu values", output.size(), input.size());
    return;
  }
  for (std::size_t i = 0; i < input.size(); ++i) {
    const double value = 255.0 * input[i];
    output[i] = !(value > 0.0) ? 0 : static_cast<unsigned char>(static_cast<int>(std::min(value, 255.0)));
  }
}

}  // namespace QV::Shaders
