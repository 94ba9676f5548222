#pragma once

// OpenGL two-dimensional textures, made by the texture factory (CTexture): ordinary textures, and cached
// textures whose pixels come from a pixel buffer.

#include <cstdint>

#include "graphics/CPixelBufferRef.h"
#include "graphics/CTexture2DBase.h"
#include "graphics/gl/CGLContextCheck.h"

namespace QV::Graphics {

class CTexture;

class CTexture2D : public CTexture2DBase {
public:
  // A texture without an OpenGL name (the cached texture makes its own).
  CTexture2D(int width, int height, EPixelFormat format);
  // A texture with a new OpenGL name; its storage comes from Initialize, or later from DeferStorage.
  CTexture2D(int width, int height, EPixelFormat format, bool mipmaps);
  // Deletes the OpenGL name. The device's context must be current.
  ~CTexture2D() override;
  CTexture2D(const CTexture2D&) = delete;
  CTexture2D& operator=(const CTexture2D&) = delete;

  // The OpenGL target the texture is bound to and attached with.
  virtual std::uint32_t Target() const;

  // Allocates the storage of the texture bound to GL_TEXTURE_2D now (this one): immutable storage when the
  // context has it, mip levels included when the texture has mipmaps.
  virtual void Initialize(bool immutableStorage);
  // Leaves the storage to the texture's first use: the factory's binding of it to a unit, or its attachment
  // to a framebuffer, allocates it (AllocateDeferredStorage). A texture made and given up unused never costs
  // the driver's allocation and clearing of its texels; one first used is cleared as a new texture is.
  void DeferStorage(bool immutableStorage);
  // Whether the storage is still to be allocated.
  bool StorageDeferred() const { return m_storageDeferred; }
  // Allocates deferred storage for the texture bound to GL_TEXTURE_2D now (this one); nothing otherwise.
  // Textures are handed around as const; their storage is bookkeeping of the texture's own.
  void AllocateDeferredStorageOnBound() const;
  // Allocates deferred storage with the texture bound on the active unit for the moment, then puts back what
  // that unit had bound; nothing when the storage exists.
  void AllocateDeferredStorage() const;
  // Writes a rectangle into the texture bound to GL_TEXTURE_2D now (this one), with the unpack parameters
  // set through the factory's shadow, then regenerates the mip levels. False, writing nothing, for null
  // data, an empty or negative rectangle, one that leaves the texture, a negative row length or an
  // alignment other than 1, 2, 4 or 8.
  virtual bool Set(CTexture& factory, int x, int y, int width, int height, int rowLength, int alignment,
                   const void* data);
  // Binds to GL_TEXTURE_2D on the active unit directly, bypassing the factory's shadow.
  void Bind() const;
  // Whether the operation ("bound", "attached", ...) may act on the texture in the context current now
  // (graphics/gl/CGLContextCheck.h); false after a failure of the check that its handler let pass.
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }

  // The storage format, transfer format and type, and clear type for a pixel format. A value outside the
  // engine's formats gives RGBA, RGBA, unsigned byte, float.
  static void TextureFormatParameters(EPixelFormat format, ETextureInternalFormat& internalFormat,
                                      ETextureFormat& textureFormat, ETextureType& textureType,
                                      EClearType& clearType);
  // The OpenGL texture name; 0 means none.
  std::uint32_t Name() const { return m_name; }
  // The device frame in which a pass last rendered into the texture; the device's multibuffering writes it.
  int LastWrittenFrame() const { return m_lastWrittenFrame; }
  void LastWrittenFrame(int frame) { m_lastWrittenFrame = frame; }
  ETextureInternalFormat InternalFormat() const { return m_internalFormat; }
  ETextureFormat TextureFormat() const { return m_textureFormat; }
  ETextureType TextureType() const { return m_textureType; }
  EClearType ClearType() const { return m_clearType; }
  bool Mipmaps() const { return m_mipmaps; }

  // The number of levels immutable storage gets: floor(log2(larger side)) with mipmaps, at least 1.
  static int StorageLevels(int width, int height, bool mipmaps);

protected:
  // The sized format the storage is allocated with.
  std::uint32_t StorageInternalFormat() const;

  std::uint32_t m_name = 0;
  // The context the name was made in.
  CGLObjectOwner m_contextOwner{EGLObjectKind::Texture};
  int m_lastWrittenFrame = -2147483647;
  ETextureInternalFormat m_internalFormat;
  ETextureFormat m_textureFormat;
  ETextureType m_textureType;
  EClearType m_clearType;
  bool m_mipmaps = false;
  mutable bool m_storageDeferred = false;
  bool m_deferredImmutable = false;
};

// A texture whose pixels come from a pixel buffer.
//
// There is no memory shared between the processor and the graphics processor here, so pointing the texture
// at a buffer copies the buffer's pixels into it; later changes to the buffer, and draws into the texture,
// do not travel between the two. This is why the OpenGL factory answers false to
// ShaderCanWriteToCachedTexture. The texture is an ordinary 2-D texture otherwise, so it can be sampled and
// attached like any other.
class CCachedTexture2D final : public CTexture2D {
public:
  // With allocate, a default buffer is made and taken at once.
  CCachedTexture2D(CTexture* owner, int width, int height, EPixelFormat format, bool allocate);
  ~CCachedTexture2D() override;

  bool Cached() const override { return true; }

  // Cached textures take their pixels from their buffer only: these do nothing.
  void Initialize(bool) override {}
  bool Set(CTexture&, int, int, int, int, int, int, const void*) override { return false; }

  // Drops the texture's pixels and buffer, then takes the given buffer (null: a new default buffer) and
  // copies its pixels into a new OpenGL texture. The buffer must have the texture's size and a pixel format
  // of the same kind (normalised or float, signed integer, unsigned integer); otherwise, with a log line,
  // the texture ends empty (no name, no buffer). Restores the GL_TEXTURE_2D binding of the active unit.
  void Set(CPixelBufferRef buffer);
  // Back to the empty state: no OpenGL name, no buffer.
  void Release();
  // A zeroed buffer of the texture's size: 8-bit BGRA for the RGBA8 and BGRA8 formats, half-float RGBA for
  // RGBA16F, the texture's own format otherwise.
  CPixelBufferRef CreateDefaultPixelBuffer(int width, int height) const;

  const CPixelBufferRef& PixelBuffer() const { return m_pixelBuffer; }

private:
  CPixelBufferRef m_pixelBuffer;
  CTexture* m_owner;
};

}  // namespace QV::Graphics
