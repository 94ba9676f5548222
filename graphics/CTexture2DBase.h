#pragma once

// What the two-dimensional textures of every device keep alike: the size and pixel format they are made
// with, and the answers of ITexture2D that follow from them alone.

#include "graphics/ITexture.h"

namespace QV::Graphics {

class CTexture2DBase : public ITexture2D {
public:
  CTexture2DBase(int width, int height, EPixelFormat format) : m_dimensions(width, height), m_pixelFormat(format) {}

  const QV::Math::CIVector2<int>& Dimensions() const override { return m_dimensions; }
  int Width() const override { return m_dimensions.x; }
  int Height() const override { return m_dimensions.y; }
  EPixelFormat PixelFormat() const override { return m_pixelFormat; }
  int BytesPerPixel() const override { return BytesPerPixel(m_pixelFormat); }
  bool Cached() const override { return false; }

  // The bytes per pixel a texture of the format reports: 1, 2, 4, 4, 4, 4, 16, 2, 4, 8 for formats R8 to
  // RGBA16F, else 4.
  static int BytesPerPixel(EPixelFormat format);

protected:
  QV::Math::CIVector2<int> m_dimensions;
  EPixelFormat m_pixelFormat;
};

}  // namespace QV::Graphics
