#include "foundation/CHistogram.h"
#include "foundation/CByteColor.h"

#include "foundation/CLog.h"
#include "math/CFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QV::Foundation {

namespace {

using Vec3 = CColor::Vec3;
using Vec2d = QV::Math::CVector2<double>;

constexpr int kGreyBins = 256;
// Saturations below this are the rounding noise of greys (a chroma of a hundredth of a CIE unit at mid grey,
// far below one step of 8-bit input).
constexpr float kNoiseSaturation = 1e-4f;

std::int64_t PixelCount(int width, int height) {
  if (width < 1 || height < 1) return 0;
  return std::int64_t(width) * std::int64_t(height);
}

int GreyBin(float value) {
  const float b = std::floor(value * 255.0f + 0.5f);
  if (!(b > 0.0f)) return 0;
  return b >= 255.0f ? 255 : static_cast<int>(b);
}

// The clamped luminance of linear RGB, or that of encoded RGB.
float Luminance(bool encoded, CColor::EIlluminant illuminant, const Vec3& rgb) {
  float Y;
  if (encoded) {
    CColor::SRGBToLinearY(false, false, illuminant, rgb, Y);
    return Y;
  }
  const Vec3& w = CColor::RGBLuminanceVec3(false, false, illuminant);
  Y = w.x * rgb.x + w.y * rgb.y + w.z * rgb.z;
  return std::fmin(std::fmax(Y, 0.0f), 1.0f);
}

}  // namespace

// ---- Grey counts

void CGrayscaleHistogram::Compute(int width, int height, int step, int offset, const unsigned char* data) {
  m_bins.assign(kGreyBins, 0);
  m_count = 0;
  const std::int64_t samples = PixelCount(width, height);
  if (samples == 0) return;
  if (step < 1 || offset < 0 || data == nullptr) {
    CLog::Format("CGrayscaleHistogram::Compute: refused step %d, offset %d%s", step, offset,
                 data == nullptr ? " and no data" : "");
    return;
  }
  m_count = static_cast<int>(samples);
  const std::int64_t end = samples * step;
  for (std::int64_t i = offset; i < end; i += step) ++m_bins[data[i]];
}

// ---- Weighted grey histogram

namespace {

template <typename T>
void CopyBins(const std::vector<T>& source, std::vector<double>& bins, double& total) {
  bins.clear();
  total = 0.0;
  if (source.size() != std::size_t(kGreyBins)) return;
  bins.reserve(kGreyBins);
  for (T v : source) {
    bins.push_back(double(v));
    total += double(v);
  }
}

}  // namespace

CGrayscaleWeightedHistogram::CGrayscaleWeightedHistogram(const std::vector<int>& bins) {
  CopyBins(bins, m_bins, m_total);
}

CGrayscaleWeightedHistogram::CGrayscaleWeightedHistogram(const std::vector<float>& bins) {
  CopyBins(bins, m_bins, m_total);
}

void CGrayscaleWeightedHistogram::Reset() {
  m_bins.assign(kGreyBins, 0.0);
  m_total = 0.0;
}

void CGrayscaleWeightedHistogram::Compute(EGrayscaleFrom from, bool encoded, CColor::EIlluminant illuminant,
                                          int width, int height, const unsigned char* rgba, int maskStep,
                                          int maskOffset, const unsigned char* mask) {
  Reset();
  const std::int64_t pixels = PixelCount(width, height);
  if (pixels == 0) return;
  if (from != FromFourthByte && from != FromLightness && from != FromEncodedLuminance) {
    CLog::Format("CGrayscaleWeightedHistogram::Compute: refused the unknown grey measure %d", int(from));
    return;
  }
  if (rgba == nullptr || (mask != nullptr && (maskOffset < 0 || maskStep < 0))) {
    CLog::Line("CGrayscaleWeightedHistogram::Compute: refused a null image or a negative mask offset or step");
    return;
  }
  for (std::int64_t k = 0; k < pixels; ++k) {
    double weight = 1.0;
    if (mask != nullptr) {
      const unsigned char m = mask[maskOffset + k * maskStep];
      if (m == 0) continue;
      weight = double(m * kByteToUnit);
    }
    const unsigned char* pixel = rgba + 4 * k;
    int bin;
    if (from == FromFourthByte) {
      bin = pixel[3];
    } else if (from == FromLightness) {
      float L;
      if (encoded) {
        CColor::SRGBToLXX(false, false, ByteColour(pixel), L);
      } else {
        CColor::LinearRGBToLXX(ByteColour(pixel), L);
      }
      bin = GreyBin(L);
    } else {
      float encodedY;
      CColor::LinearToNonlinearToneCurve(false, Luminance(encoded, illuminant, ByteColour(pixel)), encodedY);
      bin = GreyBin(encodedY);
    }
    m_bins[bin] += weight;
    if (mask != nullptr) m_total += weight;
  }
  if (mask == nullptr) m_total = double(pixels);
}

void CGrayscaleWeightedHistogram::ComputeFromComponent(int width, int height, int step, int offset,
                                                       const unsigned char* data, int maskStep, int maskOffset,
                                                       const unsigned char* mask) {
  Reset();
  const std::int64_t samples = PixelCount(width, height);
  if (samples == 0) return;
  if (step < 1 || offset < 0 || data == nullptr || (mask != nullptr && (maskOffset < 0 || maskStep < 0))) {
    CLog::Format("CGrayscaleWeightedHistogram::ComputeFromComponent: refused step %d, offset %d, mask step %d and "
                 "offset %d%s",
                 step, offset, maskStep, maskOffset, data == nullptr ? " and no data" : "");
    return;
  }
  const std::int64_t end = samples * step;
  std::int64_t k = 0;
  for (std::int64_t i = offset; i < end; i += step, ++k) {
    double weight = 1.0;
    if (mask != nullptr) {
      const unsigned char m = mask[maskOffset + k * maskStep];
      if (m == 0) continue;
      weight = double(m * kByteToUnit);
      m_total += weight;
    }
    m_bins[data[i]] += weight;
  }
  if (mask == nullptr) m_total = double(samples);
}

void CGrayscaleWeightedHistogram::UpdateWBinPopulation(int bin, double weight) {
  if (bin < 0 || std::size_t(bin) >= m_bins.size()) {
    CLog::Format("CGrayscaleWeightedHistogram::UpdateWBinPopulation: refused bin %d of %zu", bin, m_bins.size());
    return;
  }
  m_bins[bin] += weight;
  m_total += weight;
}

CGrayscaleWeightedHistogram CGrayscaleWeightedHistogram::Sum(int count,
                                                             const std::vector<CGrayscaleWeightedHistogram>& list) {
  CGrayscaleWeightedHistogram sum;
  sum.Reset();
  const std::size_t n = count > 0 ? std::min(std::size_t(count), list.size()) : 0;
  for (std::size_t j = 0; j < n; ++j) {
    const CGrayscaleWeightedHistogram& h = list[list.size() - 1 - j];
    const std::size_t bins = std::min(h.m_bins.size(), sum.m_bins.size());
    for (std::size_t i = 0; i < bins; ++i) sum.m_bins[i] += h.m_bins[i];
    sum.m_total += h.m_total;
  }
  return sum;
}

// ---- Kernel density

void CGrayscaleKDEHistogram::Compute(int width, int height, double, int step, int offset,
                                     const unsigned char* data) {
  m_bins.assign(kGreyBins, 0);
  m_total = 0.0;
  m_bandwidth = 0.0;
  CGrayscaleHistogram counts;
  counts.Compute(width, height, step, offset, data);
  const int N = counts.Count();
  if (N < 1) return;
  const std::vector<int>& c = counts.Bins();

  std::int64_t weighted = 0;
  for (int i = 0; i < kGreyBins; ++i) weighted += std::int64_t(i) * c[i];
  const double mean = double(weighted) / double(N);
  double variance = 0.0;
  for (int i = 0; i < kGreyBins; ++i) variance += double(c[i]) * (i - mean) * (i - mean);
  const double sigma = std::sqrt(variance / double(N));
  m_bandwidth = 1.06 * sigma * std::pow(double(N), -0.2);

  std::vector<double> kernel;
  if (!QV::Math::CDiscreteGaussianFilter::CoefficientsByStandardDeviation1D(m_bandwidth, 1.0, kernel) ||
      kernel.empty())
    kernel.assign(1, 1.0);
  const int r = static_cast<int>(kernel.size() / 2);
  for (int j = 0; j < kGreyBins; ++j) {
    double s = 0.0;
    for (int k = j - r; k <= j + r; ++k) s += double(c[std::clamp(k, 0, kGreyBins - 1)]) * kernel[k - j + r];
    m_bins[j] = static_cast<int>(s + 0.5);
    m_total += m_bins[j];
  }
}

// ---- Hue histograms

int HueBin(int bins, float hue) {
  if (bins < 1) return 0;
  const float scale = float(bins - 1) / 6.2831855f;
  const float b = (hue + 3.1415927f) * scale + 0.5f;
  if (!(b > 0.0f)) return 0;
  const int bin = static_cast<int>(b);
  return bin >= bins ? bins - 1 : bin;
}

void CPTHistogram::Compute(int bins, CColor::EIlluminant illuminant, int pixels, const unsigned char* rgba) {
  m_counts.assign(bins > 0 ? bins : 0, 0);
  m_sums.assign(bins > 0 ? bins : 0, Vec2d(0.0, 0.0));
  m_pixelCount = pixels;
  if (pixels < 1) return;
  if (bins < 1 || rgba == nullptr) {
    CLog::Format("CPTHistogram::Compute: refused %d bins%s", bins, rgba == nullptr ? " and a null image" : "");
    m_pixelCount = 0;
    return;
  }
  for (std::int64_t k = 0; k < pixels; ++k) {
    Vec3 ipt;
    CColor::LinearRGBToIPT(illuminant, ByteColour(rgba + 4 * k), ipt);
    const int bin = HueBin(bins, std::atan2(ipt.y, ipt.z));
    ++m_counts[bin];
    m_sums[bin] += Vec2d(ipt.y, ipt.z);
  }
}

float CHueWeightedHistogram::SaturationWeight(float s) {
  return (1.0f / (1.0f + std::exp(10.0f * (0.5f - s))) - 0.006692851f) * 1.0135672f;
}

float CHueWeightedHistogram::LightnessWeight(float l) {
  const float d = l > 0.5f ? l - 0.75f : 0.25f - l;
  return (1.0f / (1.0f + std::exp(10.0f * d)) - 0.075858176f) * 1.178851f;
}

void CHueWeightedHistogram::Compute(int bins, EHueColorSpace space, bool encoded, CColor::EIlluminant illuminant,
                                    int pixels, const unsigned char* rgba) {
  const std::size_t n = bins > 0 ? std::size_t(bins) : 0;
  m_weights.assign(n, 0.0);
  m_chromaSums.assign(n, Vec2d(0.0, 0.0));
  m_luminanceSums.assign(n, 0.0);
  m_total = 0.0;
  if (pixels < 1) return;
  if (bins < 1 || rgba == nullptr || (space != Lab && space != Luv && space != IPT)) {
    CLog::Format("CHueWeightedHistogram::Compute: refused %d bins in colour space %d%s", bins, int(space),
                 rgba == nullptr ? " and a null image" : "");
    return;
  }
  // The space's conversions from encoded and from linear colour; all three give lightness and two chroma
  // axes, IPT measuring its hue from the other axis.
  auto* const fromEncoded = space == Lab ? CColor::SRGBToLab : space == Luv ? CColor::SRGBToLuv : CColor::SRGBToIPT;
  auto* const fromLinear =
      space == Lab ? CColor::LinearRGBToLab : space == Luv ? CColor::LinearRGBToLuv : CColor::LinearRGBToIPT;
  for (std::int64_t k = 0; k < pixels; ++k) {
    const Vec3 rgb = ByteColour(rgba + 4 * k);
    Vec3 c;
    if (encoded)
      fromEncoded(false, false, illuminant, rgb, c);
    else
      fromLinear(illuminant, rgb, c);
    const float lightness = c.x;
    const QV::Math::CVector2<float> chroma(c.y, c.z);
    const float hue = space == IPT ? std::atan2(c.y, c.z) : std::atan2(c.z, c.y);
    const float length = chroma.Magnitude();
    const float denominator = std::sqrt(lightness * lightness + length * length);
    float saturation = denominator == 0.0f ? 0.0f : length / denominator;
    // Exact greys come out of the conversions with a chroma of rounding noise; they have no hue to count.
    if (saturation < kNoiseSaturation) saturation = 0.0f;
    const float w = std::fmax(LightnessWeight(lightness) * SaturationWeight(saturation), 0.0f);
    const int bin = HueBin(bins, hue);
    m_weights[bin] += w;
    m_chromaSums[bin] += Vec2d(double(w) * chroma.x, double(w) * chroma.y);
    m_luminanceSums[bin] += double(w) * Luminance(encoded, illuminant, rgb);
  }
  for (double w : m_weights) m_total += w;
}

}  // namespace QV::Foundation
