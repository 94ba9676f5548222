#include "testsupport/PixelBuffer.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace QV::Testing {

std::ostream& operator<<(std::ostream& stream, const RGBA8& pixel) {
  return stream << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a)
                << ")";
}

PixelBuffer::PixelBuffer(int width, int height, RGBA8 fill)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0) {
  m_bytes.resize(std::size_t(m_width) * std::size_t(m_height) * 4);
  for (std::size_t i = 0; i < m_bytes.size(); i += 4) {
    m_bytes[i] = fill.r;
    m_bytes[i + 1] = fill.g;
    m_bytes[i + 2] = fill.b;
    m_bytes[i + 3] = fill.a;
  }
}

PixelBuffer PixelBuffer::Generate(int width, int height, const std::function<RGBA8(int, int)>& pixel) {
  PixelBuffer buffer(width, height);
  for (int y = 0; y < buffer.m_height; ++y)
    for (int x = 0; x < buffer.m_width; ++x) buffer.Set(x, y, pixel(x, y));
  return buffer;
}

PixelBuffer PixelBuffer::FromBytes(int width, int height, const std::uint8_t* bytes) {
  PixelBuffer buffer(width, height);
  if (bytes && !buffer.m_bytes.empty()) std::memcpy(buffer.m_bytes.data(), bytes, buffer.m_bytes.size());
  return buffer;
}

RGBA8 PixelBuffer::At(int x, int y) const {
  const std::uint8_t* p = &m_bytes.at((std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4);
  return {p[0], p[1], p[2], p[3]};
}

void PixelBuffer::Set(int x, int y, RGBA8 pixel) {
  std::uint8_t* p = &m_bytes.at((std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4);
  p[0] = pixel.r;
  p[1] = pixel.g;
  p[2] = pixel.b;
  p[3] = pixel.a;
}

PixelBuffer PixelBuffer::FlippedVertically() const {
  PixelBuffer flipped(m_width, m_height);
  const std::size_t row = std::size_t(m_width) * 4;
  for (int y = 0; y < m_height; ++y)
    std::memcpy(flipped.m_bytes.data() + std::size_t(m_height - 1 - y) * row, m_bytes.data() + std::size_t(y) * row,
                row);
  return flipped;
}

namespace {

bool ChannelsNear(RGBA8 a, RGBA8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace

::testing::AssertionResult PixelsNear(const PixelBuffer& actual, const PixelBuffer& expected, int tolerance) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height() << " differs from "
                                         << expected.Width() << "x" << expected.Height();
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x)
      if (!ChannelsNear(actual.At(x, y), expected.At(x, y), tolerance)) {
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixel(s) differ by more than " << tolerance << "; first at ("
                                       << firstX << ", " << firstY << "): " << actual.At(firstX, firstY)
                                       << " instead of " << expected.At(firstX, firstY);
}

::testing::AssertionResult AllPixelsNear(const PixelBuffer& actual, RGBA8 expected, int tolerance) {
  return PixelsNear(actual, PixelBuffer::Solid(actual.Width(), actual.Height(), expected), tolerance);
}

}  // namespace QV::Testing
