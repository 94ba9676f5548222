#pragma once

// Textures and samplers of the explicit-GPU device.
//
// CMTexture is the device's texture factory (IDevice::Texture()): it makes 2-D textures, textures over
// pixel buffers and wrappers of GPU textures made elsewhere, keeps one sampler state per sampler key, and
// binds textures and samplers to the units of the open render or compute encoder, sending a call only when
// a unit's texture or sampler changes within the encoder. Textures are freed through the device's deferred
// Delete. Everything runs on the device's rendering thread, except the completion handler of
// SemaphoreDispatch, which only signals.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/CTexture2DBase.h"
#include "graphics/ITexture.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

class CMDevice;
class CMTexture;

class CMTexture2D : public CTexture2DBase {
public:
  // The frame a texture that was never an attachment was last written in: long past.
  static constexpr std::int32_t kNeverWritten = -2147483647;

  CMTexture2D(int width, int height, EPixelFormat format, EStorageMode storageMode, bool mipmapped);
  ~CMTexture2D() override = default;

  // Makes the GPU texture: shader read and render target, of the texture's format, size and storage.
  void Initialize(CMDevice* device);
  // Writes width × height texels at (x, y) from data, rows rowLength texels apart (0: width). Nothing for
  // null data or a rectangle that leaves the texture. A mipmapped texture's levels are then regenerated.
  void Set(CMDevice* device, int x, int y, int width, int height, int rowLength, int alignment, const void* data);
  // For a managed texture without a pending read-back: a semaphore that the command buffer's completion
  // signals. SemaphoreWait waits for it and forgets it.
  void SemaphoreDispatch(MTL::CommandBuffer& commandBuffer) const;
  void SemaphoreWait() const;

  const std::shared_ptr<MTL::Texture>& Texture() const { return m_texture; }
  EStorageMode StorageMode() const { return m_storageMode; }
  bool Mipmapped() const { return m_mipmapped; }
  std::int32_t LastWrittenFrame() const { return m_lastWrittenFrame; }
  void LastWrittenFrame(std::int32_t frame) { m_lastWrittenFrame = frame; }
  bool Synchronized() const { return m_synchronized; }
  void Synchronized(bool synchronized) { m_synchronized = synchronized; }
  bool ReadBackPending() const { return m_semaphore != nullptr; }

protected:
  std::shared_ptr<MTL::Texture> m_texture;
  std::int32_t m_lastWrittenFrame = kNeverWritten;
  EStorageMode m_storageMode;
  bool m_mipmapped;
  bool m_synchronized = false;
  mutable std::shared_ptr<MTL::Semaphore> m_semaphore;
};

// A texture whose texels are those of a pixel buffer.
class CMCachedTexture2D : public CMTexture2D {
public:
  CMCachedTexture2D(int width, int height, EPixelFormat format, EStorageMode storageMode, CMTexture* factory);
  ~CMCachedTexture2D() override { Release(); }

  bool Cached() const override { return true; }
  // Shows the given buffer (null: a default buffer of the texture's size, for formats RGBA8, BGRA8 and
  // RGBA16F only). The texture has no GPU texture when the buffer does not fit its size and format.
  void Set(CPixelBufferRef pixelBuffer);
  void Release();
  const CPixelBufferRef& PixelBuffer() const { return m_pixelBuffer; }
  // A zeroed buffer of the size for formats RGBA8 and BGRA8 (four bytes a pixel) and RGBA16F (eight), else
  // null.
  CPixelBufferRef CreateDefaultPixelBuffer(int width, int height) const;

private:
  CPixelBufferRef m_pixelBuffer;
  CMTexture* m_factory;
};

// A GPU texture made elsewhere, shown as a texture of the device.
class CMMtlTexture2D : public CMTexture2D {
public:
  explicit CMMtlTexture2D(std::shared_ptr<MTL::Texture> texture);
};

class CMTextureSampler {
public:
  CMTextureSampler(MTL::Device& device, const CTextureTemplate& samplingTemplate);
  const CTextureTemplate& Template() const { return m_template; }
  const std::shared_ptr<MTL::SamplerState>& State() const { return m_state; }

private:
  CTextureTemplate m_template;
  std::shared_ptr<MTL::SamplerState> m_state;
};

class CMTexture : public ITexture {
public:
  // The key of the template that binds no sampler.
  static constexpr std::int32_t kNoSamplerKey = 1018;

  explicit CMTexture(CMDevice* device) : m_device(device) {}
  ~CMTexture() override;

  ITexture2D* CreateTexture2D(int width, int height, EPixelFormat format, bool mipmaps,
                              EStorageMode storageMode) override;
  ITexture2D* CreateCachedTexture2D(int width, int height, EPixelFormat format, bool allocate,
                                    EStorageMode storageMode) override;
  // Null for a null texture.
  ITexture2D* CreateTexture2D(std::shared_ptr<MTL::Texture> texture);
  void SetTexture2D(ITexture2D* texture, int x, int y, int width, int height, int rowLength, int alignment,
                    const void* data) override;
  bool ValidateDimensionsAsFBOAttachment(int, int) const override { return true; }
  bool ValidateDimensionsAsFBOAttachment(int width, int height, int& validWidth, int& validHeight) const override {
    validWidth = width;
    validHeight = height;
    return true;
  }
  bool ShaderCanWriteToCachedTexture() const override { return false; }

  // Replaces and reads the pixel buffer of a cached texture; other textures are left alone (null).
  void CachedTexture2DPixelBuffer(ITexture2D* texture, CPixelBufferRef pixelBuffer);
  CPixelBufferRef CachedTexture2DPixelBuffer(const ITexture2D* texture) const;

  // Forgets what every unit holds: each new encoder starts with nothing bound.
  void Initialize();
  // Binds a texture and its template's sampler to a unit of the kind: on the render encoder for vertex and
  // fragment units, on the compute encoder for compute units.
  void Bind(MTL::RenderCommandEncoder* renderEncoder, MTL::ComputeCommandEncoder* computeEncoder,
            ETextureUnitType unitType, unsigned unit, const ITexture2D* texture,
            const CTextureTemplate& samplingTemplate);

  MTL::TextureCache* TextureCache() const { return m_textureCache.get(); }
  void CreateTextureCache();
  void FlushTextureCache() const;
  void DeleteTextureCache() { m_textureCache.reset(); }
  const std::map<std::int32_t, std::unique_ptr<CMTextureSampler>>& Samplers() const { return m_samplers; }

private:
  struct sTextureUnit {
    const ITexture2D* texture = nullptr;
    const CMTextureSampler* sampler = nullptr;
  };
  // A side below 1 or beyond the device's maximum texture size.
  bool RefusedSize(int width, int height) const;

  std::map<std::int32_t, std::unique_ptr<CMTextureSampler>> m_samplers;
  std::vector<sTextureUnit> m_units[3];
  std::shared_ptr<MTL::TextureCache> m_textureCache;
  CMDevice* m_device;
};

}  // namespace QV::Graphics
