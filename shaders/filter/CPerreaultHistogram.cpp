#include "shaders/filter/CPerreaultHistogram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "foundation/CLog.h"
#include "math/CFilter.h"
#include "shaders/core/LibraryNames.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Math::CDiscreteTentFilter;

namespace {

// The range-weighted mean of the window's levels around the centre, rounded half up; the centre itself when
// nothing carries weight (no range kernel).
unsigned char WeightedMean(const sKernelHistogram& kernel, unsigned char centre, const std::vector<double>& range,
                           int R) {
  const int c = centre;
  double total = 0.0;
  double sum = 0.0;
  if (!range.empty())
    for (int v = std::max(0, c - R); v <= std::min(255, c + R); ++v) {
      const double weight = static_cast<int>(kernel.histogram[v]) * range[static_cast<std::size_t>(v - c + R)];
      total += weight;
      sum += v * weight;
    }
  if (!(total > 0.0)) return centre;
  return static_cast<unsigned char>(static_cast<int>(std::floor(sum / total + 0.5)));
}

}  // namespace

// ---- CPerreaultHistogram ----

CPerreaultHistogram::CPerreaultHistogram() = default;

CPerreaultHistogram::CPerreaultHistogram(const CIVector2<int>& dimensions, const CIVector4<int>& region, int size,
                                         const unsigned char* data)
    : m_data(data), m_region(region), m_dimensions(dimensions), m_size(size), m_radius(size / 2) {
  m_usable = Usable();
  if (!m_usable) {
    CLog::Format("CPerreaultHistogram: cannot filter the region (%d, %d, %d, %d) of a %d x %d image%s with size %d",
                 region.x, region.y, region.z, region.w, dimensions.x, dimensions.y,
                 data == nullptr ? " (no data)" : "", size);
    return;
  }
  InitializeHistograms();
}

CPerreaultHistogram::~CPerreaultHistogram() = default;

bool CPerreaultHistogram::Usable() const {
  const int W = m_dimensions.x;
  const int H = m_dimensions.y;
  if (m_data == nullptr || W <= 0 || H <= 0 || m_size < 0) return false;
  const CIVector4<int>& r = m_region;
  // An empty region is usable (it writes nothing); a region with pixels lies inside the image.
  if (r.z <= 0 || r.w <= 0) return true;
  return r.x >= 0 && r.y >= 0 && r.z <= W - r.x && r.w <= H - r.y;
}

void CPerreaultHistogram::BufferRowRange(int y, CIVector2<int>& range) const {
  range.Set(std::max(0, y - m_radius), std::min(m_dimensions.y - 1, y + m_radius));
}

void CPerreaultHistogram::BufferColumnRange(int x, CIVector2<int>& range) const {
  range.Set(std::max(0, x - m_radius), std::min(m_dimensions.x - 1, x + m_radius));
}

std::uint32_t* CPerreaultHistogram::ColumnHistograms(int x) {
  return m_columnHistograms[static_cast<std::size_t>(x - m_bufferedColumns.x)].counts;
}

const std::uint32_t* CPerreaultHistogram::ColumnHistograms(int x) const {
  return m_columnHistograms[static_cast<std::size_t>(x - m_bufferedColumns.x)].counts;
}

void CPerreaultHistogram::UpdateKernelHistogramColumn(int x, bool add) {
  const std::uint32_t* column = ColumnHistograms(x);
  if (add)
    for (int v = 0; v < 256; ++v) m_kernel.histogram[v] += column[v];
  else
    for (int v = 0; v < 256; ++v) m_kernel.histogram[v] -= column[v];
}

void CPerreaultHistogram::InitializeHistograms() {
  m_columnHistograms.clear();
  m_kernel = sKernelHistogram{};
  if (!m_usable || m_region.z <= 0 || m_region.w <= 0) return;
  const int W = m_dimensions.x;
  const int x0 = m_region.x;
  const int y0 = m_region.y;

  // Every column a window of the region touches.
  m_bufferedColumns.Set(std::max(0, x0 - m_radius), std::min(W - 1, x0 + m_radius + m_region.z - 1));
  m_columnHistograms.assign(static_cast<std::size_t>(m_bufferedColumns.y - m_bufferedColumns.x + 1),
                            sColumnHistogram{});
  CIVector2<int> rows;
  BufferRowRange(y0, rows);
  for (int c = m_bufferedColumns.x; c <= m_bufferedColumns.y; ++c) {
    std::uint32_t* column = ColumnHistograms(c);
    for (int j = rows.x; j <= rows.y; ++j) ++column[m_data[static_cast<std::size_t>(j) * W + c]];
  }

  m_kernel.position.Set(x0, y0);
  m_kernel.rowRange = rows;
  BufferColumnRange(x0, m_kernel.columnRange);
  for (int c = m_kernel.columnRange.x; c <= m_kernel.columnRange.y; ++c) UpdateKernelHistogramColumn(c, true);
}

void CPerreaultHistogram::NextRightColumn() {
  CIVector2<int> columns;
  BufferColumnRange(m_kernel.position.x + 1, columns);
  if (columns.x != m_kernel.columnRange.x) UpdateKernelHistogramColumn(m_kernel.columnRange.x, false);
  if (columns.y != m_kernel.columnRange.y) UpdateKernelHistogramColumn(columns.y, true);
  ++m_kernel.position.x;
  m_kernel.columnRange = columns;
}

void CPerreaultHistogram::NextLeftColumn() {
  CIVector2<int> columns;
  BufferColumnRange(m_kernel.position.x - 1, columns);
  if (columns.x != m_kernel.columnRange.x) UpdateKernelHistogramColumn(columns.x, true);
  if (columns.y != m_kernel.columnRange.y) UpdateKernelHistogramColumn(m_kernel.columnRange.y, false);
  --m_kernel.position.x;
  m_kernel.columnRange = columns;
}

void CPerreaultHistogram::NextBottomRow() {
  const int W = m_dimensions.x;
  CIVector2<int> rows;
  BufferRowRange(m_kernel.position.y + 1, rows);
  const auto move = [&](int row, bool add) {
    const unsigned char* line = m_data + static_cast<std::size_t>(row) * W;
    for (int c = m_bufferedColumns.x; c <= m_bufferedColumns.y; ++c) {
      const unsigned char level = line[c];
      const bool inKernel = c >= m_kernel.columnRange.x && c <= m_kernel.columnRange.y;
      if (add) {
        ++ColumnHistograms(c)[level];
        if (inKernel) ++m_kernel.histogram[level];
      } else {
        --ColumnHistograms(c)[level];
        if (inKernel) --m_kernel.histogram[level];
      }
    }
  };
  if (rows.x != m_kernel.rowRange.x) move(m_kernel.rowRange.x, false);
  if (rows.y != m_kernel.rowRange.y) move(rows.y, true);
  ++m_kernel.position.y;
  m_kernel.rowRange = rows;
}

void CPerreaultHistogram::Process(unsigned char* out) {
  if (!m_usable || m_region.z <= 0 || m_region.w <= 0) return;
  if (out == nullptr) {
    CLog::Line("CPerreaultHistogram: no output to filter into");
    return;
  }
  const std::size_t W = static_cast<std::size_t>(m_dimensions.x);
  const int x0 = m_region.x;
  const int x1 = m_region.x + m_region.z - 1;
  for (int i = 0; i < m_region.w; ++i) {
    const int y = m_region.y + i;
    const std::size_t row = static_cast<std::size_t>(y) * W;
    if (i % 2 == 0) {
      for (int x = x0; x <= x1; ++x) {
        ProcessKernel(m_kernel, m_data[row + x], out[row + x]);
        if (x != x1) NextRightColumn();
      }
    } else {
      for (int x = x1; x >= x0; --x) {
        ProcessKernel(m_kernel, m_data[row + x], out[row + x]);
        if (x != x0) NextLeftColumn();
      }
    }
    if (i != m_region.w - 1) NextBottomRow();
  }
}

void CPerreaultHistogram::ProcessKernel(const sKernelHistogram& kernel, unsigned char centre, unsigned char& out) {
  (void)kernel;
  (void)centre;
  (void)out;
}

// ---- The range-weighted filters ----

void CPerreaultHistogramRangeFilter::ProcessKernel(const sKernelHistogram& kernel, unsigned char centre,
                                                   unsigned char& out) {
  out = WeightedMean(kernel, centre, m_rangeKernel, m_rangeRadius);
}

void CPerreaultHistogramRangeFilter::SetRangeKernel(std::vector<double> kernel) {
  m_rangeKernel = std::move(kernel);
  m_rangeRadius = static_cast<int>(m_rangeKernel.size()) / 2;
}

CPerreaultHistogramBilateralFilter::CPerreaultHistogramBilateralFilter(const CIVector2<int>& dimensions,
                                                                       const CIVector4<int>& region, int size,
                                                                       double sigma, const unsigned char* data)
    : CPerreaultHistogramRangeFilter(dimensions, region, size, data) {
  std::vector<double> kernel;
  CDiscreteGaussianFilter::Coefficients1D(sigma, 511, 255.0, 3, 0.00196078431372549, true, kernel);
  SetRangeKernel(std::move(kernel));
}

CPerreaultHistogramSurfaceBlurFilter::CPerreaultHistogramSurfaceBlurFilter(const CIVector2<int>& dimensions,
                                                                           const CIVector4<int>& region, int size,
                                                                           double sigma, const unsigned char* data)
    : CPerreaultHistogramRangeFilter(dimensions, region, size, data) {
  const double D = CDiscreteTentFilter::DimensionFromGaussianFilter(sigma, 255.0);
  std::vector<double> kernel;
  // Beyond the longest kernel (or not a number) there is no tent, as for a width that is not positive.
  if (D < static_cast<double>(QV::Math::CFilter::kMaximumLength))
    CDiscreteTentFilter::Coefficients1D(D, static_cast<int>(D), 1.0, 3, 0.0, true, kernel);
  if (kernel.empty())
    CLog::Format("CPerreaultHistogramSurfaceBlurFilter: sigma %g gives no range kernel; pixels stay as they are",
                 sigma);
  SetRangeKernel(std::move(kernel));
}

}  // namespace QV::Shaders
