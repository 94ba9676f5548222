#pragma once

// A block of pixels in processor memory that a cached texture is backed by (see CPixelBufferRef.h).
//
// The platform has no pixel buffer shared between processor and graphics memory, so this one is plain
// memory: rows of one engine pixel format, row 0 first, rows BytesPerRow() bytes apart. A texture takes a
// copy of the pixels when it is pointed at the buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/CPixelBufferRef.h"
#include "graphics/QVGTypes.h"

namespace QV::Graphics {

class CPixelBuffer {
public:
  // width × height pixels of the format, all bytes zero. bytesPerRow 0 packs the rows; a larger value pads
  // them and must be a whole number of pixels. Null, with a log line, for a side below 1, a format outside
  // the engine's, a row length that does not fit, or more bytes than an int counts.
  static CPixelBufferRef Create(int width, int height, EPixelFormat format, std::size_t bytesPerRow = 0);

  // The bytes one pixel of the format takes in memory (a 16-bit channel is 2 bytes, whatever the device
  // stores); 0 for a value outside the engine's formats.
  static int PixelFormatByteSize(EPixelFormat format);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  EPixelFormat PixelFormat() const { return m_format; }
  int BytesPerPixel() const { return PixelFormatByteSize(m_format); }
  std::size_t BytesPerRow() const { return m_bytesPerRow; }
  std::size_t ByteCount() const { return m_bytes.size(); }

  std::uint8_t* BaseAddress() { return m_bytes.data(); }
  const std::uint8_t* BaseAddress() const { return m_bytes.data(); }
  // Row y, unchecked.
  std::uint8_t* Row(int y) { return m_bytes.data() + std::size_t(y) * m_bytesPerRow; }
  const std::uint8_t* Row(int y) const { return m_bytes.data() + std::size_t(y) * m_bytesPerRow; }

private:
  CPixelBuffer(int width, int height, EPixelFormat format, std::size_t bytesPerRow);

  int m_width;
  int m_height;
  EPixelFormat m_format;
  std::size_t m_bytesPerRow;
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace QV::Graphics
