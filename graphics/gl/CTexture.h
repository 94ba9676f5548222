#pragma once

// The OpenGL device's texture factory: makes, fills, binds and deletes textures, makes one sampler object
// per distinct sampling template, and shadows the texture state of OpenGL (active unit, texture and sampler
// of each unit, unpack row length and alignment) so that redundant OpenGL calls are skipped.
//
// The device holds exactly one, for its whole life, and initialises it once its context is current. The
// shadow is correct only while every change of that state goes through the factory. The factory owns its
// samplers, never the textures, except those in its pool.
//
// An ordinary texture's storage is allocated when it is first used, not when it is made: when the factory
// first binds it to a unit (to sample it, or to fill it), or when a framebuffer first attaches it. A texture
// made and never used costs no storage, and the driver does not clear texels nobody draws.
//
// The pool keeps the storage of ordinary textures given back through the device (IDevice::Recycle), oldest
// first, so that a later request of the same width, height, pixel format and mipmapping takes a texture
// from there instead of allocating storage again. A texture taken from the pool holds whatever it last
// held; like a new texture's, its texels are undefined until written. The device decides when pooled
// textures are deleted (its budget, PurgeTexturePool); the factory only keeps and hands them out.
//
// Every texture the factory makes is registered in its allocation statistics until it is deleted, so
// Statistics().Registrations() counts the textures made (the pool's reuses are not) and Statistics().Count()
// what lives now, pooled textures included.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "graphics/CAllocatedTexturesStatistics.h"
#include "graphics/CPixelBufferRef.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/ITexture.h"
#include "graphics/gl/CGLContextCheck.h"

namespace QV::Graphics {

class CDeviceCapabilities;
class CTexture2D;
class IDevice;

// An OpenGL sampler object made from a sampling template.
class CTextureSampler {
public:
  // Makes the sampler object with the template's filters and wraps.
  explicit CTextureSampler(const CTextureTemplate& samplingTemplate);
  // Deletes the sampler object. The device's context must be current.
  ~CTextureSampler();
  CTextureSampler(const CTextureSampler&) = delete;
  CTextureSampler& operator=(const CTextureSampler&) = delete;

  // Binds to the unit directly, bypassing the factory's shadow.
  void Bind(int unit) const;

  const CTextureTemplate& Template() const { return m_template; }
  std::uint32_t Name() const { return m_name; }
  // Whether the operation may act on the sampler in the context current now (CGLContextCheck.h).
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }

private:
  CTextureTemplate m_template;
  std::uint32_t m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::Sampler};
};

class CTexture final : public ITexture {
public:
  struct sTextureUnit {
    const ITexture2D* texture = nullptr;
    CTextureSampler* sampler = nullptr;
  };

  // device: the device that holds the factory (may be null where a factory is used on its own).
  explicit CTexture(IDevice* device = nullptr);
  // Deletes the samplers that are left (see DeleteTextureSamplers).
  ~CTexture() override;
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // Called once the device's context is current: takes the number of texture units, the maximum texture
  // size and whether immutable storage exists. Until then every texture request is refused.
  void Initialize(const CDeviceCapabilities& capabilities);
  void Initialize(int combinedTextureUnits, int maxTextureSize, bool textureStorage);

  ITexture2D* CreateTexture2D(int width, int height, EPixelFormat format, bool mipmaps,
                              EStorageMode storageMode) override;
  ITexture2D* CreateCachedTexture2D(int width, int height, EPixelFormat format, bool allocate,
                                    EStorageMode storageMode) override;
  void SetTexture2D(ITexture2D* texture, int x, int y, int width, int height, int rowLength, int alignment,
                    const void* data) override;
  bool ValidateDimensionsAsFBOAttachment(int, int) const override { return true; }
  bool ValidateDimensionsAsFBOAttachment(int width, int height, int& validWidth, int& validHeight) const override;
  bool ShaderCanWriteToCachedTexture() const override { return false; }
  // Allocates an ordinary texture's deferred storage; the units' bindings stay as they are.
  void AllocateStorage(const ITexture2D* texture) override;

  // Binds a texture (null: nothing) on a unit to GL_TEXTURE_2D. A unit beyond the table is refused with a
  // log line.
  void BindInternal(unsigned unit, const ITexture2D* texture) const;
  // Binds a texture and the sampler of the template on a unit; with a null texture the unit is emptied and
  // its sampler left as it is.
  void Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate) const;
  // Empties every unit that holds the texture, then destroys it. Null is ignored.
  void Delete(ITexture2D* texture);
  // Empties every unit that holds the texture.
  void UnbindFromAllUnits(const ITexture2D* texture) const;

  // Points a cached texture at a pixel buffer (null: a new default buffer); ignored for other textures.
  void CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer);
  // A cached texture's pixel buffer; null for any other texture or null.
  CPixelBufferRef CachedTexture2DPixelBuffer(const ITexture2D* texture) const;

  // Sets the unpack parameters, calling OpenGL only on change.
  void UnpackRowLength(int rowLength) const;
  void UnpackAlignment(int alignment) const;

  // There is no texture cache to keep on this platform.
  void CreateTextureCache() {}
  void DeleteTextureCache() {}
  void FlushTextureCache() const {}

  // Unbinds and deletes every sampler object. The device calls it while its context is still current; the
  // destructor calls it again, which does nothing once the samplers are gone.
  void DeleteTextureSamplers();

  // The pool. Pool takes an ordinary texture the caller gave up (no unit may still hold it); a cached
  // texture, a texture of another back end or null is refused with false, and the caller keeps it.
  bool Pool(ITexture2D* texture);
  // The most recently pooled texture of that description, taken out of the pool; null when there is none.
  ITexture2D* TakeFromPool(int width, int height, EPixelFormat format, bool mipmaps);
  // The texture pooled longest ago, taken out of the pool; null when the pool is empty.
  ITexture2D* TakeOldestFromPool();
  std::size_t PooledTextures() const { return m_pool.size(); }
  // The bytes of storage the pooled textures hold (mip levels included).
  std::uint64_t PooledBytes() const { return m_pooledBytes; }
  // The storage a texture holds, mip levels included.
  static std::uint64_t StorageBytes(const ITexture2D& texture);

  // Every texture alive that the factory made, and how many it has made.
  const CAllocatedTexturesStatistics& Statistics() const { return m_statistics; }

  IDevice* Device() const { return m_device; }
  bool TextureStorage() const { return m_textureStorage; }
  int MaxTextureSize() const { return m_maxTextureSize; }
  // The shadow.
  int ActiveUnit() const { return m_activeUnit; }
  const std::vector<sTextureUnit>& Units() const { return m_units; }
  int UnpackRowLength() const { return m_unpackRowLength; }
  int UnpackAlignment() const { return m_unpackAlignment; }
  std::size_t NumberOfSamplers() const { return m_samplers.size(); }

private:
  // Whether a texture of this size can be made; logs why not.
  bool Acceptable(const char* operation, int width, int height, EPixelFormat format) const;
  void ActivateUnit(unsigned unit) const;

  mutable std::map<std::int32_t, std::unique_ptr<CTextureSampler>> m_samplers;
  std::deque<CTexture2D*> m_pool;  // oldest first
  std::uint64_t m_pooledBytes = 0;
  CAllocatedTexturesStatistics m_statistics;
  mutable int m_activeUnit = -1;
  mutable std::vector<sTextureUnit> m_units;
  mutable int m_unpackRowLength = 0;
  mutable int m_unpackAlignment = 4;
  int m_maxTextureSize = 0;
  bool m_textureStorage = false;
  IDevice* m_device;
};

}  // namespace QV::Graphics
