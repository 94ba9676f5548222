#include "graphics/CPixelBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/CLog.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

namespace {

// Indexed by EPixelFormat.
constexpr std::array<int, 16> kPixelFormatByteSize = {1, 2, 4, 4, 4, 4, 16, 2, 4, 8, 4, 4, 4, 2, 4, 8};

// Buffers are handed to OpenGL, which counts in int.
constexpr std::uint64_t kMaximumBytes = 0x7fffffff;

}  // namespace

int CPixelBuffer::PixelFormatByteSize(EPixelFormat format) {
  const auto index = static_cast<std::uint32_t>(format);
  return index < kPixelFormatByteSize.size() ? kPixelFormatByteSize[index] : 0;
}

CPixelBufferRef CPixelBuffer::Create(int width, int height, EPixelFormat format, std::size_t bytesPerRow,
                                     std::size_t reservedBytes) {
  const int pixelSize = PixelFormatByteSize(format);
  if (width < 1 || height < 1 || pixelSize == 0) {
    CLog::Format("CPixelBuffer::Create: no buffer of %d x %d pixels of format %d", width, height,
                 static_cast<int>(format));
    return nullptr;
  }
  const std::uint64_t packed = std::uint64_t(width) * std::uint64_t(pixelSize);
  if (bytesPerRow == 0) bytesPerRow = static_cast<std::size_t>(packed);
  if (bytesPerRow < packed || bytesPerRow % static_cast<std::size_t>(pixelSize) != 0 ||
      std::uint64_t(bytesPerRow) * std::uint64_t(height) > kMaximumBytes || reservedBytes > kMaximumBytes) {
    CLog::Format("CPixelBuffer::Create: rows of %zu bytes do not suit %d x %d pixels of %d bytes", bytesPerRow, width,
                 height, pixelSize);
    return nullptr;
  }
  try {
    return CPixelBufferRef(new CPixelBuffer(width, height, format, bytesPerRow, reservedBytes));
  } catch (const std::bad_alloc&) {
    CLog::Format("CPixelBuffer::Create: no memory for %d x %d pixels", width, height);
    return nullptr;
  }
}

CPixelBuffer::CPixelBuffer(int width, int height, EPixelFormat format, std::size_t bytesPerRow,
                           std::size_t reservedBytes)
    : m_width(width),
      m_height(height),
      m_format(format),
      m_bytesPerRow(bytesPerRow),
      m_byteCount(bytesPerRow * static_cast<std::size_t>(height)),
      m_allocatedByteCount((std::max(m_byteCount, reservedBytes) + kPageBytes - 1) / kPageBytes * kPageBytes) {
  auto* bytes = static_cast<std::uint8_t*>(::operator new(m_allocatedByteCount, std::align_val_t(kPageBytes)));
  std::memset(bytes, 0, m_allocatedByteCount);
  m_bytes.reset(bytes);
}

void CPixelBuffer::sPageFree::operator()(std::uint8_t* bytes) const {
  ::operator delete(bytes, std::align_val_t(kPageBytes));
}

}  // namespace QV::Graphics
