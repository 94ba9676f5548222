#pragma once

// A block of pixels in processor memory that a cached texture is backed by (see CPixelBufferRef.h).
//
// Plain memory: rows of one engine pixel format, row 0 first, rows BytesPerRow() bytes apart. The OpenGL
// device's textures take a copy of the pixels when pointed at the buffer. The memory starts on a page and
// is a whole number of pages long (AllocatedByteCount()), so that a device that can use processor memory
// as graphics memory can make a texture over the buffer itself.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/CPixelBufferRef.h"
#include "graphics/QVGTypes.h"

namespace QV::Graphics {

class CPixelBuffer {
public:
  // width × height pixels of the format, all bytes zero. bytesPerRow 0 packs the rows; a larger value pads
  // them and must be a whole number of pixels. reservedBytes asks for at least that much memory (a device
  // may need more than the rows take). Null, with a log line, for a side below 1, a format outside the
  // engine's, a row length that does not fit, or more bytes than an int counts.
  static CPixelBufferRef Create(int width, int height, EPixelFormat format, std::size_t bytesPerRow = 0,
                                std::size_t reservedBytes = 0);

  // The bytes one pixel of the format takes in memory (a 16-bit channel is 2 bytes, whatever the device
  // stores); 0 for a value outside the engine's formats.
  static int PixelFormatByteSize(EPixelFormat format);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  EPixelFormat PixelFormat() const { return m_format; }
  int BytesPerPixel() const { return PixelFormatByteSize(m_format); }
  std::size_t BytesPerRow() const { return m_bytesPerRow; }
  std::size_t ByteCount() const { return m_byteCount; }
  // The memory reserved from BaseAddress() on: ByteCount() rounded up to whole pages (kPageBytes).
  std::size_t AllocatedByteCount() const { return m_allocatedByteCount; }
  static constexpr std::size_t kPageBytes = 4096;

  std::uint8_t* BaseAddress() { return m_bytes.get(); }
  const std::uint8_t* BaseAddress() const { return m_bytes.get(); }
  // Row y, unchecked.
  std::uint8_t* Row(int y) { return m_bytes.get() + std::size_t(y) * m_bytesPerRow; }
  const std::uint8_t* Row(int y) const { return m_bytes.get() + std::size_t(y) * m_bytesPerRow; }

private:
  CPixelBuffer(int width, int height, EPixelFormat format, std::size_t bytesPerRow, std::size_t reservedBytes);

  int m_width;
  int m_height;
  EPixelFormat m_format;
  std::size_t m_bytesPerRow;
  std::size_t m_byteCount;
  std::size_t m_allocatedByteCount;
  struct sPageFree {
    void operator()(std::uint8_t* bytes) const;
  };
  std::unique_ptr<std::uint8_t[], sPageFree> m_bytes;
};

}  // namespace QV::Graphics
