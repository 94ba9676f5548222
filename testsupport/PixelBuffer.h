#pragma once

// Small 8-bit RGBA pixel buffers for tests: make them, probe them, compare them with a tolerance.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QV::Testing {

struct RGBA8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const RGBA8&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const RGBA8& pixel);

// Tightly packed rows, top row first unless the producer says otherwise (GL read-back is bottom first).
class PixelBuffer {
public:
  PixelBuffer() = default;
  PixelBuffer(int width, int height, RGBA8 fill = {});

  static PixelBuffer Solid(int width, int height, RGBA8 colour) { return PixelBuffer(width, height, colour); }
  // Every pixel from a function of its position.
  static PixelBuffer Generate(int width, int height, const std::function<RGBA8(int x, int y)>& pixel);
  // Wraps bytes read back from somewhere: width * height * 4 of them.
  static PixelBuffer FromBytes(int width, int height, const std::uint8_t* bytes);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_width <= 0 || m_height <= 0; }
  std::uint8_t* Data() { return m_bytes.data(); }
  const std::uint8_t* Data() const { return m_bytes.data(); }
  std::size_t ByteCount() const { return m_bytes.size(); }

  RGBA8 At(int x, int y) const;
  void Set(int x, int y, RGBA8 pixel);
  // The same pixels with the row order reversed.
  PixelBuffer FlippedVertically() const;

private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_bytes;
};

// Passes when both buffers have one size and every channel differs by at most tolerance; on failure it
// names the first differing pixel and how many pixels differ.
::testing::AssertionResult PixelsNear(const PixelBuffer& actual, const PixelBuffer& expected, int tolerance = 0);
// Passes when every pixel of the buffer is within tolerance of the colour.
::testing::AssertionResult AllPixelsNear(const PixelBuffer& actual, RGBA8 expected, int tolerance = 0);

}  // namespace QV::Testing
