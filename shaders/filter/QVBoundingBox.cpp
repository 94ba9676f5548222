#include "shaders/filter/QVBoundingBox.h"

#include <cstddef>

#include "foundation/CLog.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Math::CIVector4;

namespace {

// Row and column scans over the tested bytes; the index arithmetic is done in size_t so that large images
// do not overflow int.
class CMarks {
public:
  CMarks(int width, int bytesPerPixel, int byteOffset, int threshold, bool above, const unsigned char* data)
      : m_width(static_cast<std::size_t>(width)),
        m_step(static_cast<std::size_t>(bytesPerPixel)),
        m_first(data + byteOffset),
        m_threshold(threshold),
        m_above(above) {}

  bool Marked(int x, int y) const {
    const int value = m_first[(static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)) * m_step];
    return m_above ? value > m_threshold : value < m_threshold;
  }
  bool ColumnMarked(int x, int height) const {
    for (int y = 0; y < height; ++y)
      if (Marked(x, y)) return true;
    return false;
  }
  bool RowMarked(int y, int width) const {
    for (int x = 0; x < width; ++x)
      if (Marked(x, y)) return true;
    return false;
  }

private:
  std::size_t m_width;
  std::size_t m_step;
  const unsigned char* m_first;
  int m_threshold;
  bool m_above;
};

}  // namespace

bool BoundingBox(int width, int height, int bytesPerPixel, int byteOffset, int threshold, bool above,
                 const unsigned char* data, CIVector4<int>& box) {
  box.Set(0, 0, 0, 0);
  if (width <= 0 || height <= 0) return false;
  if (data == nullptr || bytesPerPixel < 1 || byteOffset < 0 || byteOffset >= bytesPerPixel) {
    CLog::Format("BoundingBox: no box for %d bytes per pixel at byte %d of %s; nothing is marked", bytesPerPixel,
                 byteOffset, data == nullptr ? "no data" : "the data");
    return false;
  }
  const CMarks marks(width, bytesPerPixel, byteOffset, threshold, above, data);
  int first = 0;
  while (first < width && !marks.ColumnMarked(first, height)) ++first;
  if (first == width) return false;
  int last = width - 1;
  while (last > first && !marks.ColumnMarked(last, height)) --last;
  int top = 0;
  while (!marks.RowMarked(top, width)) ++top;
  int bottom = height - 1;
  while (bottom > top && !marks.RowMarked(bottom, width)) --bottom;
  box.Set(first, last, top, bottom);
  return true;
}

CIVector4<int> BoundingBox(int width, int height, int bytesPerPixel, int byteOffset, int threshold, bool above,
                           const unsigned char* data) {
  CIVector4<int> box(0, 0, 0, 0);
  BoundingBox(width, height, bytesPerPixel, byteOffset, threshold, above, data, box);
  return box;
}

}  // namespace QV::Shaders
