#pragma once

// Histograms of 8-bit images, the starting point of the grey and hue quantisers.
//
// Images are RGBA, four bytes per pixel, rows following each other without a gap; a channel byte b stands for
// b / 255. Samples taken "at offset with a step" are the bytes at offset, offset + step, ... below
// width x height x step. Every Compute starts from an empty histogram, so an object may be computed again.
// Bad arguments (a step below 1, a negative offset, a null buffer, an unknown measure or colour space) are
// refused with one log line and leave every bin and the total at 0 (a hue bin count below 1 leaves no bins);
// an image without pixels gives the same without a log line.

#include "foundation/CColor.h"
#include "math/CVector.h"

#include <vector>

namespace QV::Foundation {

// A plain count of the 256 byte values.
class CGrayscaleHistogram {
public:
  void Compute(int width, int height, int step, int offset, const unsigned char* data);

  // 256 bins after Compute.
  const std::vector<int>& Bins() const { return m_bins; }
  // width x height of the last Compute.
  int Count() const { return m_count; }

private:
  std::vector<int> m_bins;
  int m_count = 0;
};

// A 256-bin grey histogram whose samples may carry weights (from a mask) and whose grey may be measured in
// several ways.
class CGrayscaleWeightedHistogram {
public:
  // Where the grey of a pixel comes from: its fourth byte, the CIE lightness of its colour, or its luminance
  // encoded with the sRGB curve.
  enum EGrayscaleFrom : int { FromFourthByte = 0, FromLightness = 1, FromEncodedLuminance = 2 };

  CGrayscaleWeightedHistogram() = default;
  // Copies of a 256-bin histogram; a source of any other length gives an empty histogram with total 0.
  explicit CGrayscaleWeightedHistogram(const std::vector<int>& bins);
  explicit CGrayscaleWeightedHistogram(const std::vector<float>& bins);

  // One sample per pixel; encoded says the colours carry the sRGB curve (else they are linear). Without a
  // mask every pixel weighs 1; with one, pixel k weighs mask[maskOffset + k maskStep] / 255 and pixels of
  // weight 0 are left out.
  void Compute(EGrayscaleFrom from, bool encoded, CColor::EIlluminant illuminant, int width, int height,
               const unsigned char* rgba, int maskStep, int maskOffset, const unsigned char* mask);
  // The same with the byte at offset + k step as the bin of sample k.
  void ComputeFromComponent(int width, int height, int step, int offset, const unsigned char* data, int maskStep,
                            int maskOffset, const unsigned char* mask);

  // Adds weight to a bin and to the total. A bin outside the histogram is refused with a log line.
  void UpdateWBinPopulation(int bin, double weight);

  // The bin-wise sum of the last min(count, list size) histograms of the list (256 bins of 0 for none).
  static CGrayscaleWeightedHistogram Sum(int count, const std::vector<CGrayscaleWeightedHistogram>& list);

  const std::vector<double>& Bins() const { return m_bins; }
  double Total() const { return m_total; }

private:
  void Reset();

  std::vector<double> m_bins;
  double m_total = 0.0;
};

// A grey count smoothed by a Gaussian kernel whose width follows Silverman's rule of thumb.
class CGrayscaleKDEHistogram {
public:
  // The third argument is not used.
  void Compute(int width, int height, double unused, int step, int offset, const unsigned char* data);

  const std::vector<int>& Bins() const { return m_bins; }
  double Total() const { return m_total; }
  // The standard deviation of the kernel of the last Compute (0 for a constant image).
  double Bandwidth() const { return m_bandwidth; }

private:
  std::vector<int> m_bins;
  double m_total = 0.0;
  double m_bandwidth = 0.0;
};

// The hue bin of an angle in (-pi, pi]: with n bins, trunc((h + pi) (n - 1) / 2 pi + 0.5), so that the first
// and the last bin both hold hues near +-pi. Results are kept inside 0 ... n - 1.
int HueBin(int bins, float hue);

// Counts of the hues of linear RGB pixels in the P-T plane of IPT, with the sum of (P, T) per bin.
class CPTHistogram {
public:
  void Compute(int bins, CColor::EIlluminant illuminant, int pixels, const unsigned char* rgba);

  const std::vector<int>& Counts() const { return m_counts; }
  const std::vector<QV::Math::CVector2<double>>& Sums() const { return m_sums; }
  int PixelCount() const { return m_pixelCount; }

private:
  std::vector<int> m_counts;
  std::vector<QV::Math::CVector2<double>> m_sums;
  int m_pixelCount = 0;
};

// A hue histogram in which each pixel weighs by its saturation and by how far its lightness is from black and
// white: greys, black and white pixels weigh nothing, saturated mid tones about 1. Saturations below 1e-4,
// which exact greys show after the conversions' rounding, count as 0.
class CHueWeightedHistogram {
public:
  enum EHueColorSpace : int { Lab = 0, Luv = 1, IPT = 2 };

  void Compute(int bins, EHueColorSpace space, bool encoded, CColor::EIlluminant illuminant, int pixels,
               const unsigned char* rgba);

  // The weights of a pixel, exposed for callers that weigh pixels the same way.
  static float SaturationWeight(float saturation);
  static float LightnessWeight(float lightness);

  const std::vector<double>& Weights() const { return m_weights; }
  // Per bin, the weighted sum of the chroma vectors ((a, b), (u, v) or (P, T)).
  const std::vector<QV::Math::CVector2<double>>& ChromaSums() const { return m_chromaSums; }
  // Per bin, the weighted sum of the linear luminance.
  const std::vector<double>& LuminanceSums() const { return m_luminanceSums; }
  // The sum of the bin weights; 0 when no pixel had a hue worth counting (callers divide by it).
  double Total() const { return m_total; }

private:
  std::vector<double> m_weights;
  std::vector<QV::Math::CVector2<double>> m_chromaSums;
  std::vector<double> m_luminanceSums;
  double m_total = 0.0;
};

}  // namespace QV::Foundation
