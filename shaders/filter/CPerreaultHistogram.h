#pragma once

// Constant-time histogram filters of 8-bit single-channel images on the CPU.
//
// CPerreaultHistogram keeps, for the pixel being filtered, the 256-bin histogram of the square window around
// it, and moves it in constant time whatever the window size: one histogram per image column covers the
// window's rows, and the window histogram moves sideways by adding and subtracting whole column histograms.
// The walk snakes through the region (left to right, then right to left one row down, ...) so the window
// only ever moves by one pixel. What a window's histogram gives is the virtual ProcessKernel of a subclass;
// the base class computes nothing.
//
// Windows are clipped to the image, never mirrored: the window of (x, y) covers columns max(0, x - r) to
// min(width - 1, x + r) and rows likewise, r = size / 2 (an even size gives the window of size + 1).
// Windows read the whole image, not only the region, so filters over adjacent regions of one image give the
// bytes one filter over their union gives; that is what lets the threaded form split an image into tiles.
//
// A filter object serves one region of one image, once: the constructor builds the histograms for the
// region's first pixel and Process walks it, leaving the window at the region's last pixel. The input must
// outlive the object unchanged; the output is only borrowed by Process. Unusable arguments (no data, an
// image without area, a negative size, a region outside the image) give one log line and an object whose
// Process writes nothing. Nothing here is shared, so separate objects may run on separate threads.

#include <cstdint>
#include <vector>

#include "math/CIVector.h"

namespace QV::Shaders {

// The grey levels of one image column over the rows of the current window.
struct sColumnHistogram {
  std::uint32_t counts[256] = {};
};

// The window histogram and where it stands: the pixel whose window it holds, its first and last row and its
// first and last column.
struct sKernelHistogram {
  QV::Math::CIVector2<int> position{0, 0};
  QV::Math::CIVector2<int> rowRange{0, 0};
  QV::Math::CIVector2<int> columnRange{0, 0};
  std::uint32_t histogram[256] = {};
};

class CPerreaultHistogram {
public:
  // An empty object: no image, an empty region, size 0. It filters nothing.
  CPerreaultHistogram();
  // A filter of the region (x, y, width, height) of the image of the given dimensions, one byte per pixel,
  // rows of width bytes, with windows of size / 2 pixels around the centre.
  CPerreaultHistogram(const QV::Math::CIVector2<int>& dimensions, const QV::Math::CIVector4<int>& region, int size,
                      const unsigned char* data);
  virtual ~CPerreaultHistogram();
  CPerreaultHistogram(const CPerreaultHistogram&) = default;
  CPerreaultHistogram& operator=(const CPerreaultHistogram&) = default;

  // Builds the column histograms of every column a window of the region touches, over the rows of the
  // region's first pixel, and the window histogram of that pixel.
  void InitializeHistograms();
  // Filters every pixel of the region into out, which has the input's layout; only the region is written.
  // An empty region writes nothing.
  void Process(unsigned char* out);

  // Move the window one pixel right, left or down, changing only what the clipping lets change.
  void NextRightColumn();
  void NextLeftColumn();
  void NextBottomRow();

  // The clipped window rows of row y, or columns of column x.
  void BufferRowRange(int y, QV::Math::CIVector2<int>& range) const;
  void BufferColumnRange(int x, QV::Math::CIVector2<int>& range) const;
  // The 256 counts of image column x, which must lie within the buffered columns.
  std::uint32_t* ColumnHistograms(int x);
  const std::uint32_t* ColumnHistograms(int x) const;
  // Adds (add) or subtracts column x's histogram to or from the window histogram, bin by bin.
  void UpdateKernelHistogramColumn(int x, bool add);

  // What the window of one pixel gives: here nothing (out is left as it is).
  virtual void ProcessKernel(const sKernelHistogram& kernel, unsigned char centre, unsigned char& out);

  const sKernelHistogram& Kernel() const { return m_kernel; }
  const QV::Math::CIVector4<int>& Region() const { return m_region; }
  const QV::Math::CIVector2<int>& Dimensions() const { return m_dimensions; }
  // The first and last image column that has a column histogram.
  const QV::Math::CIVector2<int>& BufferedColumns() const { return m_bufferedColumns; }
  int Size() const { return m_size; }
  int Radius() const { return m_radius; }

private:
  bool Usable() const;

  std::vector<sColumnHistogram> m_columnHistograms;
  sKernelHistogram m_kernel;
  const unsigned char* m_data = nullptr;
  QV::Math::CIVector4<int> m_region{0, 0, 0, 0};
  QV::Math::CIVector2<int> m_dimensions{0, 0};
  QV::Math::CIVector2<int> m_bufferedColumns{0, 0};
  int m_size = 0;
  int m_radius = 0;
  bool m_usable = false;
};

// The filters that give the range-weighted mean of the window: each level weighs its count times the range
// kernel's tap at its difference from the centre level, and the mean is rounded half up (the centre stays
// as it is when nothing carries weight). A subclass makes the range kernel.
class CPerreaultHistogramRangeFilter : public CPerreaultHistogram {
public:
  // The weighted mean of the levels within the range kernel's reach of the centre, rounded half up.
  void ProcessKernel(const sKernelHistogram& kernel, unsigned char centre, unsigned char& out) override;

  // Weights for the level differences -R to R, index d + R.
  const std::vector<double>& RangeKernel() const { return m_rangeKernel; }
  int RangeRadius() const { return m_rangeRadius; }

protected:
  CPerreaultHistogramRangeFilter() = default;
  CPerreaultHistogramRangeFilter(const QV::Math::CIVector2<int>& dimensions, const QV::Math::CIVector4<int>& region,
                                 int size, const unsigned char* data)
      : CPerreaultHistogram(dimensions, region, size, data) {}

  // Takes the subclass's kernel (odd length, possibly empty) and sets the radius from it.
  void SetRangeKernel(std::vector<double> kernel);

private:
  std::vector<double> m_rangeKernel;
  int m_rangeRadius = 0;
};

// The range-weighted mean of the window with Gaussian weights of the difference from the centre level: a
// bilateral filter with a box-shaped spatial window. sigma is a fraction of the grey range (0.1 is 25.5
// levels); the range kernel is the normalised 511-tap Gaussian with its ends trimmed while they are not above
// 1/510. A sigma of 0 gives the unit impulse, so every pixel stays as it is.
class CPerreaultHistogramBilateralFilter : public CPerreaultHistogramRangeFilter {
public:
  CPerreaultHistogramBilateralFilter() = default;
  CPerreaultHistogramBilateralFilter(const QV::Math::CIVector2<int>& dimensions, const QV::Math::CIVector4<int>& region,
                                     int size, double sigma, const unsigned char* data);
};

// The same mean with tent weights of the difference (a surface blur): the tent of full width 600 sigma
// levels, its zero end taps trimmed down to 3 taps at least. sigma must be positive: otherwise there is no
// range kernel, the constructor says so in a log line, and every pixel stays as it is.
class CPerreaultHistogramSurfaceBlurFilter : public CPerreaultHistogramRangeFilter {
public:
  CPerreaultHistogramSurfaceBlurFilter() = default;
  CPerreaultHistogramSurfaceBlurFilter(const QV::Math::CIVector2<int>& dimensions,
                                       const QV::Math::CIVector4<int>& region, int size, double sigma,
                                       const unsigned char* data);
};

}  // namespace QV::Shaders
