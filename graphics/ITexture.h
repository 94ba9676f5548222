#pragma once

// Textures of the device: two-dimensional textures (ITexture2D) and the factory that makes and fills them
// (ITexture, handed out by IDevice::Texture()).
//
// A texture belongs to whoever created it and is destroyed only through IDevice::Delete(ITexture2D*).
// Every call runs on the thread that has the device's context current.

#include "graphics/QVGTypes.h"
#include "math/CIVector.h"

namespace QV::Graphics {

class ITexture2D {
public:
  virtual ~ITexture2D() = default;

  // Width and height in texels.
  virtual const QV::Math::CIVector2<int>& Dimensions() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual EPixelFormat PixelFormat() const = 0;
  virtual int BytesPerPixel() const = 0;
  // True for a texture over a pixel buffer.
  virtual bool Cached() const = 0;
};

class ITexture {
public:
  virtual ~ITexture() = default;

  // A new texture, or null when a side is below 1 or above the device's maximum texture size. With mipmaps
  // the levels are regenerated after every upload. The storage mode is a hint some devices ignore.
  virtual ITexture2D* CreateTexture2D(int width, int height, EPixelFormat format, bool mipmaps,
                                      EStorageMode storageMode) = 0;
  // A texture over a pixel buffer, or null as above; with allocate a default buffer is made at once.
  virtual ITexture2D* CreateCachedTexture2D(int width, int height, EPixelFormat format, bool allocate,
                                            EStorageMode storageMode) = 0;
  // Writes width × height texels at (x, y) from data: rows rowLength texels apart (0: width), each row
  // starting at a multiple of alignment bytes (1, 2, 4 or 8). Nothing happens for a null texture, null
  // data, or a rectangle that leaves the texture.
  virtual void SetTexture2D(ITexture2D* texture, int x, int y, int width, int height, int rowLength, int alignment,
                            const void* data) = 0;
  virtual bool ValidateDimensionsAsFBOAttachment(int width, int height) const = 0;
  // Also gives the nearest size that can be attached.
  virtual bool ValidateDimensionsAsFBOAttachment(int width, int height, int& validWidth, int& validHeight) const = 0;
  // Whether draws may render into cached textures; when not, callers render into ordinary textures.
  virtual bool ShaderCanWriteToCachedTexture() const = 0;
  // A device may leave a texture's storage to its first use; this makes it now, so that its cost (the
  // driver allocating and clearing it) falls where the caller chooses. Nothing for null, or where the
  // storage comes with the texture.
  virtual void AllocateStorage(const ITexture2D* texture) { (void)texture; }
};

}  // namespace QV::Graphics
