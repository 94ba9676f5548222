#include "graphics/CTexture2DBase.h"

#include <array>
#include <cstdint>

namespace QV::Graphics {

namespace {

constexpr std::array<int, 10> kBytesPerPixel = {1, 2, 4, 4, 4, 4, 16, 2, 4, 8};

}  // namespace

int CTexture2DBase::BytesPerPixel(EPixelFormat format) {
  const auto index = static_cast<std::uint32_t>(format);
  return index < kBytesPerPixel.size() ? kBytesPerPixel[index] : 4;
}

}  // namespace QV::Graphics
