#include "foundation/CImage.h"

#include <cstring>
#include <exception>
#include <limits>

#include "foundation/CLog.h"

namespace QV::Foundation {

bool IsValidImageOrientation(EImageOrientation orientation) {
  const int value = static_cast<int>(orientation);
  return value >= 0 && value <= 7;
}

EImageOrientation ImageOrientationFromExif(int exifOrientation) {
  switch (exifOrientation) {
    case 1: return EImageOrientation::Up;
    case 2: return EImageOrientation::UpMirrored;
    case 3: return EImageOrientation::Down;
    case 4: return EImageOrientation::DownMirrored;
    case 5: return EImageOrientation::LeftMirrored;
    case 6: return EImageOrientation::Right;
    case 7: return EImageOrientation::RightMirrored;
    case 8: return EImageOrientation::Left;
    default:
      CLog::Format("CImage: unknown metadata orientation %d, taken as up", exifOrientation);
      return EImageOrientation::Up;
  }
}

bool ImageOrientationSwapsSides(EImageOrientation orientation) {
  switch (orientation) {
    case EImageOrientation::Left:
    case EImageOrientation::Right:
    case EImageOrientation::LeftMirrored:
    case EImageOrientation::RightMirrored:
      return true;
    default:
      return false;
  }
}

CImage::CImage(std::uint32_t width, std::uint32_t height, EFormat format, std::size_t bytesPerRow)
    : m_format(format) {
  if (format != EFormat::Grey8 && format != EFormat::RGBA8) {
    CLog::Format("CImage: unknown pixel format %d", static_cast<int>(format));
    m_format = EFormat::RGBA8;
    return;
  }
  m_bitmapInfo = format == EFormat::Grey8 ? CBitmapInfo::AlphaNone : CBitmapInfo::AlphaLast;
  if (width == 0 || height == 0) return;
  if (width > kMaximumSide || height > kMaximumSide) {
    CLog::Format("CImage: %u x %u pixels is larger than the largest image", width, height);
    return;
  }
  const std::size_t packed = std::size_t(width) * BytesPerPixel();
  if (bytesPerRow == 0) bytesPerRow = packed;
  if (bytesPerRow < packed) {
    CLog::Format("CImage: a row of %zu bytes cannot hold %u pixels", bytesPerRow, width);
    return;
  }
  if (bytesPerRow > std::numeric_limits<std::size_t>::max() / height) {
    CLog::Format("CImage: %u rows of %zu bytes are more than memory can address", height, bytesPerRow);
    return;
  }
  try {
    m_pixels.assign(bytesPerRow * height, 0);
  } catch (const std::exception&) {  // out of memory, or more than a vector can hold
    CLog::Format("CImage: no memory for %u x %u pixels", width, height);
    return;
  }
  m_width = width;
  m_height = height;
  m_bytesPerRow = bytesPerRow;
}

bool CImage::SamePixels(const CImage& other) const {
  if (m_width != other.m_width || m_height != other.m_height || m_format != other.m_format) return false;
  const std::size_t rowBytes = std::size_t(m_width) * BytesPerPixel();
  for (std::uint32_t y = 0; y < m_height; ++y)
    if (std::memcmp(Row(y), other.Row(y), rowBytes) != 0) return false;
  return true;
}

bool CImage::IsOpaqueRGBA() const {
  if (Empty() || m_format != EFormat::RGBA8) return false;
  for (std::uint32_t y = 0; y < m_height; ++y) {
    const std::uint8_t* row = Row(y);
    for (std::uint32_t x = 0; x < m_width; ++x)
      if (row[x * 4 + 3] != 255) return false;
  }
  return true;
}

}  // namespace QV::Foundation
